// Machines and trucks: one look per level. A machine is what it stands on (a cart, two to four
// axles, big steam wheels, tracks, a skid, jack-up legs or a pontoon) and what it works with (an
// auger, a derrick, a pump jack, a crusher, a bucket wheel...), picked per level to suit its name,
// so that no two levels of a tier share an outline; the colour family changes every five levels
// (a tier) and the size grows with the level. Trucks keep the tier's colour, and small pips on
// their cargo count the level in its tier.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/sdl/SpriteArt.h"

namespace frontend {
namespace {

const Rgba kSteel = Hex(0x5B6778), kSteelDark = Hex(0x353D49), kSteelLight = Hex(0x9AA7B8);
const Rgba kGlass = Hex(0x9FE3FF), kGlassDark = Hex(0x4BA3D6);
const Rgba kBeacon = Hex(0xFFD23F);
const Rgba kWhite = {1, 1, 1, 1};

void Pips(Bitmap& b, float cx, float y, int count, float r) {
    const float gap = r * 2.8f;
    const float x0 = cx - gap * (count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        b.Circle(x0 + gap * i, y, r + 1.2f, Rgba{0, 0, 0, 0.35f});
        b.Circle(x0 + gap * i, y, r, WithAlpha(kWhite, 0.92f));
    }
}

void Beacon(Bitmap& b, float cx, float cy, float r) {
    b.Circle(cx, cy, r * 2.4f, WithAlpha(kBeacon, 0.35f), r * 2.0f);
    b.RoundRect(cx - r * 0.9f, cy, r * 1.8f, r * 0.9f, 2, kSteelDark);
    b.Circle(cx, cy, r, Paint::Vertical(Shade(kBeacon, 1.5f), Hex(0xF29E1F), cy - r, cy + r));
}

}  // namespace

Rgba TierColor(int tier) {
    static const uint32_t kTiers[] = {0xF0A23B, 0x4FA3E0, 0x63C24A, 0xE0524F, 0x9B6CE0, 0x2EC4B6,
                                      0xF2D03D, 0xE86CB8, 0x5566E0, 0xB0683A, 0xE8C547};
    return Hex(kTiers[std::clamp(tier, 0, 10)]);
}

namespace {

// What a machine stands on, and what it works with. Each level takes one of each from the table
// below, picked to suit its name; within a tier no two levels share an outline.
enum class Base { Cart, Wheels2, Wheels3, Wheels4, BigWheels, Tracks, LongTracks, Skid, Legs, Pontoon };
enum class Kind {
    HandDrill, BoomAuger, MastAuger, PumpJack, SlantMast, Crusher, Trencher, Derrick, CoreRig, Rotary,
    TwinAuger, SteamBorer, Breaker, Headframe, DrumMill, Mole, TankTap, Shovel, BucketWheel, Coil,
    Thumper, Dish, Reactor, Plasma, WreckingBall, Ringed, Infinity
};

struct Look {
    Kind kind;
    Base base;
    int variant = 0;  // a second look of a kind: twin towers, a storm rod, an orb, glowing rings...
};

// Levels 1 to 51, in order, a tier of five to a paragraph.
const Look kLooks[] = {
    {Kind::HandDrill, Base::Cart},            // 1 Hand Drill
    {Kind::BoomAuger, Base::Wheels2},         // 2 Post Digger
    {Kind::MastAuger, Base::Tracks},          // 3 Mini Auger
    {Kind::PumpJack, Base::Skid},             // 4 Pump Jack
    {Kind::SlantMast, Base::Wheels3},         // 5 Soil Borer

    {Kind::Crusher, Base::Tracks},            // 6 Rock Crusher
    {Kind::Trencher, Base::Wheels2},          // 7 Trench Cutter
    {Kind::Derrick, Base::Skid, 1},           // 8 Mud Rig
    {Kind::CoreRig, Base::Wheels3},           // 9 Core Sampler
    {Kind::Rotary, Base::LongTracks},         // 10 Rotary Rig

    {Kind::SlantMast, Base::Wheels4, 1},      // 11 Well Driller
    {Kind::TwinAuger, Base::Tracks},          // 12 Twin Auger
    {Kind::SteamBorer, Base::BigWheels},      // 13 Steam Borer
    {Kind::Breaker, Base::Tracks},            // 14 Quarry Hammer
    {Kind::Headframe, Base::Skid},            // 15 Shaft Sinker

    {Kind::Rotary, Base::Tracks, 1},          // 16 Heavy Rotary
    {Kind::CoreRig, Base::Wheels4, 1},        // 17 Deep Driller
    {Kind::DrumMill, Base::Skid},             // 18 Ore Grinder
    {Kind::Mole, Base::LongTracks},           // 19 Tunnel Mole
    {Kind::Derrick, Base::Skid},              // 20 Derrick

    {Kind::Derrick, Base::Legs, 2},           // 21 Jackup Rig
    {Kind::MastAuger, Base::LongTracks, 1},   // 22 Titan Auger
    {Kind::TankTap, Base::Wheels3},           // 23 Magma Tap
    {Kind::Shovel, Base::Tracks},             // 24 Granite Eater
    {Kind::Breaker, Base::Wheels4, 1},        // 25 Bedrock Breaker

    {Kind::SlantMast, Base::LongTracks, 2},   // 26 Mantle Piercer
    {Kind::Coil, Base::Wheels3},              // 27 Thunder Drill
    {Kind::Shovel, Base::LongTracks, 1},      // 28 Iron Colossus
    {Kind::BucketWheel, Base::Tracks},        // 29 Canyon Carver
    {Kind::Derrick, Base::Pontoon, 3},        // 30 Storm Derrick

    {Kind::Mole, Base::LongTracks, 1},        // 31 Giga Borer
    {Kind::Crusher, Base::Wheels4, 1},        // 32 Crust Splitter
    {Kind::Thumper, Base::Wheels3},           // 33 Quake Engine
    {Kind::MastAuger, Base::Legs, 2},         // 34 Abyss Drill
    {Kind::Dish, Base::Tracks},               // 35 Core Hunter

    {Kind::Derrick, Base::Skid, 4},           // 36 Mega Derrick
    {Kind::Reactor, Base::Tracks},            // 37 Fusion Bore
    {Kind::Plasma, Base::Wheels4},            // 38 Plasma Cutter
    {Kind::TwinAuger, Base::Legs, 1},         // 39 Tectonic Rig
    {Kind::Rotary, Base::LongTracks, 2},      // 40 Star Driller

    {Kind::MastAuger, Base::Tracks, 3},       // 41 Nova Auger
    {Kind::WreckingBall, Base::Wheels4},      // 42 Meteor Hammer
    {Kind::Mole, Base::Tracks, 2},            // 43 Quantum Bore
    {Kind::Dish, Base::Legs, 1},              // 44 Orbital Rig
    {Kind::Derrick, Base::Skid, 5},           // 45 Eclipse Derrick

    {Kind::SlantMast, Base::Pontoon, 3},      // 46 Nebula Driller
    {Kind::Coil, Base::Wheels3, 1},           // 47 Pulsar Borer
    {Kind::Crusher, Base::LongTracks, 2},     // 48 Galaxy Crusher
    {Kind::Ringed, Base::Legs},               // 49 Singularity Rig
    {Kind::BucketWheel, Base::LongTracks, 1}, // 50 Cosmic Titan

    {Kind::Infinity, Base::Skid},             // 51 Infinity Core
};
static_assert(std::size(kLooks) == SpriteArt::kMachineLevels);

const Rgba kTire = Hex(0x23272E), kOutline = Hex(0x1B1F27);
const Rgba kGlow = Hex(0x8FF6FF), kHot = Hex(0xFF7A2F);

// Draws in the machine's own units: x from about -50 to 50 across, y = 0 on the ground and
// negative upwards; u pixels a unit. Every part gets a dark outline first, then its paint, so
// parts laid over each other stay apart; the light comes from above.
struct Pen {
    Bitmap& b;
    float cx, gy, u, line;
    Rgba base, light, dark;

    float X(float x) const { return cx + x * u; }
    float Y(float y) const { return gy + y * u; }

    // A body-coloured paint from top to bottom of a part.
    Paint Body(float top, float bottom) const { return Paint::Vertical(light, dark, Y(top), Y(bottom)); }
    Paint Steel(float top, float bottom) const {
        return Paint::Vertical(kSteelLight, kSteel, Y(top), Y(bottom));
    }

    void Box(float x, float y, float w, float h, float r, const Paint& p, bool shine = true) const {
        const float o = line;
        b.RoundRect(X(x) - o, Y(y) - o, w * u + 2 * o, h * u + 2 * o, r * u + o, kOutline);
        b.RoundRect(X(x), Y(y), w * u, h * u, r * u, p);
        if (shine && h * u > 8)
            b.RoundRect(X(x) + w * u * 0.08f, Y(y) + h * u * 0.1f, w * u * 0.84f,
                        std::max(2.0f, h * u * 0.22f), r * u * 0.6f, WithAlpha(kWhite, 0.22f));
    }
    void Disc(float x, float y, float r, const Paint& p) const {
        b.Circle(X(x), Y(y), r * u + line, kOutline);
        b.Circle(X(x), Y(y), r * u, p);
    }
    void Bar(float x0, float y0, float x1, float y1, float w, const Paint& p) const {
        b.Line(X(x0), Y(y0), X(x1), Y(y1), w * u + 2 * line, kOutline);
        b.Line(X(x0), Y(y0), X(x1), Y(y1), w * u, p);
    }
    // A thin bar without its own outline (bracing, cables).
    void Thin(float x0, float y0, float x1, float y1, float w, const Paint& p) const {
        b.Line(X(x0), Y(y0), X(x1), Y(y1), std::max(1.5f, w * u), p);
    }
    void Poly(const std::vector<Pt>& pts, const Paint& p) const {
        std::vector<Pt> px;
        for (const Pt& q : pts) px.push_back({X(q.x), Y(q.y)});
        // The outline: the same polygon grown by the line's width around its centre of mass.
        float mx = 0, my = 0;
        for (const Pt& q : px) mx += q.x, my += q.y;
        mx /= px.size(), my /= px.size();
        std::vector<Pt> grown;
        for (const Pt& q : px) {
            const float dx = q.x - mx, dy = q.y - my, len = std::max(1.0f, Len(dx, dy));
            grown.push_back({q.x + dx / len * line * 1.4f, q.y + dy / len * line * 1.4f});
        }
        b.Polygon(grown, kOutline);
        b.Polygon(px, p);
    }
    void Glass(float x, float y, float w, float h) const {
        Box(x, y, w, h, 1.5f, Paint::Vertical(kGlass, kGlassDark, Y(y), Y(y + h)), false);
        b.Line(X(x + w * 0.25f), Y(y + h * 0.8f), X(x + w * 0.6f), Y(y + h * 0.2f), std::max(1.5f, u * 1.2f),
               WithAlpha(kWhite, 0.6f));
    }
    void Beacon(float x, float y) const {
        b.Circle(X(x), Y(y), 5 * u, WithAlpha(kBeacon, 0.35f), 4 * u);
        Disc(x, y, 2.2f, Paint::Vertical(Shade(kBeacon, 1.5f), Hex(0xF29E1F), Y(y - 2), Y(y + 2)));
    }
    // The top half of a disc standing on y.
    void Dome(float x, float y, float r, const Paint& p) const {
        const float px0 = X(x), py0 = Y(y), R = r * u, o = line;
        auto sd = [=](float qx, float qy) { return std::max(SdCircle(qx, qy, px0, py0, R), qy - py0); };
        b.Fill(
            px0 - R - o, py0 - R - o, px0 + R + o, py0 + o,
            [&](float qx, float qy) { return sd(qx, qy) - o; }, kOutline);
        b.Fill(px0 - R, py0 - R, px0 + R, py0, sd, p);
    }
    void Halo(float x, float y, float r, Rgba c) const {
        b.Circle(X(x), Y(y), r * u, WithAlpha(c, 0.4f), r * u * 0.8f);
    }
};

// --- What the machines stand on. Each returns the height of its deck. ------------------------

void Wheel(const Pen& p, float x, float r) {
    p.Disc(x, -r, r, kTire);
    p.Disc(x, -r, r * 0.55f, p.Steel(-r * 1.5f, -r * 0.5f));
    p.b.Circle(p.X(x), p.Y(-r), r * 0.2f * p.u, kSteelDark);
}

float PaintBase(const Pen& p, Base base) {
    switch (base) {
    case Base::Cart: {
        p.Bar(-16, -12, -32, -34, 2.5f, kSteelDark);  // push handle
        p.Bar(-34, -35, -28, -32, 3.5f, kTire);
        p.Box(-20, -14, 40, 5, 1.5f, p.Steel(-14, -9));
        Wheel(p, -12, 6);
        Wheel(p, 12, 6);
        return -14;
    }
    case Base::Wheels2:
    case Base::Wheels3:
    case Base::Wheels4: {
        const int n = base == Base::Wheels2 ? 2 : base == Base::Wheels3 ? 3 : 4;
        const float r = 8;
        p.Box(-44, -21, 88, 7, 2, p.Steel(-21, -14));
        static const float kAt[3][4] = {{-28, 28}, {-32, -14, 28}, {-35, -18, 15, 32}};
        for (int i = 0; i < n; ++i) Wheel(p, kAt[n - 2][i], r);
        return -21;
    }
    case Base::BigWheels: {
        p.Box(-38, -24, 70, 6, 2, p.Steel(-24, -18));
        Wheel(p, -22, 17);
        Wheel(p, 26, 10);
        // Spokes on the big rear wheel.
        for (int i = 0; i < 6; ++i) {
            const float a = i * 0.5236f;
            p.Thin(-22 + 13 * std::cos(a), -17 + 13 * std::sin(a), -22 - 13 * std::cos(a),
                   -17 - 13 * std::sin(a), 1.6f, kSteelLight);
        }
        p.b.Circle(p.X(-22), p.Y(-17), 3.5f * p.u, kSteelDark);
        return -24;
    }
    case Base::Tracks:
    case Base::LongTracks: {
        const float half = base == Base::Tracks ? 36 : 46, h = base == Base::Tracks ? 15 : 18;
        p.Box(-half, -h, half * 2, h, h * 0.5f, Paint::Vertical(Hex(0x4A525E), kTire, p.Y(-h), p.Y(0)),
              false);
        const int rollers = base == Base::Tracks ? 4 : 6;
        for (int i = 0; i < rollers; ++i) {
            const float x = -half + h * 0.5f + (half * 2 - h) * i / (rollers - 1);
            p.b.Circle(p.X(x), p.Y(-h * 0.5f), h * 0.3f * p.u, kSteel);
            p.b.Circle(p.X(x), p.Y(-h * 0.5f), h * 0.12f * p.u, kSteelLight);
        }
        // Tread on top.
        for (float x = -half + 4; x < half - 3; x += 5)
            p.Thin(x, -h + 0.8f, x + 1.5f, -h + 0.8f, 1.6f, kSteelLight);
        return -h;
    }
    case Base::Skid: {
        p.Box(-42, -8, 84, 8, 1, p.Steel(-8, 0), false);
        for (float x = -36; x < 40; x += 12) p.Thin(x, -7, x + 6, -1, 1.2f, kSteelDark);
        return -8;
    }
    case Base::Legs: {
        // A jack-up platform: three lattice legs standing through it, taller than the deck.
        for (float x : {-36.0f, 0.0f, 36.0f}) {
            p.Box(x - 3, -62, 6, 62, 1, p.Steel(-62, 0), false);
            for (float y = -58; y < -2; y += 7) p.Thin(x - 3, y, x + 3, y + 7, 0.9f, kSteelDark);
            p.Box(x - 6, -3, 12, 3, 1, kSteelDark, false);
        }
        p.Box(-44, -34, 88, 8, 2, p.Body(-34, -26));
        return -34;
    }
    case Base::Pontoon: {
        p.Poly({{-48, -14}, {46, -14}, {38, -1}, {-42, -1}}, p.Body(-14, -1));
        p.Thin(-44, -8, 42, -8, 1.4f, WithAlpha(kWhite, 0.7f));
        p.Box(-40, -18, 80, 4, 1, p.Steel(-18, -14), false);
        return -18;
    }
    }
    return 0;
}

// --- Parts of the tools. ---------------------------------------------------------------------

// A lattice mast from (x0, y0) to (x1, y1), w wide at the bottom and wTop at the top.
void Mast(const Pen& p, float x0, float y0, float x1, float y1, float w, float wTop,
          Rgba beam = kSteelLight) {
    const float dx = x1 - x0, dy = y1 - y0, len = Len(dx, dy);
    const float nx = -dy / len, ny = dx / len;
    auto at = [&](float t, float side) {
        const float half = (w + (wTop - w) * t) * 0.5f * side;
        return Pt{x0 + dx * t + nx * half, y0 + dy * t + ny * half};
    };
    const Pt a0 = at(0, -1), a1 = at(1, -1), b0 = at(0, 1), b1 = at(1, 1);
    p.Bar(a0.x, a0.y, a1.x, a1.y, 2.2f, beam);
    p.Bar(b0.x, b0.y, b1.x, b1.y, 2.2f, beam);
    const int bays = std::max(2, static_cast<int>(len / 9));
    for (int i = 0; i < bays; ++i) {
        const float t0 = static_cast<float>(i) / bays, t1 = static_cast<float>(i + 1) / bays;
        const Pt c = at(t0, (i % 2) ? 1.0f : -1.0f), d = at(t1, (i % 2) ? -1.0f : 1.0f);
        p.Thin(c.x, c.y, d.x, d.y, 1.2f, beam);
        const Pt e = at(t1, -1), f = at(t1, 1);
        p.Thin(e.x, e.y, f.x, f.y, 1.2f, beam);
    }
}

// A screw auger hanging from yTop down to its point at yTip.
void Auger(const Pen& p, float x, float yTop, float yTip, float r) {
    const float pitch = r * 1.1f;
    p.Bar(x, yTop, x, yTip - r, r * 0.45f, kSteelDark);
    for (float y = yTop + pitch * 0.5f; y < yTip - r * 1.2f; y += pitch)
        p.Bar(x - r, y, x + r, y + pitch * 0.55f, pitch * 0.32f, p.Steel(y - 2, y + pitch));
    p.Poly({{x - r * 0.7f, yTip - r * 1.3f}, {x + r * 0.7f, yTip - r * 1.3f}, {x, yTip}},
           p.Steel(yTip - r * 1.3f, yTip));
}

// A plain drill bit: a cone with grooves, its point at (x, yTip).
void Bit(const Pen& p, float x, float yTip, float w, float h) {
    p.Poly({{x - w * 0.5f, yTip - h}, {x + w * 0.5f, yTip - h}, {x, yTip}}, p.Steel(yTip - h, yTip));
    for (int i = 1; i <= 2; ++i) {
        const float t = i / 3.0f;
        p.Thin(x - w * 0.5f * (1 - t), yTip - h * (1 - t), x + w * 0.5f * (1 - t * 0.7f),
               yTip - h * (1 - t) - h * 0.15f, 1, kSteelDark);
    }
}

// A cab with its window facing right.
void Cab(const Pen& p, float x, float y, float w, float h) {
    p.Box(x, y, w, h, 2.5f, p.Body(y, y + h));
    p.Glass(x + w * 0.42f, y + h * 0.14f, w * 0.46f, h * 0.38f);
}

void Stack(const Pen& p, float x, float yBottom, float h) {
    p.Box(x - 1.6f, yBottom - h, 3.2f, h, 1, p.Steel(yBottom - h, yBottom), false);
    p.Box(x - 2.3f, yBottom - h - 1.5f, 4.6f, 2.5f, 1, kSteelDark, false);
}

// A bucket at the end of an arm at (x, y), teeth facing down-right.
void Bucket(const Pen& p, float x, float y, float s) {
    p.Poly({{x - s * 0.6f, y - s * 0.4f},
            {x + s * 0.5f, y - s * 0.5f},
            {x + s * 0.7f, y + s * 0.6f},
            {x - s * 0.3f, y + s * 0.5f}},
           p.Body(y - s * 0.5f, y + s * 0.6f));
    for (int i = 0; i < 3; ++i) {
        const float tx = x - s * 0.2f + i * s * 0.3f;
        p.Poly(
            {{tx - s * 0.1f, y + s * 0.5f}, {tx + s * 0.12f, y + s * 0.55f}, {tx + s * 0.04f, y + s * 0.85f}},
            kSteelLight);
    }
}

void Orb(const Pen& p, float x, float y, float r, Rgba c) {
    p.Halo(x, y, r * 2.2f, c);
    p.Disc(x, y, r, Paint::Vertical(Shade(c, 1.7f), Shade(c, 0.8f), p.Y(y - r), p.Y(y + r)));
    p.b.Circle(p.X(x - r * 0.35f), p.Y(y - r * 0.35f), r * 0.3f * p.u, WithAlpha(kWhite, 0.7f));
}

void Bolt(const Pen& p, float x, float y, float s) {
    p.Poly({{x, y}, {x + s * 0.55f, y}, {x + s * 0.2f, y + s * 0.5f}}, kBeacon);
    p.Poly({{x + s * 0.1f, y + s * 0.45f}, {x + s * 0.45f, y + s * 0.45f}, {x - s * 0.15f, y + s * 1.1f}},
           kBeacon);
}

void Star(const Pen& p, float x, float y, float R, Rgba c) {
    std::vector<Pt> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5708f + i * 0.6283f, r = (i % 2) ? R * 0.45f : R;
        pts.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    // Five convex points and the middle.
    for (int i = 0; i < 5; ++i) {
        const Pt& tip = pts[static_cast<size_t>(i * 2)];
        const Pt& l = pts[static_cast<size_t>((i * 2 + 9) % 10)];
        const Pt& rr = pts[static_cast<size_t>(i * 2 + 1)];
        p.b.Polygon(
            {{p.X(l.x), p.Y(l.y)}, {p.X(tip.x), p.Y(tip.y)}, {p.X(rr.x), p.Y(rr.y)}, {p.X(x), p.Y(y)}}, c);
    }
}

// --- The machines. ---------------------------------------------------------------------------

void PaintKind(const Pen& p, const Look& look, float deck, int tier) {
    const float y = deck;
    const int v = look.variant;
    switch (look.kind) {
    case Kind::HandDrill: {
        Auger(p, 8, y - 8, 1, 4);
        p.Bar(-4, y, -4, y - 30, 3, kSteelDark);               // the column
        p.Box(-8, y - 30, 28, 20, 6, p.Body(y - 30, y - 10));  // the motor
        p.Box(-4, y - 24, 18, 4, 1.5f, p.Steel(y - 24, y - 20), false);
        p.Bar(-12, y - 38, 12, y - 38, 3.2f, kTire);  // the grips
        p.Bar(0, y - 30, 0, y - 38, 2.6f, kSteelDark);
        break;
    }
    case Kind::BoomAuger: {
        p.Bar(-20, y - 20, -40, y - 36, 4, p.Body(y - 36, y - 20));  // the rear boom
        Auger(p, -40, y - 36, 1, 4.5f);
        p.Box(-8, y - 14, 40, 14, 4, p.Body(y - 14, y));  // hood
        Stack(p, 18, y - 14, 10);
        Cab(p, -26, y - 34, 22, 34);
        break;
    }
    case Kind::MastAuger: {
        const float top = v == 1 ? y - 74 : v == 2 ? y - 56 : y - 60;
        const float r = v == 1 ? 8 : 5;
        // On legs the auger goes down through the platform into a hole; else it hangs in front.
        const float mx = v == 2 ? -18 : -24, ax = v == 2 ? -18 : v == 1 ? -40 : -36;
        Mast(p, mx, y, mx, top, 10, 6);
        p.Box(mx - 6, top - 5, 14, 6, 2, p.Body(top - 5, top + 1));
        Auger(p, ax, top + 4, v == 2 ? 6 : 1, r);
        if (v == 2) p.b.Ellipse(p.X(ax), p.Y(1), 11 * p.u, 3.5f * p.u, kOutline);
        p.Box(v == 2 ? -10 : -28, y - 16, v == 2 ? 26 : 44, 16, 3, p.Body(y - 16, y));
        Cab(p, 12, y - 26, 22, 26);
        if (v == 3) Orb(p, mx, top - 10, 6, kGlow);
        break;
    }
    case Kind::PumpJack: {
        p.Box(-40, y - 12, 18, 12, 2, p.Steel(y - 12, y));  // gearbox
        p.Disc(-30, y - 16, 9, p.Body(y - 25, y - 7));      // crank weight
        p.Bar(-30, y - 16, -26, y - 40, 3, kSteelDark);     // pitman arm
        p.Bar(-8, y, 0, y - 40, 3.2f, kSteelLight);         // samson post
        p.Bar(8, y, 0, y - 40, 3.2f, kSteelLight);
        p.Bar(-34, y - 44, 24, y - 36, 6, p.Body(y - 46, y - 34));  // walking beam
        p.Poly({{18, y - 46}, {28, y - 45}, {33, y - 37}, {33, y - 22}, {29, y - 22}},
               p.Body(y - 46, y - 22));  // horse head
        p.Thin(31, y - 22, 31, -6, 1.4f, kSteelDark);
        p.Box(27, -8, 8, 8, 1, p.Steel(-8, 0), false);  // wellhead
        p.Disc(0, y - 40, 2.5f, kSteelDark);
        break;
    }
    case Kind::SlantMast: {
        const float lean = v == 2 ? 30 : 20, h = v == 1 ? 78 : v == 3 ? 58 : 68;
        if (v == 2) p.Thin(-36, y, -36 - lean * 0.28f, 6, 2.5f, kSteelDark);  // drill string into the ground
        Mast(p, -36, y, -36 + lean, y - h, 11, 6, v == 3 ? Shade(p.base, 1.4f) : kSteelLight);
        p.Box(-36 + lean - 6, y - h - 6, 12, 6, 2, p.Body(y - h - 6, y - h));
        p.Box(-30, y - 12, 44, 12, 2, p.Body(y - 12, y));
        Cab(p, 16, y - 28, 24, 28);
        if (v == 1) Stack(p, 12, y - 12, 12);
        if (v == 3) {
            p.Halo(-36 + lean, y - h - 12, 16, Hex(0xE58CFF));
            Orb(p, -36 + lean, y - h - 12, 5, kGlow);
        }
        if (tier == 0) p.Beacon(22, y - 31);
        break;
    }
    case Kind::Crusher: {
        p.Box(-34, y - 22, 44, 22, 3, p.Body(y - 22, y));  // the crusher's box
        p.Poly({{-38, y - 46}, {14, y - 46}, {4, y - 22}, {-28, y - 22}}, p.Body(y - 46, y - 22));  // hopper
        p.Box(-36, y - 50, 48, 5, 1, p.Steel(y - 50, y - 45), false);
        // Rocks in the hopper.
        for (int i = 0; i < 4; ++i)
            p.Disc(-26 + i * 9.0f, y - 50 - (i % 2) * 2.5f, 3.5f, p.Steel(y - 54, y - 46));
        p.Bar(10, y - 8, 46, y - 36, 4, kSteelDark);  // conveyor out
        for (int i = 0; i < 3; ++i) p.Disc(18 + i * 10.0f, y - 18 - i * 7.8f, 2.4f, Hex(0x8A7B6A));
        if (v == 1) {  // the splitter's wedge jaws
            p.Poly({{-12, y - 6}, {-4, y - 6}, {-8, y + 10}}, kSteelLight);
            p.Poly({{-24, y - 6}, {-16, y - 6}, {-20, y + 10}}, kSteelLight);
        }
        if (v == 2) Orb(p, -12, y - 60, 6, Shade(p.base, 1.5f));
        Stack(p, -30, y - 22, 10);
        break;
    }
    case Kind::Trencher: {
        // The digging chain, down into the ground behind.
        p.Bar(-18, y - 10, -46, 3, 9, kSteelDark);
        for (int i = 0; i <= 5; ++i) {
            const float t = i / 5.0f, tx = -18 - 28 * t, ty = y - 10 + (13 - y) * t;
            p.Disc(tx - 3.5f, ty - 3.5f, 1.8f, kSteelLight);
        }
        p.Box(-22, y - 16, 34, 16, 3, p.Body(y - 16, y));
        Cab(p, 8, y - 32, 20, 32);
        p.Poly({{32, y + 2}, {44, y + 2}, {46, -2}, {34, -2}}, p.Steel(y, 0));  // blade in front
        p.Bar(28, y - 6, 38, y + 4, 2, kSteelDark);
        break;
    }
    case Kind::Derrick: {
        // v: 0 tall, 1 short with a mud tank, 2 on a jack-up, 3 storm rod, 4 twin towers, 5 an eclipse disc.
        const float h = v == 1 ? 48 : v == 2 ? 40 : v == 3 ? 62 : v == 4 ? 66 : v == 5 ? 64 : 76;
        const float x = v == 4 ? -20 : v == 2 ? -8 : -6;
        if (v == 1) {
            p.Box(-40, y - 14, 26, 14, 7, p.Body(y - 14, y));
            p.Box(-30, y - 20, 6, 6, 1, p.Steel(y - 20, y - 14), false);
        }
        Mast(p, x, y, x, y - h, 30, 7);
        p.Box(x - 6, y - h - 6, 12, 6, 2, p.Body(y - h - 6, y - h));
        if (v == 4) {
            Mast(p, 14, y, 14, y - h + 14, 24, 6);
            p.Box(8, y - h + 8, 12, 6, 2, p.Body(y - h + 8, y - h + 14));
            p.Bar(x, y - h + 14, 14, y - h + 14, 2.2f, kSteelLight);
        } else {
            p.Box(14, y - 18, 24, 18, 2, p.Body(y - 18, y));  // the doghouse
            p.Glass(20, y - 15, 12, 6);
        }
        if (v == 3) {
            p.Thin(x, y - h - 6, x, y - h - 14, 1.6f, kSteelDark);
            Bolt(p, x + 3, y - h - 14, 12);
        }
        if (v == 5) {
            p.Halo(x, y - h - 14, 14, Hex(0xFFE9A0));
            p.Disc(x, y - h - 14, 9, Hex(0x151826));
        }
        if (v == 0) p.Beacon(x, y - h - 9);
        break;
    }
    case Kind::CoreRig: {
        const float h = v == 1 ? 72 : 56;
        Mast(p, -34, y, -34, y - h, 10, 6);
        p.Box(-40, y - h - 5, 12, 5, 2, p.Body(y - h - 5, y - h));
        p.Bar(-34, y - h + 4, -34, 4, 3, p.Steel(y - h, 0));  // the core tube
        for (int i = 0; i < 3; ++i)
            p.Bar(-22, y - 4 - i * 4.5f, 12, y - 4 - i * 4.5f, 3.8f, p.Steel(y - 16, y));  // pipes
        p.Box(-24, y - 16, 2, 16, 0.5f, kSteelDark, false);
        Cab(p, 16, y - 30, 26, 30);
        break;
    }
    case Kind::Rotary: {
        const float h = v == 1 ? 70 : v == 2 ? 62 : 68;
        p.Box(-38, y - 20, 50, 20, 4, p.Body(y - 20, y));
        if (v == 1) {
            // The heavy one's mast is a solid box section, wide at the foot.
            p.Poly({{-20, y - 20}, {4, y - 20}, {-3, y - h}, {-13, y - h}}, p.Body(y - h, y - 20));
            for (int i = 1; i < 4; ++i)
                p.Thin(-17 + i * 0.9f, y - 20 - (h - 20) * i / 4.0f, 1 - i * 0.9f,
                       y - 20 - (h - 20) * i / 4.0f, 1.4f, p.dark);
        } else {
            Mast(p, -8, y - 20, -8, y - h, 14, 8);
        }
        p.Box(-17, y - h * 0.62f, 18, 9, 2, p.Body(y - h * 0.62f, y - h * 0.62f + 9));  // the rotary head
        p.Bar(-8, y - h * 0.62f + 9, -8, 2, 3.2f, kSteelDark);
        Cab(p, 12, y - 30, 24, 30);
        if (v == 2)
            Star(p, -8, y - h - 8, 8, kBeacon);
        else
            p.Box(-14, y - h - 5, 12, 5, 2, p.Body(y - h - 5, y - h));
        if (v == 1) {
            Stack(p, -32, y - 20, 12);
            Stack(p, -26, y - 20, 12);
        }
        break;
    }
    case Kind::TwinAuger: {
        const float top = v == 1 ? y - 40 : y - 54;
        for (float x : {-34.0f, -12.0f}) {
            Mast(p, x, y, x, top, 8, 5);
            Auger(p, x - 6, top + 4, v == 1 ? 14 : 1, 4.5f);
        }
        p.Bar(-40, top, -6, top, 3, p.Body(top - 2, top + 2));
        p.Box(-28, y - 14, 36, 14, 3, p.Body(y - 14, y));
        Cab(p, 10, y - 28, 24, 28);
        break;
    }
    case Kind::SteamBorer: {
        p.Box(-34, y - 26, 54, 24, 12, p.Body(y - 26, y - 2));  // the boiler
        for (float x : {-20.0f, -4.0f, 10.0f}) p.Thin(x, y - 25, x, y - 3, 1.6f, Shade(p.dark, 0.8f));
        p.Poly({{14, y - 46}, {24, y - 46}, {21, y - 24}, {17, y - 24}}, kSteelDark);  // chimney
        p.Box(12, y - 50, 14, 4, 1.5f, kSteelDark, false);
        for (int i = 0; i < 3; ++i)
            p.b.Circle(p.X(20 - i * 5.0f), p.Y(y - 56 - i * 6.0f), (3 + i) * p.u, WithAlpha(kWhite, 0.55f));
        Mast(p, -38, y, -38, y - 44, 8, 5);
        Bit(p, -38, 3, 8, 14);
        Cab(p, -12, y - 40, 20, 16);
        break;
    }
    case Kind::Breaker: {
        if (v == 1) {
            // A pile driver: a tall leader at the back with the heavy ram half way up.
            p.Box(-40, y - 72, 8, 72, 2, p.Steel(y - 72, y), false);
            for (float ly = y - 68; ly < y - 4; ly += 8) p.Thin(-40, ly, -32, ly + 8, 1.1f, kSteelDark);
            p.Bar(-32, y - 66, -4, y - 18, 2.5f, kSteelLight);      // the stay
            p.Box(-44, y - 50, 16, 20, 2, p.Body(y - 50, y - 30));  // the ram
            p.Box(-42, y - 30, 12, 4, 1, kSteelDark, false);
            p.Bar(-36, y - 26, -36, 2, 4, p.Steel(y - 26, 0));  // the pile
            p.Box(-28, y - 18, 44, 18, 4, p.Body(y - 18, y));
            Cab(p, 14, y - 32, 22, 32);
            Stack(p, 8, y - 18, 10);
            break;
        }
        p.Box(-30, y - 18, 38, 18, 4, p.Body(y - 18, y));
        Cab(p, -2, y - 32, 18, 32);
        p.Bar(12, y - 16, 30, y - 44, 6, p.Body(y - 46, y - 16));  // boom
        p.Bar(30, y - 44, 42, y - 18, 5, p.Body(y - 44, y - 18));  // arm
        p.Box(38, y - 20, 8, 14, 2, p.Steel(y - 20, y - 6), false);
        p.Poly({{39, y - 6}, {45, y - 6}, {42, 0}}, kSteelLight);  // the chisel
        Stack(p, -24, y - 18, 9);
        break;
    }
    case Kind::Headframe: {
        p.Bar(-34, y, -10, y - 66, 4, kSteelLight);  // the A-frame
        p.Bar(10, y, -10, y - 66, 4, kSteelLight);
        p.Thin(-26, y - 22, 3, y - 22, 1.5f, kSteelLight);
        p.Thin(-19, y - 44, -3, y - 44, 1.5f, kSteelLight);
        for (int i = 0; i < 2; ++i) {  // sheave wheels
            const float sx = -16 + i * 12.0f;
            p.Disc(sx, y - 66, 6, kSteelDark);
            p.b.Ring(p.X(sx), p.Y(y - 66), 5 * p.u, 1.6f * p.u, kSteelLight);
        }
        p.Thin(-4, y - 64, 24, y - 26, 1.2f, kSteelDark);
        p.Box(16, y - 28, 26, 28, 3, p.Body(y - 28, y));  // the winding house
        p.Poly({{14, y - 28}, {44, y - 28}, {29, y - 38}}, p.Body(y - 38, y - 28));
        p.Box(-40, y - 4, 30, 4, 1, kOutline, false);  // the shaft's mouth
        break;
    }
    case Kind::DrumMill: {
        p.Box(-34, y - 14, 8, 14, 1, p.Steel(y - 14, y), false);
        p.Box(12, y - 14, 8, 14, 1, p.Steel(y - 14, y), false);
        p.Box(-40, y - 44, 66, 32, 14, p.Body(y - 44, y - 12));  // the drum
        for (float x : {-28.0f, -8.0f, 12.0f})
            p.Box(x - 2, y - 45, 4, 34, 1.5f, p.Steel(y - 45, y - 11), false);
        p.Poly({{-46, y - 60}, {-30, y - 60}, {-34, y - 42}, {-40, y - 42}},
               p.Steel(y - 60, y - 42));                       // feed chute
        p.Box(28, y - 24, 14, 16, 2, p.Steel(y - 24, y - 8));  // the motor
        p.Disc(26, y - 28, 8, kSteelDark);
        break;
    }
    case Kind::Mole: {
        const float r = v == 1 ? 24 : 21;
        p.Box(-36, y - 26, 58, 24, 12, p.Body(y - 26, y - 2));  // the shield
        if (v == 2)
            for (float x : {-24.0f, -10.0f, 4.0f})
                p.Box(x - 2, y - 27, 4, 26, 1.5f, Shade(kGlow, 1.2f), false);
        p.Box(-30, y - 34, 22, 8, 2, p.Body(y - 34, y - 26));
        // The cutter head seen edge-on: a tall disc with its teeth.
        p.Box(20, y - 14 - r, 10, r * 2, 5, p.Steel(y - 14 - r, y - 14 + r));
        for (int i = 0; i < 5; ++i) {
            const float ty = y - 14 - r + 3 + i * (r * 2 - 6) / 4;
            p.Poly({{29, ty - 2.5f}, {29, ty + 2.5f}, {35, ty}}, kSteelLight);
        }
        p.b.Circle(p.X(25), p.Y(y - 14), 3 * p.u, kSteelDark);
        break;
    }
    case Kind::TankTap: {
        // A tap at the back, down into a glowing pool, piped over to the tank.
        p.Halo(-47, -2, 14, kHot);
        Mast(p, -47, 0, -47, y - 42, 9, 5);
        p.Box(-51, y - 47, 8, 5, 2, p.Body(y - 47, y - 42));
        p.Bar(-47, y - 36, -47, 1, 2.6f, kSteelLight);
        p.b.Ellipse(p.X(-45), p.Y(0), 9 * p.u, 3 * p.u,
                    Paint::Vertical(Hex(0xFFE26A), kHot, p.Y(-3), p.Y(3)));
        p.Bar(-47, y - 36, -20, y - 36, 3, kSteelLight);
        p.Bar(-20, y - 36, -20, y - 18, 3, kSteelLight);
        p.Box(-34, y - 24, 44, 24, 12, p.Body(y - 24, y));  // the tank
        for (float x : {-20.0f, -4.0f}) p.Thin(x, y - 23, x, y - 1, 1.6f, Shade(p.dark, 0.8f));
        Cab(p, 16, y - 28, 24, 28);
        break;
    }
    case Kind::Shovel: {
        const float s = v == 1 ? 1.2f : 1.0f;
        p.Box(-36, y - 22 * s, 46, 22 * s, 4, p.Body(y - 22 * s, y));
        Cab(p, -2, y - 36 * s, 18, 36 * s - 22 * s + 14);
        p.Bar(8, y - 18, 28, y - 52 * s, 7, p.Body(y - 54 * s, y - 18));   // boom
        p.Bar(28, y - 52 * s, 40, y - 22, 5, p.Body(y - 52 * s, y - 22));  // stick
        Bucket(p, 40, y - 14, 14 * s);
        if (v == 1) {
            Stack(p, -30, y - 22 * s, 12);
            p.Box(-42, y - 34, 10, 12, 2, p.Steel(y - 34, y - 22), false);
        }
        break;
    }
    case Kind::BucketWheel: {
        const float r = v == 1 ? 20 : 16;
        p.Bar(-40, y - 30, -4, y - 20, 4, kSteelDark);  // counterweight boom
        p.Box(-48, y - 36, 12, 12, 2, p.Steel(y - 36, y - 24), false);
        p.Box(-24, y - 24, 36, 24, 4, p.Body(y - 24, y));
        p.Bar(4, y - 22, 30, y - 42, 5, p.Body(y - 44, y - 20));  // boom to the wheel
        const float wx = 30, wy = y - 42;
        p.Disc(wx, wy, r, p.Body(wy - r, wy + r));
        for (int i = 0; i < 8; ++i) {
            const float a = i * 0.7854f, bx = wx + (r + 1) * std::cos(a), by = wy + (r + 1) * std::sin(a);
            p.Disc(bx, by, 4, kSteelLight);
        }
        p.Disc(wx, wy, r * 0.3f, kSteelDark);
        if (v == 1) Orb(p, -12, y - 34, 5, kGlow);
        break;
    }
    case Kind::Coil: {
        p.Box(-34, y - 14, 44, 14, 3, p.Body(y - 14, y));
        Cab(p, 12, y - 28, 24, 28);
        // A stack of coil rings, smaller to the top, and a glowing ball.
        for (int i = 0; i < 5; ++i) {
            const float w = 26 - i * 4.0f, ry = y - 18 - i * 8.0f;
            p.Box(-14 - w * 0.5f, ry - 4, w, 5, 2.5f, i % 2 ? p.Body(ry - 4, ry) : p.Steel(ry - 4, ry),
                  false);
        }
        p.Bar(-14, y - 14, -14, y - 56, 2, kSteelDark);
        Orb(p, -14, y - 62, v == 1 ? 8 : 6, v == 1 ? Hex(0xFFFFFF) : kGlow);
        Bolt(p, -30, y - 72, 12);
        Bolt(p, 2, y - 74, 10);
        Bit(p, -38, 4, 7, 14);
        p.Bar(-38, y, -38, -10, 3, kSteelDark);
        break;
    }
    case Kind::Thumper: {
        p.Box(-36, y - 18, 48, 18, 3, p.Body(y - 18, y));
        for (int i = 0; i < 3; ++i) {  // tall piston cylinders
            const float x = -30 + i * 12.0f;
            p.Box(x, y - 42 + i * 4.0f, 8, 24 - i * 4.0f, 3, p.Steel(y - 42, y - 18));
            p.Box(x - 1, y - 45 + i * 4.0f, 10, 4, 1.5f, p.Body(y - 45, y - 41), false);
        }
        p.Bar(-12, y, -12, -5, 3, kSteelDark);
        p.Box(-26, -5, 28, 5, 1.5f, p.Steel(-5, 0), false);  // the ground plate
        Cab(p, 14, y - 28, 24, 28);
        Stack(p, 8, y - 18, 14);
        break;
    }
    case Kind::Dish: {
        p.Box(-32, y - 16, 44, 16, 3, p.Body(y - 16, y));
        Cab(p, 12, y - 28, 22, 28);
        p.Bar(-14, y - 16, -14, y - 30, 3.5f, kSteelDark);
        // The dish: a bowl turned up to the sky, with its feed.
        p.Poly({{-38, y - 48}, {10, y - 48}, {2, y - 35}, {-14, y - 29}, {-30, y - 35}},
               Paint::Vertical(kWhite, kSteelLight, p.Y(y - 48), p.Y(y - 29)));
        p.Thin(-14, y - 33, -14, y - 56, 1.6f, kSteelDark);
        if (v == 1) {
            p.b.Ellipse(p.X(-14), p.Y(y - 56), 24 * p.u, 6 * p.u, kOutline);
            p.b.Ellipse(p.X(-14), p.Y(y - 56), 22.5f * p.u, 4.5f * p.u, kGlow);
            p.b.Ellipse(p.X(-14), p.Y(y - 56), 19 * p.u, 2.5f * p.u, Shade(p.dark, 0.8f));
            Orb(p, -14, y - 56, 4.5f, kGlow);
        } else {
            p.Disc(-14, y - 58, 2.5f, kBeacon);
        }
        Bit(p, -30, 4, 8, 14);
        break;
    }
    case Kind::Reactor: {
        p.Box(-42, y - 6, 64, 6, 2, p.Steel(y - 6, y), false);
        p.Dome(-10, y - 4, 28, p.Body(y - 32, y));
        p.Halo(-10, y - 16, 14, kGlow);
        p.Disc(-10, y - 16, 8, Paint::Vertical(kWhite, kGlow, p.Y(y - 24), p.Y(y - 8)));
        p.Bar(-10, y - 32, -10, y - 44, 3, kSteelDark);
        p.Disc(-10, y - 46, 4, p.Body(y - 50, y - 42));
        p.Bar(-34, y - 2, -44, -12, 4, kSteelDark);
        Bit(p, -44, 4, 10, 16);
        break;
    }
    case Kind::Plasma: {
        p.Box(-34, y - 16, 46, 16, 3, p.Body(y - 16, y));
        Cab(p, 14, y - 30, 24, 30);
        p.Bar(-24, y - 16, -6, y - 44, 5, p.Body(y - 46, y - 16));  // arm up
        p.Bar(-6, y - 44, -40, y - 36, 4, p.Body(y - 46, y - 34));  // arm out
        p.Box(-46, y - 40, 10, 10, 2, p.Steel(y - 40, y - 30));     // the torch
        // The plasma beam down to the ground.
        p.b.Polygon(
            {{p.X(-44), p.Y(y - 30)}, {p.X(-38), p.Y(y - 30)}, {p.X(-36), p.Y(0)}, {p.X(-46), p.Y(0)}},
            WithAlpha(kGlow, 0.85f));
        p.Halo(-41, -2, 8, kGlow);
        break;
    }
    case Kind::WreckingBall: {
        p.Box(-30, y - 18, 40, 18, 3, p.Body(y - 18, y));
        Cab(p, 12, y - 30, 22, 30);
        Mast(p, -16, y - 14, 30, y - 76, 8, 4);  // the crane's jib
        p.Thin(30, y - 76, 30, y - 30, 1.4f, kSteelDark);
        p.Disc(30, y - 20, 10, Paint::Vertical(Hex(0x6B5B73), Hex(0x2A2230), p.Y(y - 30), p.Y(y - 10)));
        for (int i = 0; i < 6; ++i) {
            const float a = i * 1.0472f;
            p.Poly({{30 + 8 * std::cos(a - 0.3f), y - 20 + 8 * std::sin(a - 0.3f)},
                    {30 + 8 * std::cos(a + 0.3f), y - 20 + 8 * std::sin(a + 0.3f)},
                    {30 + 14 * std::cos(a), y - 20 + 14 * std::sin(a)}},
                   Hex(0x4A3F52));
        }
        p.Halo(30, y - 20, 16, kHot);
        break;
    }
    case Kind::Ringed: {
        // A black sphere in a bright ring over the platform, feeding a drill below.
        p.Bar(-8, y, -8, 6, 4, kSteelDark);
        p.Box(-22, y - 12, 28, 12, 3, p.Body(y - 12, y));
        p.Halo(-8, y - 38, 28, Shade(p.base, 1.5f));
        p.Disc(-8, y - 38, 16, Paint::Vertical(Hex(0x2A2440), Hex(0x07060C), p.Y(y - 54), p.Y(y - 22)));
        p.b.Ellipse(p.X(-8), p.Y(y - 38), 30 * p.u, 7 * p.u, kOutline);
        p.b.Ellipse(p.X(-8), p.Y(y - 38), 28 * p.u, 5 * p.u, Shade(p.base, 1.6f));
        p.b.Ellipse(p.X(-8), p.Y(y - 38), 20 * p.u, 2.5f * p.u, Hex(0x07060C));
        p.Disc(-8, y - 44, 10, Paint::Vertical(Hex(0x2A2440), Hex(0x07060C), p.Y(y - 54), p.Y(y - 34)));
        break;
    }
    case Kind::Infinity: {
        p.Box(-30, y - 16, 60, 16, 4, p.Body(y - 16, y));
        p.Box(-8, y - 30, 16, 14, 2, p.Steel(y - 30, y - 16));
        // Two rings side by side, glowing, with a star over them.
        p.Halo(0, y - 52, 40, Shade(p.base, 1.4f));
        for (float x : {-17.0f, 17.0f}) {
            p.b.Ring(p.X(x), p.Y(y - 52), 19 * p.u, 9 * p.u, kOutline);
            p.b.Ring(p.X(x), p.Y(y - 52), 17.5f * p.u, 6 * p.u,
                     Paint::Vertical(Shade(p.base, 1.6f), p.dark, p.Y(y - 70), p.Y(y - 34)));
        }
        Orb(p, 0, y - 52, 5, kWhite);
        Star(p, 0, y - 80, 7, kWhite);
        break;
    }
    }
}

}  // namespace

void PaintMachine(Bitmap& b, int level) {
    level = std::clamp(level, 1, SpriteArt::kMachineLevels);
    const int tier = (level - 1) / 5;
    const Look& look = kLooks[level - 1];
    const float S = static_cast<float>(b.width());
    // It grows with the level: the first is four fifths of the last.
    const float g = 0.8f + 0.2f * (level - 1) / 50.0f;
    const Rgba base = TierColor(tier);
    Pen p{b,    S * 0.47f,         S * 0.9f,          S / 108.0f * g, std::max(1.8f, S * 0.014f),
          base, Shade(base, 1.3f), Shade(base, 0.62f)};
    b.Ellipse(p.X(0), p.Y(0), 52 * p.u, 6 * p.u, Rgba{0, 0, 0, 0.32f}, 6);
    PaintKind(p, look, PaintBase(p, look.base), tier);
}

void PaintMachinePlate(Bitmap& b, int level, const Bitmap* number) {
    // A round plate low on the right, in the tier's dark shade, with the level in white.
    const float S = static_cast<float>(b.width());
    const Rgba base = TierColor((level - 1) / 5);
    const float r = S * 0.135f, cx = S - r - 3, cy = S - r - 3;
    b.Circle(cx, cy + 2, r + 1, Rgba{0, 0, 0, 0.35f}, 3);
    b.Circle(cx, cy, r, Paint::Vertical(Shade(base, 0.55f), Shade(base, 0.4f), cy - r, cy + r));
    b.Ring(cx, cy, r, 3, kWhite);
    if (!number) return;
    const int tx = static_cast<int>(std::lround(cx - number->width() * 0.5f));
    const int ty = static_cast<int>(std::lround(cy - number->height() * 0.5f));
    b.Draw(*number, tx, ty);
}

void PaintTruck(Bitmap& b, int level, bool loaded) {
    const int tier = (level - 1) / 5, k = (level - 1) % 5;
    const float W = static_cast<float>(b.width()), H = static_cast<float>(b.height());
    const float g = 0.72f + 0.28f * (level - 1) / 50.0f;
    const Rgba base = TierColor(tier);
    const Rgba light = Shade(base, 1.3f), dark = Shade(base, 0.6f);
    const float len = W * 0.88f * g, ground = H * 0.9f;
    const float x0 = (W - len) * 0.5f, x1 = x0 + len;
    const float wheelR = H * 0.12f * g;
    const float chassisY = ground - wheelR * 1.25f;
    const float cabW = len * 0.3f, cabH = H * 0.5f * g;
    const float cabX = x1 - cabW, cabY = chassisY - cabH;
    const float cargoX = x0, cargoW = len - cabW - 5, cargoH = H * 0.42f * g;
    const float cargoY = chassisY - cargoH;
    const int style = tier % 3;

    b.Ellipse(W * 0.5f, ground, len * 0.52f, H * 0.06f, Rgba{0, 0, 0, 0.32f}, 6);
    b.RoundRect(x0 + 2, chassisY - 4, len - 4, wheelR * 0.8f, 3, kSteelDark);

    if (k >= 3) {  // exhaust stack
        const float sx = cabX - 2;
        b.RoundRect(sx - 4, cabY - H * 0.1f, 8, cabH * 0.8f, 3, kSteelLight);
        b.RoundRect(sx - 5, cabY - H * 0.1f, 10, 6, 2, kSteelDark);
    }

    // Cargo: a dump box, a tank or a ribbed container.
    const Paint cargoPaint = Paint::Vertical(light, dark, cargoY, chassisY);
    if (style == 0) {
        const std::vector<Pt> box = {{cargoX, cargoY}, {cargoX + cargoW, cargoY},
                                     {cargoX + cargoW - 4, chassisY}, {cargoX + 10, chassisY}};
        std::vector<Pt> rim = {{cargoX - 3, cargoY - 3}, {cargoX + cargoW + 3, cargoY - 3},
                               {cargoX + cargoW - 2, chassisY + 2}, {cargoX + 8, chassisY + 2}};
        b.Polygon(rim, Shade(dark, 0.7f));
        b.Polygon(box, cargoPaint);
    } else {
        const float r = style == 1 ? cargoH * 0.5f : 4;
        b.RoundRect(cargoX - 2.5f, cargoY - 2.5f, cargoW + 5, cargoH + 5, r + 2.5f, Shade(dark, 0.7f));
        b.RoundRect(cargoX, cargoY, cargoW, cargoH, r, cargoPaint);
        if (style == 2)
            for (int i = 1; i < 5; ++i)
                b.Line(cargoX + cargoW * i / 5, cargoY + 4, cargoX + cargoW * i / 5, chassisY - 4, 2.5f,
                       WithAlpha(dark, 0.8f));
    }
    b.RoundRect(cargoX + 6, cargoY + 4, cargoW - 12, cargoH * 0.22f, 3, WithAlpha(kWhite, 0.2f));
    if (k >= 1) b.RoundRect(cargoX + 4, cargoY + cargoH * 0.55f, cargoW - 8, cargoH * 0.12f, 2, WithAlpha(kWhite, 0.75f));
    Pips(b, cargoX + cargoW * 0.5f, cargoY + cargoH * 0.32f, k + 1, std::max(2.5f, H * 0.025f));

    if (loaded) {
        // A heap of gold ore over the box.
        const Rgba ore = Hex(0xF2C14E), oreDark = Hex(0xB9822A);
        const float top = cargoY;
        for (int i = 0; i < 7; ++i) {
            const float t = (i + 0.5f) / 7;
            const float r = cargoH * (0.22f + 0.08f * ((i * 37) % 3));
            const float hx = cargoX + cargoW * (0.1f + 0.8f * t);
            b.Circle(hx, top + r * 0.35f, r, Paint::Vertical(ore, oreDark, top - r, top + r));
        }
        b.Circle(cargoX + cargoW * 0.45f, top - cargoH * 0.12f, cargoH * 0.08f, WithAlpha(kWhite, 0.8f));
    }

    // Cab with its window, facing right.
    b.RoundRect(cabX - 2.5f, cabY - 2.5f, cabW + 5, cabH + 5, 10, Shade(dark, 0.7f));
    b.RoundRect(cabX, cabY, cabW, cabH, 8, Paint::Vertical(Shade(base, 1.45f), base, cabY, chassisY));
    b.Polygon({{cabX + cabW * 0.35f, cabY + cabH * 0.12f}, {cabX + cabW * 0.88f, cabY + cabH * 0.12f},
               {cabX + cabW * 0.96f, cabY + cabH * 0.5f}, {cabX + cabW * 0.35f, cabY + cabH * 0.5f}},
              Paint::Vertical(kGlass, kGlassDark, cabY, cabY + cabH * 0.5f));
    b.RoundRect(x1 - 7, chassisY - cabH * 0.3f, 8, cabH * 0.18f, 3, Hex(0xFFF2B0));
    b.RoundRect(x1 - 6, chassisY - 6, 10, 8, 3, kSteelLight);
    if (k >= 4) Beacon(b, cabX + cabW * 0.45f, cabY - 5, H * 0.035f);

    // Wheels.
    const int axles = 2 + (k >= 2 ? 1 : 0) + (tier >= 5 ? 1 : 0);
    for (int i = 0; i < axles; ++i) {
        const float wx = i == axles - 1 ? x1 - cabW * 0.45f
                                        : x0 + wheelR * 1.3f + (len - cabW - wheelR * 2.6f) * i / std::max(1, axles - 2);
        const float wy = ground - wheelR;
        b.Circle(wx, wy, wheelR, Hex(0x23272E));
        b.Circle(wx, wy, wheelR * 0.5f, kSteelLight);
        b.Circle(wx, wy, wheelR * 0.2f, kSteelDark);
    }
}

void PaintBackdrop(Bitmap& b) {
    const float W = static_cast<float>(b.width()), H = static_cast<float>(b.height());
    // Warm packed earth, a little darker towards the bottom, with the sky-dark band for the HUD.
    b.RoundRect(0, 0, W, H, 0, Paint::Vertical(Hex(0xE6C793), Hex(0xC9975E), 0, H));
    uint32_t seed = 12345;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 26; ++i) {  // soft patches
        const float x = rnd() * W, y = H * 0.15f + rnd() * H * 0.8f, r = 14 + rnd() * 30;
        b.Ellipse(x, y, r * 1.6f, r, rnd() < 0.5f ? Rgba{1, 1, 1, 0.07f} : Rgba{0.35f, 0.2f, 0.05f, 0.07f}, r);
    }
    for (int i = 0; i < 160; ++i) {  // pebbles
        const float x = rnd() * W, y = rnd() * H, r = 0.6f + rnd() * 1.4f;
        b.Circle(x, y, r, Rgba{0.45f, 0.3f, 0.15f, 0.25f + rnd() * 0.25f});
    }
    for (int i = 0; i < 18; ++i) {  // tufts of grass
        const float x = rnd() * W, y = H * 0.2f + rnd() * H * 0.75f;
        for (int j = -1; j <= 1; ++j) b.Line(x, y, x + j * 2.5f, y - 4 - rnd() * 2, 1.2f, Rgba{0.42f, 0.6f, 0.25f, 0.7f});
    }
    b.RoundRect(0, 0, W, H * 0.2f, 0, Paint::Vertical(Rgba{0.12f, 0.17f, 0.26f, 0.85f}, Rgba{0.12f, 0.17f, 0.26f, 0}, 0, H * 0.2f));
    b.RoundRect(0, H * 0.82f, W, H * 0.18f, 0,
                Paint::Vertical(Rgba{0.12f, 0.17f, 0.26f, 0}, Rgba{0.12f, 0.17f, 0.26f, 0.7f}, H * 0.82f, H));
}

}  // namespace frontend
