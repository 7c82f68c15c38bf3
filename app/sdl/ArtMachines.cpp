// Machines and trucks: one look per level. The colour family changes every five levels (a
// tier), the size grows with the level, and each level inside a tier adds a detail: a derrick
// tower, tracks, a drill bit, a beacon. Small pips on the body count the level in its tier.
#include <algorithm>
#include <cmath>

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

void PaintMachine(Bitmap& b, int level) {
    const int tier = (level - 1) / 5, k = (level - 1) % 5;
    const float S = static_cast<float>(b.width());
    const float g = 0.8f + 0.2f * (level - 1) / 50.0f;
    const Rgba base = TierColor(tier);
    const Rgba light = Shade(base, 1.3f), dark = Shade(base, 0.6f);
    const float cx = S * 0.5f, ground = S * 0.9f;

    b.Ellipse(cx, ground, S * 0.47f * g, S * 0.07f, Rgba{0, 0, 0, 0.32f}, 6);

    const float bw = S * 0.74f * g, bh = S * 0.31f * g;
    const float wheelR = S * 0.07f * g;
    const bool tracks = k >= 2;
    const float bodyBottom = tracks ? ground - wheelR * 1.45f : ground - S * 0.035f;
    const float bx = cx - bw * 0.5f, by = bodyBottom - bh;
    const int style = tier % 4;

    // Derrick tower behind the body: every machine has one, taller with each level of its tier
    // and with each tier.
    {
        const float towerH = std::min(S * (0.13f + 0.035f * k + 0.02f * tier) * g, by - S * 0.06f);
        const float baseHalf = bw * 0.22f, topHalf = bw * 0.05f;
        const float top = by - towerH;
        const Rgba beam = tier >= 6 ? Shade(base, 0.75f) : kSteelLight;
        const float lw = std::max(2.5f, S * 0.022f);
        b.Line(cx - baseHalf, by + 2, cx - topHalf, top, lw + 2, kSteelDark);
        b.Line(cx + baseHalf, by + 2, cx + topHalf, top, lw + 2, kSteelDark);
        b.Line(cx - baseHalf, by + 2, cx - topHalf, top, lw, beam);
        b.Line(cx + baseHalf, by + 2, cx + topHalf, top, lw, beam);
        const int bars = 2 + k / 2 + tier / 3;
        for (int i = 0; i < bars; ++i) {
            const float t0 = static_cast<float>(i) / bars, t1 = static_cast<float>(i + 1) / bars;
            const float y0 = by - towerH * t0, y1 = by - towerH * t1;
            const float h0 = baseHalf + (topHalf - baseHalf) * t0, h1 = baseHalf + (topHalf - baseHalf) * t1;
            const float s = (i % 2) ? 1.0f : -1.0f;
            b.Line(cx - s * h0, y0, cx + s * h1, y1, lw * 0.6f, beam);
        }
        b.RoundRect(cx - topHalf - 5, top - 7, topHalf * 2 + 10, 9, 3, Paint::Vertical(light, dark, top - 7, top + 2));
        if (k >= 4) Beacon(b, cx, top - 11, S * 0.028f);
    }

    // Tracks with road wheels.
    if (tracks) {
        const float ty = bodyBottom - wheelR * 0.4f;
        b.RoundRect(bx - 4, ty, bw + 8, ground - ty, wheelR, kSteelDark);
        const int wheels = 3 + tier / 4;
        for (int i = 0; i < wheels; ++i) {
            const float wx = bx + wheelR + (bw - 2 * wheelR) * i / (wheels - 1);
            b.Circle(wx, ground - wheelR * 0.95f, wheelR * 0.72f, kSteel);
            b.Circle(wx, ground - wheelR * 0.95f, wheelR * 0.3f, kSteelLight);
        }
    } else {
        b.RoundRect(bx + bw * 0.08f, bodyBottom - 2, bw * 0.84f, ground - bodyBottom + 2, 3, kSteelDark);
    }

    // Drill arm and bit on the left.
    if (k >= 3) {
        const float ax = bx + bw * 0.18f, ay = by + bh * 0.45f;
        const float ex = bx - S * 0.045f, ey = std::min(ground - S * 0.16f, by + bh * 0.9f);
        b.Line(ax, ay, ex, ey, S * 0.05f, kSteelDark);
        b.Line(ax, ay, ex, ey, S * 0.03f, kSteelLight);
        const float hw = S * 0.055f * g, hh = S * 0.15f * g;
        b.Polygon({{ex - hw, ey}, {ex + hw, ey}, {ex, ey + hh}}, Paint::Vertical(kSteelLight, kSteel, ey, ey + hh));
        for (int i = 1; i <= 2; ++i) {
            const float t = i / 3.0f;
            b.Line(ex - hw * (1 - t), ey + hh * t, ex + hw * (1 - t * 0.6f), ey + hh * (t - 0.18f), 2.2f,
                   kSteelDark);
        }
    }

    // The body: a box, a domed cab, a tank or a gabled shed.
    const Paint bodyPaint = Paint::Vertical(light, dark, by, bodyBottom);
    b.Shadow(bx + 2, by + 5, bw, bh, bh * 0.2f, 6, 0.35f);
    if (style == 1) {
        const float r = bw * 0.28f;
        b.Circle(cx, by + 2, r + 2.5f, Shade(dark, 0.8f));
        b.Circle(cx, by + 2, r, Paint::Vertical(Shade(base, 1.5f), base, by - r, by));
        b.Circle(cx - r * 0.35f, by - r * 0.35f, r * 0.22f, WithAlpha(kWhite, 0.55f));
    } else if (style == 3) {
        const float roofH = bh * 0.55f;
        b.Polygon({{bx - 3, by + 3}, {bx + bw + 3, by + 3}, {bx + bw * 0.78f, by - roofH}, {bx + bw * 0.22f, by - roofH}},
                  Paint::Vertical(Shade(dark, 0.85f), dark, by - roofH, by));
    }
    const float radius = style == 2 ? bh * 0.5f : bh * 0.2f;
    b.RoundRect(bx - 2.5f, by - 2.5f, bw + 5, bh + 5, radius + 2.5f, Shade(dark, 0.7f));
    b.RoundRect(bx, by, bw, bh, radius, bodyPaint);
    b.RoundRect(bx + bw * 0.06f, by + bh * 0.08f, bw * 0.88f, bh * 0.3f, radius * 0.8f, WithAlpha(kWhite, 0.22f));
    if (style == 2) {
        for (int i = 1; i <= 2; ++i) b.Line(bx + bw * i / 3, by + 2, bx + bw * i / 3, bodyBottom - 2, 3, Shade(dark, 0.85f));
    } else {
        const float wx = bx + bw * 0.62f, wy = by + bh * 0.16f, ww = bw * 0.28f, wh = bh * 0.38f;
        b.RoundRect(wx - 2, wy - 2, ww + 4, wh + 4, 5, Shade(dark, 0.7f));
        b.RoundRect(wx, wy, ww, wh, 4, Paint::Vertical(kGlass, kGlassDark, wy, wy + wh));
        b.Line(wx + ww * 0.25f, wy + wh * 0.8f, wx + ww * 0.55f, wy + wh * 0.2f, 2.5f, WithAlpha(kWhite, 0.6f));
    }
    // A band in the tier's dark shade for the top tiers, so neighbours in colour still differ.
    if (tier >= 6 && style != 2) b.RoundRect(bx, by + bh * 0.62f, bw, bh * 0.1f, 0, WithAlpha(dark, 0.8f));
    Pips(b, cx - (style == 2 ? 0 : bw * 0.12f), by + bh * 0.78f, k + 1, std::max(2.5f, S * 0.018f));

    if (tier == 10) {
        // The top machine wears a star.
        const float sx = cx, sy = by + bh * 0.42f, R = bh * 0.28f;
        std::vector<Pt> star;
        for (int i = 0; i < 5; ++i) {
            const float a0 = -1.5708f + i * 1.2566f;
            b.Polygon({{sx, sy}, {sx + R * std::cos(a0), sy + R * std::sin(a0)},
                       {sx + R * 0.42f * std::cos(a0 + 0.6283f), sy + R * 0.42f * std::sin(a0 + 0.6283f)}},
                      kWhite);
            b.Polygon({{sx, sy}, {sx + R * std::cos(a0), sy + R * std::sin(a0)},
                       {sx + R * 0.42f * std::cos(a0 - 0.6283f), sy + R * 0.42f * std::sin(a0 - 0.6283f)}},
                      kWhite);
        }
    }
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
