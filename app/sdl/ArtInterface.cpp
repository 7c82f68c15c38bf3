// Interface pieces. Panels, pills, bars and the buy button are painted in white and light grey
// so that the layout's colour tints them; named buttons and icons carry their own colours.
#include <cmath>
#include <functional>
#include <memory>

#include "app/sdl/SpriteArt.h"

namespace frontend {
namespace {

// The first three channels run from 0 to 1 and the fourth is opacity. White doubles as highlight:
// with a low alpha it gives the gloss on buttons, discs and coins. In the painters below y grows
// downwards and later calls cover earlier ones, so shadows and lips must stay ahead of the faces
// they belong to.
const Rgba kWhite = {1, 1, 1, 1};
const Rgba kInk = Hex(0x1E2A38);

// Builds a panel from back to front: shadow, body, then an edge line in a darker shade of the
// bottom colour, partly see-through. With shadow at 0 the shadow is left out and the body nearly
// fills the bitmap.
Bitmap Panel(int w, int h, float r, Rgba top, Rgba bottom, float shadow) {
    Bitmap b(w, h);
    // The margin leaves room for the shadow. For 192 x 192 with a shadow the body covers x 8 to
    // 184 and y 8 to 180, while the shadow's rectangle reaches down to y 186, so it shows mostly
    // below the body. Without a shadow 1 pixel is enough.
    const float m = shadow > 0 ? 8 : 1;
    if (shadow > 0) b.Shadow(m, m + 4, w - 2 * m, h - 2 * m - 2, r, 10, shadow);
    b.RoundRect(m, m, w - 2 * m, h - 2 * m - 4, r, Paint::Vertical(top, bottom, m, h - m));
    b.RoundRectOutline(m, m, w - 2 * m, h - 2 * m - 4, r, 3, WithAlpha(Shade(bottom, 0.75f), 0.7f));
    return b;
}

// A raised button: face, darker lip below, a gloss on top.
Bitmap ButtonFace(int w, int h, Rgba face) {
    Bitmap b(w, h);
    // The lip and the face have the same size and differ by 10 pixels in height. At 160 x 128 the
    // lip covers y 12 to 122 and the face y 2 to 112, which leaves a 10 pixel band of lip in
    // sight.
    const float r = 30, lip = 10;
    b.Shadow(4, 8, w - 8, h - 10, r, 8, 0.35f);
    b.RoundRect(4, lip + 2, w - 8, h - lip - 8, r, Shade(face, 0.68f));
    b.RoundRect(4, 2, w - 8, h - lip - 8, r, Paint::Vertical(Shade(face, 1.18f), Shade(face, 0.92f), 2, h - lip));
    // The gloss is inset 10 pixels from the face's sides and takes about a third of the height,
    // with a smaller corner radius to suit the smaller shape.
    b.RoundRect(14, 8, w - 28, (h - lip) * 0.32f, r * 0.6f, WithAlpha(kWhite, 0.28f));
    return b;
}

// A round face for the feature buttons along the screen's edges.
Bitmap RoundButton(int s, Rgba face) {
    Bitmap b(s, s);
    const float m = s * 0.5f, r = s * 0.44f;
    b.Circle(m, m + 6, r, Rgba{0, 0, 0, 0.3f}, 6);
    // The darker disc sits 4 pixels lower than the face painted over it, so that just a crescent
    // of it stays visible as the button's lip.
    b.Circle(m, m + 4, r, Shade(face, 0.68f));
    b.Circle(m, m, r, Paint::Vertical(Shade(face, 1.18f), Shade(face, 0.9f), m - r, m + r));
    b.Ellipse(m, m - r * 0.55f, r * 0.6f, r * 0.22f, WithAlpha(kWhite, 0.3f));
    return b;
}

// Sizes follow s, but the shadow's offset and the ring widths are fixed in pixels. The 48 pixel
// particle coin therefore has rims twice as heavy, for its size, as those of the 96 pixel icon.
Bitmap Coin(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f, r = s * 0.42f;
    b.Circle(c, c + 3, r, Rgba{0, 0, 0, 0.3f}, 4);
    b.Circle(c, c, r, Paint::Vertical(Hex(0xFFE27A), Hex(0xE0A11B), c - r, c + r));
    b.Ring(c, c, r, 4, Hex(0xB87A12));
    b.Ring(c, c, r * 0.72f, 3, WithAlpha(Hex(0xC98A14), 0.9f));
    // The mark on the coin is a plain upright bar, 0.2 r wide and 0.9 r high, centred on the coin.
    b.Polygon({{c - r * 0.1f, c - r * 0.45f}, {c + r * 0.1f, c - r * 0.45f}, {c + r * 0.1f, c + r * 0.45f}, {c - r * 0.1f, c + r * 0.45f}},
              Hex(0xC98A14));
    b.Circle(c - r * 0.45f, c - r * 0.45f, r * 0.14f, WithAlpha(kWhite, 0.8f));
    return b;
}

// Five corners make the gem: a flat top edge, a widest line at c - 0.2 r and a point at the
// bottom. At s = 96 those heights are about 21, 40 and 86.
Bitmap Gem(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f, r = s * 0.4f;
    const Pt top{c, c - r * 0.7f}, l{c - r, c - r * 0.2f}, rr{c + r, c - r * 0.2f}, bot{c, c + r};
    const Pt tl{c - r * 0.5f, c - r * 0.7f}, tr{c + r * 0.5f, c - r * 0.7f};
    // The full outline goes down first in dark blue. The lighter body over it is drawn 3 to 5
    // pixels further in, and what stays uncovered becomes the gem's border.
    b.Polygon({tl, tr, rr, bot, l}, Hex(0x1B7FB8));
    b.Polygon({{tl.x + 3, tl.y + 3}, {tr.x - 3, tr.y + 3}, {rr.x - 4, rr.y}, {bot.x, bot.y - 5}, {l.x + 4, l.y}},
              Paint::Vertical(Hex(0xB8F4FF), Hex(0x3DB8F0), tl.y, bot.y));
    // The part below the widest line is darkened to set the lower facets apart from the top, and
    // the next polygon lights the upper left facet.
    b.Polygon({{l.x + 4, l.y}, {rr.x - 4, rr.y}, {bot.x, bot.y - 5}}, WithAlpha(Hex(0x2A9AD8), 0.7f));
    b.Polygon({tl, top, {c - r * 0.1f, l.y}, {l.x + 6, l.y}}, WithAlpha(kWhite, 0.45f));
    return b;
}

// Paints a ribboned box whose parts are all measured from its body. At s = 160 the body covers y
// 60.8 to 140.8 and the lid y 44.8 to 67.2, overlapping the body by 6.4 pixels so that no gap
// opens between them. The two flags add a golden glow with stars, and a play sign.
Bitmap Present(int s, Rgba box, Rgba ribbon, bool sparkle, bool play) {
    Bitmap b(s, s);
    const float x = s * 0.16f, y = s * 0.38f, w = s * 0.68f, h = s * 0.5f;
    b.Ellipse(s * 0.5f, y + h + 2, w * 0.55f, s * 0.05f, Rgba{0, 0, 0, 0.3f}, 5);
    // The glow has to come before the box, or it would wash over the box's colours. The white
    // stars of the same flag wait until the end, because they lie on top.
    if (sparkle) b.Circle(s * 0.5f, s * 0.55f, s * 0.48f, WithAlpha(Hex(0xFFF1A8), 0.45f), s * 0.3f);
    b.RoundRect(x, y, w, h, 8, Paint::Vertical(Shade(box, 1.15f), Shade(box, 0.75f), y, y + h));
    b.RoundRect(x - 5, y - s * 0.1f, w + 10, s * 0.14f, 8, Paint::Vertical(Shade(box, 1.3f), box, y - s * 0.1f, y + 4));
    // The ribbon starts at the lid's top and runs to the body's bottom: its height, h + 0.1 s,
    // makes up for starting 0.1 s above the body.
    b.RoundRect(s * 0.5f - s * 0.07f, y - s * 0.1f, s * 0.14f, h + s * 0.1f, 2, ribbon);
    b.Ellipse(s * 0.38f, y - s * 0.14f, s * 0.12f, s * 0.07f, ribbon);
    b.Ellipse(s * 0.62f, y - s * 0.14f, s * 0.12f, s * 0.07f, ribbon);
    // The bow's loops end and begin at exactly 0.5 s (0.38 + 0.12 and 0.62 - 0.12), and the darker
    // knot covers the spot where they touch.
    b.Circle(s * 0.5f, y - s * 0.12f, s * 0.05f, Shade(ribbon, 0.8f));
    if (play) {
        b.Circle(s * 0.5f, y + h * 0.55f, s * 0.15f, WithAlpha(kWhite, 0.95f));
        // The triangle's corners lie at 0.46, 0.46 and 0.58 of the width, which average 0.5, so
        // its weight sits in the middle of the white disc. It takes a darker shade of the box's
        // colour.
        b.Polygon({{s * 0.46f, y + h * 0.55f - s * 0.08f}, {s * 0.46f, y + h * 0.55f + s * 0.08f}, {s * 0.58f, y + h * 0.55f}},
                  Shade(box, 0.8f));
    }
    if (sparkle)
        for (int i = 0; i < 3; ++i) {
            // The stars stand at 0.2, 0.5 and 0.8 of the width, the middle one 0.1 s lower than
            // its neighbours. Each is two thin diamonds crossed, one upright and one lying flat.
            const float sx = s * (0.2f + 0.3f * i), sy = s * (0.18f + 0.1f * (i % 2)), r = s * 0.05f;
            b.Polygon({{sx, sy - r * 2}, {sx + r * 0.5f, sy}, {sx, sy + r * 2}, {sx - r * 0.5f, sy}}, kWhite);
            b.Polygon({{sx - r * 2, sy}, {sx, sy - r * 0.5f}, {sx + r * 2, sy}, {sx, sy + r * 0.5f}}, kWhite);
        }
    return b;
}

// Draws a disc with 14 short points around it and a label in the middle. The label depends on the
// text painter: when none is given, or it reports failure, the burst is returned without one and
// the caller isn't told.
Bitmap Starburst(int s, Rgba c, const std::string& label, const TextPainter& text) {
    Bitmap b(s, s);
    const float cx = s * 0.5f, cy = s * 0.5f, R = s * 0.46f, r = s * 0.38f;
    const int n = 14;
    b.Circle(cx, cy + 3, r, Rgba{0, 0, 0, 0.3f}, 6);
    for (int i = 0; i < n; ++i) {
        // One ray spans from half a step before its angle to half a step after, so neighbouring
        // rays share their inner corners at radius r. The disc painted next covers the rays up to
        // r and leaves the tips between 0.38 s and 0.46 s.
        const float a = i * 6.2832f / n, a0 = a - 3.1416f / n, a1 = a + 3.1416f / n;
        b.Polygon({{cx, cy}, {cx + r * std::cos(a0), cy + r * std::sin(a0)}, {cx + R * std::cos(a), cy + R * std::sin(a)},
                   {cx + r * std::cos(a1), cy + r * std::sin(a1)}},
                  Shade(c, 0.9f));
    }
    b.Circle(cx, cy, r, Paint::Vertical(Shade(c, 1.25f), Shade(c, 0.85f), cy - r, cy + r));
    b.Ring(cx, cy, r * 0.86f, 2.5f, WithAlpha(kWhite, 0.6f));
    // A placeholder that the text painter fills; its size is read only after the painter has
    // succeeded.
    Bitmap t(1, 1);
    if (text && text(label, static_cast<int>(s * 0.3f), t)) {
        // The shadow is a copy turned to one dark colour, so the label itself keeps its own. It is
        // placed 2 right and 3 down, and before the label, which would otherwise be darkened by
        // it.
        Bitmap shadow = t;
        shadow.Silhouette(Rgba{0, 0, 0, 0.35f});
        const int tx = static_cast<int>(cx - t.width() * 0.5f), ty = static_cast<int>(cy - t.height() * 0.5f);
        b.Draw(shadow, tx + 2, ty + 3);
        b.Draw(t, tx, ty);
    }
    return b;
}

Bitmap Bolt(int s) {
    Bitmap b(s, s);
    b.Circle(s * 0.5f, s * 0.5f, s * 0.45f, Paint::Vertical(Hex(0x5FB6FF), Hex(0x2A6FD6), 0, s));
    // A bolt's outline has inward corners, so it is put together from triangles: the upper stroke,
    // the lower stroke, and a third that bridges the two in the middle. All have the same flat
    // colour and read as one shape.
    b.Polygon({{s * 0.56f, s * 0.14f}, {s * 0.3f, s * 0.56f}, {s * 0.48f, s * 0.56f}}, Hex(0xFFE45C));
    b.Polygon({{s * 0.48f, s * 0.5f}, {s * 0.68f, s * 0.46f}, {s * 0.42f, s * 0.88f}}, Hex(0xFFE45C));
    b.Polygon({{s * 0.56f, s * 0.14f}, {s * 0.48f, s * 0.56f}, {s * 0.68f, s * 0.46f}}, Hex(0xFFE45C));
    return b;
}

// A speedometer: a dial with coloured bands and its needle far to the right (the standing speed bonus).
Bitmap Gauge(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f, cy = s * 0.56f, R = s * 0.4f;
    b.Circle(m, m + 3, s * 0.45f, Rgba{0, 0, 0, 0.3f}, 5);
    b.Circle(m, m, s * 0.45f, Paint::Vertical(Hex(0x5FB6FF), Hex(0x2A6FD6), 0, static_cast<float>(s)));
    b.Circle(m, cy, R, Hex(0x1E2A38));
    // The dial's bands from slow (left) to fast (right), over the upper part of the circle.
    const Rgba bands[] = {Hex(0x63C24A), Hex(0xFFD54A), Hex(0xF08A24), Hex(0xE0524F)};
    // With y growing downwards, angles from pi to 2 pi pass over the top from left to right. The
    // 12 segments change colour every three (i / 3 gives 0 to 3), and the extra 0.02 radians makes
    // each overlap the next, hiding hairline seams.
    for (int i = 0; i < 12; ++i) {
        const float a0 = 3.1416f + i * 3.1416f / 12, a1 = a0 + 3.1416f / 12 + 0.02f;
        const float r0 = R * 0.72f, r1 = R * 0.92f;
        b.Polygon({{m + r0 * std::cos(a0), cy + r0 * std::sin(a0)}, {m + r1 * std::cos(a0), cy + r1 * std::sin(a0)},
                   {m + r1 * std::cos(a1), cy + r1 * std::sin(a1)}, {m + r0 * std::cos(a1), cy + r0 * std::sin(a1)}},
                  bands[i / 3]);
    }
    // Negative angles point above the horizontal. Of the half circle from left to right, -0.55
    // radians is about 0.825 of the way, which falls in segment 9 of 0 to 11, the first of the red
    // ones.
    const float a = -0.55f;  // the needle, well into the fast side
    b.Line(m, cy, m + R * 0.78f * std::cos(a), cy + R * 0.78f * std::sin(a), s * 0.06f, kWhite);
    b.Circle(m, cy, s * 0.07f, kWhite);
    b.Circle(m, cy, s * 0.035f, Hex(0xE0524F));
    return b;
}

// A price tag with its point to the left, a dark dot for the string hole near the point, and a
// percent sign made of two dots and a slanted line.
Bitmap Tag(int s) {
    Bitmap b(s, s);
    b.Polygon({{s * 0.12f, s * 0.5f}, {s * 0.36f, s * 0.2f}, {s * 0.88f, s * 0.2f}, {s * 0.88f, s * 0.8f}, {s * 0.36f, s * 0.8f}},
              Paint::Vertical(Hex(0x7CE08A), Hex(0x2EAD5B), s * 0.2f, s * 0.8f));
    b.Circle(s * 0.34f, s * 0.5f, s * 0.07f, Hex(0x1D6B39));
    b.Circle(s * 0.56f, s * 0.4f, s * 0.05f, kWhite);
    b.Circle(s * 0.74f, s * 0.6f, s * 0.05f, kWhite);
    b.Line(s * 0.76f, s * 0.34f, s * 0.54f, s * 0.66f, s * 0.05f, kWhite);
    return b;
}

Bitmap Earnings(int s) {
    Bitmap b(s, s);
    // The coins are stacked from the bottom up, at 0.72, 0.58 and 0.44 of the height, so that each
    // new one overlaps the one below it. The paler ellipse, 2 pixels higher, is the coin's top
    // face.
    for (int i = 0; i < 3; ++i) {
        const float y = s * (0.72f - 0.14f * i);
        b.Ellipse(s * 0.4f, y, s * 0.28f, s * 0.1f, Paint::Vertical(Hex(0xFFE27A), Hex(0xD09418), y - s * 0.1f, y + s * 0.1f));
        b.Ellipse(s * 0.4f, y - 2, s * 0.24f, s * 0.07f, WithAlpha(Hex(0xFFF0B0), 0.7f));
    }
    b.Polygon({{s * 0.72f, s * 0.12f}, {s * 0.92f, s * 0.4f}, {s * 0.52f, s * 0.4f}}, Hex(0x3FCF6A));
    // The arrow's shaft begins at 0.38 s, slightly above the head's base at 0.4 s; the overlap
    // keeps the two green pieces joined.
    b.RoundRect(s * 0.66f, s * 0.38f, s * 0.12f, s * 0.4f, 2, Hex(0x3FCF6A));
    return b;
}

Bitmap Trash(int s) {
    Bitmap b(s, s);
    const float x = s * 0.24f, w = s * 0.52f, y = s * 0.3f, h = s * 0.58f;
    b.Ellipse(s * 0.5f, y + h, w * 0.6f, s * 0.05f, Rgba{0, 0, 0, 0.3f}, 5);
    // The bin narrows towards the floor: the bottom edge is 0.8 of the top's width, inset by a
    // tenth on both sides.
    b.Polygon({{x, y}, {x + w, y}, {x + w * 0.9f, y + h}, {x + w * 0.1f, y + h}},
              Paint::Vertical(Hex(0xF07A6A), Hex(0xC23B2E), y, y + h));
    // The ribs stand upright at a quarter, a half and three quarters of the width. The sides lean
    // in by just a tenth, so even the outer ribs stay within the body.
    for (int i = 1; i <= 3; ++i) b.Line(x + w * i / 4, y + 8, x + w * i / 4, y + h - 8, 3, WithAlpha(Hex(0x8E2A20), 0.8f));
    b.RoundRect(x - 6, y - s * 0.1f, w + 12, s * 0.1f, 4, Hex(0xD94A3C));
    b.RoundRect(s * 0.42f, y - s * 0.17f, s * 0.16f, s * 0.08f, 3, Hex(0xB03428));
    return b;
}

// A scalloped seal in greys and white, without a hue of its own. The 12 outer discs are centred
// 0.36 s from the middle, about 0.19 s apart and 0.2 s across, so they overlap into one wavy edge.
Bitmap Badge(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f;
    b.Circle(c, c + 4, s * 0.45f, Rgba{0, 0, 0, 0.3f}, 6);
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const float a = i * 6.2832f / n;
        b.Circle(c + s * 0.36f * std::cos(a), c + s * 0.36f * std::sin(a), s * 0.1f, Hex(0xD8D8D8));
    }
    // Fills the inside of the ring of scallops; its radius of 0.4 s reaches past their centres, so
    // no hole is left between them and the white plate.
    b.Circle(c, c, s * 0.4f, Hex(0xD8D8D8));
    b.Circle(c, c, s * 0.33f, Paint::Vertical(kWhite, Hex(0xE6E6E6), c - s * 0.33f, c + s * 0.33f));
    b.Ring(c, c, s * 0.33f, 3, Hex(0xBDBDBD));
    return b;
}


// A star of n points, outer radius R and inner r.
std::vector<Pt> StarPoints(float cx, float cy, float R, float r, int n = 5, float turn = -1.5708f) {
    // Returns 2n corners, tips at even indices and inner corners at odd ones; Star relies on that
    // order. The default turn of a quarter circle backwards puts the first tip straight up. The
    // first corner isn't repeated at the end, so a caller has to wrap around.
    std::vector<Pt> pts;
    for (int i = 0; i < 2 * n; ++i) {
        const float a = turn + i * 3.14159265f / n, rad = i % 2 ? r : R;
        pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    return pts;
}

// Stars are not convex: drawn as a pentagon and five triangles.
void Star(Bitmap& b, float cx, float cy, float R, const Paint& p, int n = 5) {
    const float r = R * 0.45f;
    const auto pts = StarPoints(cx, cy, R, r, n);
    std::vector<Pt> core;
    // The odd entries are the inner corners, and together they form the convex core.
    for (size_t i = 1; i < pts.size(); i += 2) core.push_back(pts[i]);
    b.Polygon(core, p);
    // Each tip forms a triangle with the inner corners on both sides. For five points the first
    // tip, i = 0, takes (0 + 10 - 1) % 10 = 9 and 1. The size must be added before 1 is taken
    // away: the index is unsigned, and 0 - 1 would wrap to a huge number whose remainder is a
    // wrong corner.
    for (size_t i = 0; i < pts.size(); i += 2)
        b.Polygon({pts[(i + pts.size() - 1) % pts.size()], pts[i], pts[(i + 1) % pts.size()]}, p);
}

// A round icon plate: a coloured disc with a lip, the picture drawn on top by the caller.
void Disc(Bitmap& b, Rgba c) {
    // The size comes from the bitmap's width alone, so the plate is centred only on a square
    // bitmap. The icons call this first, since it would cover a picture already drawn.
    const float s = static_cast<float>(b.width()), m = s * 0.5f;
    b.Circle(m, m + 3, s * 0.44f, Rgba{0, 0, 0, 0.3f}, 5);
    b.Circle(m, m + 2, s * 0.44f, Shade(c, 0.65f));
    b.Circle(m, m, s * 0.44f, Paint::Vertical(Shade(c, 1.25f), Shade(c, 0.9f), m - s * 0.44f, m + s * 0.44f));
    b.Ellipse(m, m - s * 0.22f, s * 0.3f, s * 0.14f, WithAlpha(kWhite, 0.22f));
}

// Lays eight tapered teeth around a hub. It draws no hole: the caller paints one over the middle.
void Cog(Bitmap& b, float cx, float cy, float R, Rgba c) {
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const float a = i * 6.2832f / teeth;
        const float ca = std::cos(a), sa = std::sin(a), w = R * 0.22f;
        // (ca, sa) points outwards and (-sa, ca) across the tooth. A tooth is 0.44 R wide at its
        // root and 0.7 of that at its tip. The root lies at 0.6 R, inside the hub of 0.72 R drawn
        // afterwards, which hides the joint.
        b.Polygon({{cx + ca * R * 0.6f - sa * w, cy + sa * R * 0.6f + ca * w},
                   {cx + ca * R * 0.6f + sa * w, cy + sa * R * 0.6f - ca * w},
                   {cx + ca * R + sa * w * 0.7f, cy + sa * R - ca * w * 0.7f},
                   {cx + ca * R - sa * w * 0.7f, cy + sa * R + ca * w * 0.7f}},
                  c);
    }
    b.Circle(cx, cy, R * 0.72f, c);
}

Bitmap IconSettings(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x7A8799));
    const float m = s * 0.5f;
    Cog(b, m, m, s * 0.3f, kWhite);
    // The hole is a grey disc close to the plate's colour, not a transparent cut, so it has to
    // change along with the plate.
    b.Circle(m, m, s * 0.1f, Hex(0x6A7789));
    return b;
}

// A shopping bag: a body narrowing towards the bottom and a ring behind its upper edge as the
// handle.
Bitmap IconShop(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0xF0A23B));
    const float m = s * 0.5f;
    b.Polygon({{s * 0.26f, s * 0.4f}, {s * 0.74f, s * 0.4f}, {s * 0.7f, s * 0.74f}, {s * 0.3f, s * 0.74f}}, kWhite);
    b.Ring(m, s * 0.4f, s * 0.13f, s * 0.045f, kWhite);
    // This strip in the plate's colour runs from 0.38 to 0.44 s, and the white one after it covers
    // everything from 0.4 s down. What remains is a thin orange gap that sets the handle apart
    // from the bag.
    b.RoundRect(s * 0.3f, s * 0.38f, s * 0.4f, s * 0.06f, 2, Hex(0xF0A23B));
    b.RoundRect(s * 0.26f, s * 0.4f, s * 0.48f, s * 0.05f, 2, kWhite);
    return b;
}

Bitmap IconTrophy(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x4FA3E0));
    const Rgba gold = Hex(0xFFD54A);
    const float m = s * 0.5f;
    // The handles are whole rings drawn ahead of the cup, which then hides their inner halves.
    b.Ring(s * 0.3f, s * 0.4f, s * 0.1f, s * 0.04f, gold);
    b.Ring(s * 0.7f, s * 0.4f, s * 0.1f, s * 0.04f, gold);
    b.Polygon({{s * 0.3f, s * 0.26f}, {s * 0.7f, s * 0.26f}, {s * 0.62f, s * 0.52f}, {m, s * 0.6f}, {s * 0.38f, s * 0.52f}},
              Paint::Vertical(Hex(0xFFF0A0), gold, s * 0.26f, s * 0.6f));
    // The stem overlaps both the cup's lower point and the base, so the three pieces hold together
    // at small sizes.
    b.RoundRect(m - s * 0.04f, s * 0.56f, s * 0.08f, s * 0.12f, 2, gold);
    b.RoundRect(s * 0.34f, s * 0.66f, s * 0.32f, s * 0.08f, 3, Hex(0xE0B030));
    return b;
}

Bitmap IconClock(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x9B6CE0));
    const float m = s * 0.5f;
    b.Circle(m, m, s * 0.28f, kWhite);
    b.Ring(m, m, s * 0.28f, s * 0.03f, Hex(0x5A3A9A));
    // The long hand points straight up and the short one right and about 21 degrees down, so the
    // clock reads close to four.
    b.Line(m, m, m, m - s * 0.18f, s * 0.05f, Hex(0x3A2A5A));
    b.Line(m, m, m + s * 0.13f, m + s * 0.05f, s * 0.05f, Hex(0x3A2A5A));
    b.Circle(m, m, s * 0.04f, Hex(0xE0524F));
    return b;
}

Bitmap IconQuest(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x2EC4B6));
    b.RoundRect(s * 0.3f, s * 0.24f, s * 0.4f, s * 0.52f, 6, kWhite);
    // Three lines of a list, at 0.36, 0.49 and 0.62 of the height, each a bullet in the plate's
    // colour and a grey bar for its text.
    for (int i = 0; i < 3; ++i) {
        const float y = s * (0.36f + 0.13f * i);
        b.Circle(s * 0.38f, y, s * 0.03f, Hex(0x2EC4B6));
        b.RoundRect(s * 0.44f, y - s * 0.02f, s * 0.2f, s * 0.04f, 2, Hex(0x8A99A8));
    }
    return b;
}

Bitmap IconVideo(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x3FBF6A));
    b.RoundRect(s * 0.24f, s * 0.32f, s * 0.36f, s * 0.36f, 6, kWhite);
    b.Polygon({{s * 0.6f, s * 0.44f}, {s * 0.78f, s * 0.34f}, {s * 0.78f, s * 0.66f}, {s * 0.6f, s * 0.56f}}, kWhite);
    // Painted in the plate's own green, the play sign looks cut out of the white camera.
    b.Polygon({{s * 0.36f, s * 0.4f}, {s * 0.36f, s * 0.6f}, {s * 0.5f, s * 0.5f}}, Hex(0x3FBF6A));
    return b;
}

// A star without a plate: a shadow star 3 pixels lower, the golden one, and a small pale one
// inside as its shine.
Bitmap IconStar(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    Star(b, m, m + 3, s * 0.46f, Rgba{0, 0, 0, 0.3f});
    Star(b, m, m, s * 0.46f, Paint::Vertical(Hex(0xFFF08A), Hex(0xF2A91D), 0, static_cast<float>(s)));
    Star(b, m, m, s * 0.24f, WithAlpha(kWhite, 0.35f));
    return b;
}

Bitmap IconLock(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    // The ring's centre lies on the body's top edge, at 0.4 s. The body is drawn afterwards and
    // covers the lower half, which leaves the arch of the shackle.
    b.Ring(m, s * 0.4f, s * 0.18f, s * 0.07f, Hex(0xB8C2CF));
    b.RoundRect(s * 0.24f, s * 0.4f, s * 0.52f, s * 0.42f, 10, Paint::Vertical(Hex(0xFFD54A), Hex(0xE09A1A), s * 0.4f, s * 0.82f));
    b.Circle(m, s * 0.58f, s * 0.06f, Hex(0x7A4A10));
    b.RoundRect(m - s * 0.025f, s * 0.6f, s * 0.05f, s * 0.1f, 2, Hex(0x7A4A10));
    return b;
}

Bitmap IconCheck(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0x3FBF6A));
    // Both strokes meet at (0.44 s, 0.66 s); moving that corner means changing both lines.
    b.Line(s * 0.3f, s * 0.52f, s * 0.44f, s * 0.66f, s * 0.09f, kWhite);
    b.Line(s * 0.44f, s * 0.66f, s * 0.72f, s * 0.36f, s * 0.09f, kWhite);
    return b;
}

// The quests button's marker: a red disc with a white exclamation mark.
Bitmap AlertBadge(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f;
    b.Circle(c, c + 3, s * 0.45f, Rgba{0, 0, 0, 0.3f}, 4);
    // The white disc is 0.07 s larger than the red one over it, which makes the marker's rim.
    b.Circle(c, c, s * 0.44f, kWhite);
    b.Circle(c, c, s * 0.37f, Paint::Vertical(Hex(0xFF6A5C), Hex(0xD8322A), c - s * 0.37f, c + s * 0.37f));
    b.Line(c, s * 0.26f, c, s * 0.56f, s * 0.11f, kWhite);
    b.Circle(c, s * 0.71f, s * 0.065f, kWhite);
    return b;
}

Bitmap IconWheel(int s) {
    Bitmap b(s, s);
    Disc(b, Hex(0xE86CB8));
    const float m = s * 0.5f, R = s * 0.3f;
    static const uint32_t kCols[] = {0xFFD54A, 0x4FA3E0, 0x63C24A, 0xE0524F};
    for (int i = 0; i < 8; ++i) {
        const float a0 = i * 0.7854f, a1 = a0 + 0.7854f;
        // A sector with a straight outer edge would dip to about 0.92 R in its middle (the cosine
        // of 22.5 degrees). An extra corner at 1.02 R rounds it well enough at icon size, and the
        // white ring drawn later covers the uneven rim.
        b.Polygon({{m, m}, {m + R * std::cos(a0), m + R * std::sin(a0)}, {m + R * std::cos((a0 + a1) / 2) * 1.02f, m + R * std::sin((a0 + a1) / 2) * 1.02f},
                   {m + R * std::cos(a1), m + R * std::sin(a1)}},
                  Hex(kCols[i % 4]));
    }
    b.Ring(m, m, R + 2, 4, kWhite);
    b.Circle(m, m, s * 0.06f, kWhite);
    return b;
}

// The prize wheel of n equal sectors: sector i is centred i widths clockwise from the top, where
// the pointer stands, so that the wheel turned i widths counterclockwise shows it there (the
// spin dialog puts each sector's prize picture in the same place).
Bitmap SpinWheel(int s, int n) {
    Bitmap b(s, s);
    const float m = s * 0.5f, R = s * 0.46f, width = 6.2832f / n;
    // Eight colours are handed out in turn. A wheel of nine would give its last sector, i = 8,
    // colour 0 again, right beside sector 0, so it takes entry 3 instead. With 10 to 12 sectors
    // the last one gets entry 1 to 3 and needs no such change.
    static const uint32_t kCols[] = {0xF5B82E, 0x4FA3E0, 0x63C24A, 0xE0524F, 0x9B6CE0, 0x2EC4B6, 0xF08A24, 0xE86CB8};
    b.Circle(m, m + 6, R + 8, Rgba{0, 0, 0, 0.35f}, 10);
    b.Circle(m, m, R + 10, Paint::Vertical(Hex(0xFFE27A), Hex(0xC98A14), m - R, m + R));
    for (int i = 0; i < n; ++i) {
        // Angle -pi/2 is the top, and half a width back centres sector 0 there. With n = 4 sector
        // 0 runs from -135 to -45 degrees and sector 1 from -45 to 45, on the right, so the
        // numbering goes clockwise.
        const float a0 = -1.5708f - width / 2 + i * width;
        std::vector<Pt> slice{{m, m}};
        // Nine points along the arc give eight short edges. Even at n = 4, the widest slice made
        // here, an edge spans just 11.25 degrees and the rim looks round.
        for (int k = 0; k <= 8; ++k) {
            const float a = a0 + width * k / 8;
            slice.push_back({m + R * std::cos(a), m + R * std::sin(a)});
        }
        // Neighbours never share a colour, the last and the first included.
        const uint32_t col = kCols[(i == n - 1 && n % 8 == 1) ? 3 : i % 8];
        b.Polygon(slice, Paint::Vertical(Shade(Hex(col), 1.2f), Hex(col), m - R, m + R));
        const float ae = a0;
        b.Line(m, m, m + R * std::cos(ae), m + R * std::sin(ae), 4, WithAlpha(kWhite, 0.85f));
    }
    // The bulbs sit in the middle of the 10 pixel golden rim, pi/8 apart whatever n is. Sixteen is
    // even, so the two colours also alternate where the circle closes.
    for (int i = 0; i < 16; ++i) {
        const float a = i * 0.3927f;
        b.Circle(m + (R + 5) * std::cos(a), m + (R + 5) * std::sin(a), 5, i % 2 ? Hex(0xFFFFFF) : Hex(0xFFF1A8));
    }
    b.Circle(m, m, s * 0.09f, Paint::Vertical(Hex(0xFFFFFF), Hex(0xD8D8D8), m - s * 0.09f, m + s * 0.09f));
    b.Ring(m, m, s * 0.09f, 4, Hex(0xC98A14));
    return b;
}

// A red marker pointing down, as it stands above the wheel's top sector, with its shadow first.
Bitmap SpinPointer(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Polygon({{m - s * 0.3f, s * 0.12f}, {m + s * 0.3f, s * 0.12f}, {m, s * 0.9f}}, Rgba{0, 0, 0, 0.3f}, 5);
    b.Polygon({{m - s * 0.28f, s * 0.08f}, {m + s * 0.28f, s * 0.08f}, {m, s * 0.86f}},
              Paint::Vertical(Hex(0xFF7A6A), Hex(0xC23B2E), 0, static_cast<float>(s)));
    b.Circle(m, s * 0.22f, s * 0.1f, kWhite);
    return b;
}

Bitmap Toggle(bool on) {
    Bitmap b(176, 96);
    const Rgba track = on ? Hex(0x3FBF6A) : Hex(0x8D96A3);
    b.RoundRect(6, 10, 164, 80, 40, Rgba{0, 0, 0, 0.25f}, 5);
    b.RoundRect(6, 6, 164, 80, 40, Paint::Vertical(Shade(track, 0.8f), Shade(track, 1.1f), 6, 86));
    // The knob stands 40 pixels left or right of the track's middle at x = 88, so the two states
    // mirror each other. The track is darker at its top, which makes it look sunken under the
    // knob.
    const float kx = on ? 128 : 48;
    b.Circle(kx, 48, 34, Rgba{0, 0, 0, 0.3f}, 5);
    b.Circle(kx, 46, 32, Paint::Vertical(kWhite, Hex(0xE2E2E2), 14, 78));
    return b;
}

// The selected tab is cream with a golden bar near its bottom; the other is grey-blue, shades
// further down, and has no bar.
Bitmap Tab(bool on) {
    Bitmap b(160, 128);
    const Rgba face = on ? Hex(0xFFF8EA) : Hex(0x9AA7B8);
    b.RoundRect(4, 4, 152, 120, 28, Rgba{0, 0, 0, 0.2f}, 5);
    b.RoundRect(4, 2, 152, 116, 28, Paint::Vertical(Shade(face, 1.05f), Shade(face, on ? 0.95f : 0.85f), 2, 118));
    if (on) b.RoundRect(24, 104, 112, 8, 4, Hex(0xF5B82E));
    return b;
}

Bitmap CloseButton(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Circle(m, m + 4, s * 0.44f, Rgba{0, 0, 0, 0.3f}, 5);
    b.Circle(m, m + 3, s * 0.44f, Hex(0x9A2A20));
    b.Circle(m, m, s * 0.44f, Paint::Vertical(Hex(0xFF7A6A), Hex(0xD0382A), m - s * 0.44f, m + s * 0.44f));
    b.Ring(m, m, s * 0.44f, 4, WithAlpha(kWhite, 0.9f));
    // Half the cross's extent: both strokes run from -d to +d around the middle, one along each
    // diagonal.
    const float d = s * 0.16f;
    b.Line(m - d, m - d, m + d, m + d, s * 0.1f, kWhite);
    b.Line(m - d, m + d, m + d, m - d, s * 0.1f, kWhite);
    return b;
}

// A soft-edged white spot with no colour or outline of its own.
Bitmap Glow(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Circle(m, m, s * 0.25f, Rgba{1, 1, 1, 1}, s * 0.5f);
    return b;
}

Bitmap ParticleStar(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Circle(m, m, s * 0.2f, Rgba{1, 1, 1, 0.6f}, s * 0.3f);
    // Two thin diamonds as long as the bitmap cross in the middle, over a faint round glow.
    b.Polygon({{m, 0}, {m + s * 0.08f, m}, {m, static_cast<float>(s)}, {m - s * 0.08f, m}}, kWhite);
    b.Polygon({{0, m}, {m, m - s * 0.08f}, {static_cast<float>(s), m}, {m, m + s * 0.08f}}, kWhite);
    return b;
}

// A present hanging from a balloon, painted from the string forwards so that the balloon covers
// the string's upper end.
Bitmap ExtraGift(int w, int h) {
    Bitmap b(w, h);
    const float cx = w * 0.5f;
    const Rgba balloon = Hex(0xE86CB8);
    b.Line(cx, h * 0.5f, cx - 6, h * 0.66f, 3, Hex(0xFFFFFF, 0.9f));
    b.Ellipse(cx, h * 0.28f, w * 0.36f, h * 0.26f, Paint::Vertical(Shade(balloon, 1.3f), Shade(balloon, 0.8f), 0, h * 0.54f));
    b.Ellipse(cx - w * 0.12f, h * 0.18f, w * 0.08f, h * 0.06f, WithAlpha(kWhite, 0.55f));
    b.Polygon({{cx - 7, h * 0.55f}, {cx + 7, h * 0.55f}, {cx, h * 0.51f}}, Shade(balloon, 0.7f));
    // The present is painted as a bitmap of its own and copied to the bottom. At 128 x 192 it is
    // 79 pixels wide and starts at y 113, so its bow's top is near y 126, where the string ends.
    // Changing 0.62 or the string's length breaks that contact.
    Bitmap gift = Present(static_cast<int>(w * 0.62f), Hex(0xF2C230), Hex(0xE0524F), false, false);
    b.Draw(gift, static_cast<int>(cx - gift.width() * 0.5f), static_cast<int>(h - gift.height()));
    return b;
}

// The missed gift's burst: a ring of confetti and a bright flash, grown and faded as it plays.
Bitmap ExtraGiftBurst(int s) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Circle(m, m, s * 0.18f, WithAlpha(Hex(0xFFF1A8), 0.9f), s * 0.22f);
    const Rgba colors[] = {Hex(0xE86CB8), Hex(0xF2C230), Hex(0x4CC46E), Hex(0x3D8BF0), Hex(0xE0524F)};
    for (int i = 0; i < 14; ++i) {
        const float a = i * 6.2831853f / 14;
        // The pieces alternate between two distances; with 14 of them, an even number, the pattern
        // closes without two equal neighbours.
        const float r = s * (i % 2 ? 0.34f : 0.42f);
        const float x = m + r * std::cos(a), y = m + r * std::sin(a);
        const float d = s * 0.045f;
        b.Polygon({{x - d, y}, {x, y - d * 1.6f}, {x + d, y}, {x, y + d * 1.6f}}, colors[i % 5]);
    }
    return b;
}

// A plain grey rounded tile with an outline and no picture on it, at a fixed 96 x 96.
Bitmap Unknown() {
    Bitmap b(96, 96);
    b.RoundRect(4, 6, 88, 88, 20, Rgba{0, 0, 0, 0.2f}, 4);
    b.RoundRect(4, 4, 88, 86, 20, Paint::Vertical(Hex(0xC9D0D9), Hex(0xA9B2BE), 4, 90));
    b.RoundRectOutline(4, 4, 88, 86, 20, 3, Hex(0x8A94A2));
    return b;
}

// A straight piece of road that repeats without a seam along x. The kerb stones come every 32
// pixels and the lane marks every 64, and both divide 256. The last mark ends at 244 and the next
// tile's first starts at 268, the same gap of 24 as inside the tile.
Bitmap Road() {
    Bitmap b(256, 112);
    b.RoundRect(0, 0, 256, 112, 0, Paint::Vertical(Hex(0x4A505A), Hex(0x3C414A), 0, 112));
    // A fixed seed gives the same speckles on every run; the unsigned multiplication wraps by
    // design.
    uint32_t seed = 99;
    for (int i = 0; i < 180; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // y falls between 12 and 99, so the grain, 1.2 pixels in radius, stays off the kerbs at 0
        // to 10 and 102 to 112.
        const float x = (seed >> 8) % 256, y = 12 + ((seed >> 20) % 88);
        b.Circle(x, y, 1.2f, Rgba{1, 1, 1, 0.05f});
    }
    for (int i = 0; i < 8; ++i) b.RoundRect(i * 32.0f, 0, 16, 10, 0, i % 2 ? Hex(0xE0524F) : Hex(0xF4F0E6));
    for (int i = 0; i < 8; ++i) b.RoundRect(i * 32.0f, 102, 16, 10, 0, i % 2 ? Hex(0xF4F0E6) : Hex(0xE0524F));
    for (int i = 0; i < 4; ++i) b.RoundRect(12.0f + i * 64, 53, 40, 6, 3, Hex(0xF2D65A));
    return b;
}

// The bend that joins the straight road: its size equals the road's height of 112, and its kerbs
// and middle line meet the road's at the same places. A change to the one's widths has to be made
// in the other as well.
Bitmap RoadCorner() {
    // A quarter ring from the left edge round to the bottom edge, centred on the bottom-left corner.
    const int s = 112;
    Bitmap b(s, s);
    const float cx = 0, cy = s;
    auto ring = [&](float r0, float r1, const Paint& p) {
        b.Fill(0, 0, static_cast<float>(s), static_cast<float>(s),
               [=](float x, float y) {
                   // A signed distance that is negative inside the ring. For radii 53 and 59, a
                   // point at distance 56 gives -3 and is painted, while one at 60 gives 1 and is
                   // left alone.
                   const float d = std::hypot(x - cx, y - cy);
                   return std::max(r0 - d, d - r1);
               },
               p);
    };
    ring(0, s, Hex(0x444A53));
    ring(s - 10.0f, s, Hex(0xF4F0E6));
    ring(0, 10, Hex(0xF4F0E6));
    ring(s * 0.5f - 3, s * 0.5f + 3, Hex(0xF2D65A));
    return b;
}


// A glowing ball: a soft halo, the ball shaded from light to its own colour, and a white glint up
// and to the left.
Bitmap Orb(int s, Rgba c) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    b.Circle(m, m, s * 0.3f, WithAlpha(c, 0.55f), s * 0.35f);
    b.Circle(m, m, s * 0.24f, Paint::Vertical(Shade(c, 1.6f), c, m - s * 0.24f, m + s * 0.24f));
    b.Circle(m - s * 0.07f, m - s * 0.08f, s * 0.07f, WithAlpha(kWhite, 0.85f));
    return b;
}

Bitmap Lightning(int w, int h) {
    Bitmap b(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const std::vector<Pt> top = {{W * 0.62f, 0}, {W * 0.22f, H * 0.56f}, {W * 0.5f, H * 0.56f}};
    const std::vector<Pt> mid = {{W * 0.5f, H * 0.5f}, {W * 0.8f, H * 0.44f}, {W * 0.34f, H}};
    const std::vector<Pt> join = {{W * 0.62f, 0}, {W * 0.5f, H * 0.56f}, {W * 0.8f, H * 0.44f}};
    // The glow of all three pieces is laid down before any solid piece. Doing glow and face piece
    // by piece would spread a later piece's glow over faces already painted. The faces share one
    // gradient from 0 to H, so their joints don't show.
    for (const auto* part : {&top, &mid, &join}) b.Polygon(*part, WithAlpha(Hex(0xFFF3A0), 0.6f), 14);
    for (const auto* part : {&top, &mid, &join}) b.Polygon(*part, Paint::Vertical(kWhite, Hex(0xFFD23F), 0, H));
    return b;
}

Bitmap Puff(int s, Rgba c) {
    Bitmap b(s, s);
    const float m = s * 0.5f;
    // Each entry is a circle's x offset, y offset and radius, as parts of s. The circles are
    // partly see-through and overlap, so the cloud is denser in its middle than at its edge.
    const float spots[5][3] = {{0, 0.05f, 0.28f}, {-0.2f, 0.1f, 0.2f}, {0.2f, 0.1f, 0.2f}, {-0.1f, -0.12f, 0.18f}, {0.12f, -0.1f, 0.18f}};
    for (const auto& p : spots) b.Circle(m + p[0] * s, m + p[1] * s, p[2] * s, WithAlpha(c, 0.8f), s * 0.08f);
    return b;
}

// The rewarded video's scene: a sky over green hills, a sun, and a road along the bottom that
// the clip's truck drives on.
Bitmap AdClip() {
    const int w = 540, h = 500;
    Bitmap b(w, h);
    b.RoundRect(0, 0, w, h, 24, Paint::Vertical(Hex(0x5EC8FF), Hex(0xCFF1FF), 0, h * 0.7f));
    b.Circle(w * 0.8f, h * 0.2f, 70, WithAlpha(Hex(0xFFF3A0), 0.5f), 40);
    b.Circle(w * 0.8f, h * 0.2f, 52, Hex(0xFFD54A));
    b.Ellipse(w * 0.2f, h * 0.78f, w * 0.45f, h * 0.28f, Hex(0x6FCB5A));
    b.Ellipse(w * 0.85f, h * 0.8f, w * 0.4f, h * 0.24f, Hex(0x58B548));
    // The grass hides the hills' lower halves and reaches the bottom, y 310 to 500. The road over
    // it covers y 330 to 440 and leaves a strip of grass on both sides.
    b.RoundRect(0, h * 0.62f, w, h * 0.38f, 0, Hex(0x4CA23E));
    b.RoundRect(0, h * 0.66f, w, h * 0.22f, 0, Paint::Vertical(Hex(0x5A6270), Hex(0x434A55), h * 0.66f, h * 0.88f));
    for (int i = 0; i < 6; ++i) b.RoundRect(i * 96.0f + 12, h * 0.765f, 56, 10, 5, Hex(0xF2F2F2));
    return b;
}

}  // namespace

// Lists the pieces that need no text, as jobs that paint when they are run. Calling this draws
// nothing. The painters read constants and their own arguments and share no changing state, so no
// job depends on another having run first.
std::vector<ArtJob> InterfaceArtJobs() {
    std::vector<ArtJob> jobs;
    auto job = [&jobs](std::string name, std::function<Bitmap()> make, int border = 0, bool keepAspect = false) {
        // The painter is held by a shared pointer, so copies of a job refer to one painter.
        // Running the job replaces the whole bitmap it is given, and thus its size too.
        auto maker = std::make_shared<std::function<Bitmap()>>(std::move(make));
        jobs.push_back({std::move(name), 0, 0, border, keepAspect, [maker](Bitmap& out) { out = (*maker)(); }});
    };
    job("white", [] {
        Bitmap b(8, 8);
        b.RoundRect(0, 0, 8, 8, 0, kWhite);
        return b;
    });
    job("unknown", Unknown, 28);
    job("loading_bg", [] {  // stretched over the screen and tinted: lighter at the top
        Bitmap b(16, 128);
        b.RoundRect(0, 0, 16, 128, 0, Paint::Vertical(Hex(0xFFFFFF), Hex(0x8A8A8A), 0, 128));
        return b;
    });
    // The border of 47 is one less than the radius of the ends: two of them take 94 of the 96 rows
    // and leave a narrow middle. The bar's fill does the same with 23 at a height of 48.
    job("hud_pill", [] {  // fully round ends
        Bitmap b(192, 96);
        b.RoundRect(0, 0, 192, 96, 48, Paint::Vertical(kWhite, Hex(0xE2E2E2), 0, 96));
        b.RoundRect(10, 6, 172, 30, 15, WithAlpha(kWhite, 0.35f));
        return b;
    }, 47);
    // The shading runs the other way from the pill's, darker at the top, so the frame looks
    // hollow.
    job("bar_frame", [] {
        Bitmap b(128, 80);
        b.RoundRect(0, 0, 128, 80, 30, Paint::Vertical(Hex(0xDDDDDD), kWhite, 0, 80));
        b.RoundRectOutline(0, 0, 128, 80, 30, 4, Hex(0xB0B0B0));
        return b;
    }, 32);
    job("bar_fill", [] {
        Bitmap b(96, 48);
        b.RoundRect(0, 0, 96, 48, 24, Paint::Vertical(kWhite, Hex(0xD0D0D0), 0, 48));
        b.RoundRect(8, 5, 80, 14, 7, WithAlpha(kWhite, 0.6f));
        return b;
    }, 23);
    // The lower corners are the deepest: the body ends 12 pixels above the bitmap's edge and its
    // radius is 40, so they take up 52, within the border of 60. The panels with radius 28 need 40
    // and pass 44. A larger radius calls for a larger border.
    job("dialog", [] { return Panel(192, 192, 40, kWhite, Hex(0xE4E4E4), 0.45f); }, 60);
    job("panel_unlocked", [] { return Panel(192, 192, 28, Hex(0xFFF8EA), Hex(0xF1E2C4), 0.3f); }, 44);
    job("panel_locked", [] {
        // A light slate, so that the row's dark texts stay readable on a locked row too.
        Bitmap b = Panel(192, 192, 28, Hex(0xD5DAE1), Hex(0xC3C9D2), 0.3f);
        // Faint stripes at 45 degrees, 28 pixels apart. They begin at x = -112 so that the upper
        // left is striped too.
        for (int i = -4; i < 8; ++i) b.Line(i * 28.0f, 184, i * 28.0f + 176, 8, 6, Rgba{1, 1, 1, 0.04f});
        return b;
    }, 44);
    // A quest row running, and finished.
    job("quest_row", [] { return Panel(192, 192, 28, Hex(0xFFF8EA), Hex(0xF1E2C4), 0.3f); }, 44);
    job("quest_row_done", [] { return Panel(192, 192, 28, Hex(0xDDF5D8), Hex(0xB9E3B0), 0.3f); }, 44);
    // The leaderboard's rows: gold, silver and bronze for the first three, cream for the others,
    // a sky-blue panel for the player's own, and the frame that marks the player's row.
    job("leaderboard_gold", [] { return Panel(192, 192, 28, Hex(0xFFE27A), Hex(0xF2B632), 0.3f); }, 44);
    job("leaderboard_silver", [] { return Panel(192, 192, 28, Hex(0xF4F6F9), Hex(0xBCC4CF), 0.3f); }, 44);
    job("leaderboard_bronze", [] { return Panel(192, 192, 28, Hex(0xF7C9A0), Hex(0xCF8A52), 0.3f); }, 44);
    job("leaderboard_other", [] { return Panel(192, 192, 28, Hex(0xFFF8EA), Hex(0xF1E2C4), 0.3f); }, 44);
    job("leaderboard_player", [] { return Panel(192, 192, 28, Hex(0xD6ECFF), Hex(0x94C6F4), 0.3f); }, 44);
    // The faint fill lets the row beneath show through; the strong outline does the marking.
    job("leaderboard_glow", [] {
        Bitmap b(192, 192);
        b.RoundRect(4, 4, 184, 184, 34, WithAlpha(Hex(0x5FE0FF), 0.22f), 6);
        b.RoundRectOutline(6, 6, 180, 180, 32, 9, Hex(0x2FA8FF));
        return b;
    }, 48);
    // Pieces with a fixed shape, like this one, pass no border and ask for their aspect to be
    // kept; panels and long buttons do the reverse.
    job("alert_badge", [] { return AlertBadge(96); }, 0, true);
    job("button_buy", [] { return ButtonFace(160, 128, Hex(0xEDEDED)); }, 42);
    job("button_gold", [] { return ButtonFace(160, 128, Hex(0xF5B82E)); }, 42);
    job("button_gem", [] { return ButtonFace(160, 128, Hex(0x8A5CF0)); }, 42);
    job("button_ad", [] { return ButtonFace(160, 128, Hex(0x3FBF6A)); }, 42);
    // Made at the size of a shop row's buy button, where it stands for a machine not yet for sale.
    job("button_locked", [] {
        Bitmap b = ButtonFace(300, 150, Hex(0x8D96A3));
        const Bitmap lock = IconLock(100);
        // The lock is 100 pixels wide and centred on (150, 68). The raised face covers y 2 to 134,
        // so 68 is its middle, while the bitmap's own middle, 75, would look too low.
        b.Draw(lock, 150 - 50, 68 - 50);
        return b;
    }, 42);
    job("button_grey", [] { return ButtonFace(160, 128, Hex(0x8D96A3)); }, 42);
    job("button_green", [] { return ButtonFace(160, 128, Hex(0x4CC46E)); }, 42);
    job("button_blue", [] { return ButtonFace(160, 128, Hex(0x3D8BF0)); }, 42);
    job("button_red", [] { return ButtonFace(160, 128, Hex(0xE0524F)); }, 42);
    job("button_round", [] { return RoundButton(160, Hex(0xFFF8EA)); }, 0, true);
    job("button_close", [] { return CloseButton(112); }, 0, true);
    job("tab_on", [] { return Tab(true); }, 40);
    job("tab_off", [] { return Tab(false); }, 40);
    job("toggle_on", [] { return Toggle(true); }, 0, true);
    job("toggle_off", [] { return Toggle(false); }, 0, true);
    job("level_badge", [] { return Badge(128); }, 0, true);
    job("icon_gold", [] { return Coin(96); }, 0, true);
    job("icon_gem", [] { return Gem(96); }, 0, true);
    job("icon_speed", [] { return Bolt(96); }, 0, true);
    job("icon_discount", [] { return Tag(96); }, 0, true);
    job("icon_earnings", [] { return Earnings(96); }, 0, true);
    job("icon_present", [] { return Present(96, Hex(0xE0524F), Hex(0xFFD23F), false, false); }, 0, true);
    job("icon_gauge", [] { return Gauge(96); }, 0, true);
    job("icon_golden_present", [] { return Present(96, Hex(0xF2C230), kWhite, true, false); }, 0, true);
    job("icon_shop", [] { return IconShop(112); }, 0, true);
    job("icon_settings", [] { return IconSettings(112); }, 0, true);
    job("icon_trophy", [] { return IconTrophy(112); }, 0, true);
    job("icon_wheel", [] { return IconWheel(112); }, 0, true);
    job("icon_clock", [] { return IconClock(112); }, 0, true);
    job("icon_quest", [] { return IconQuest(112); }, 0, true);
    job("icon_video", [] { return IconVideo(112); }, 0, true);
    job("icon_star", [] { return IconStar(96); }, 0, true);
    job("icon_lock", [] { return IconLock(96); }, 0, true);
    job("icon_check", [] { return IconCheck(96); }, 0, true);
    job("present_normal", [] { return Present(160, Hex(0xE0524F), Hex(0xFFD23F), false, false); }, 0, true);
    // The timed gift: a blue box with a pink ribbon, told apart from a purchase's and a golden one.
    job("present_gift", [] { return Present(160, Hex(0x3D8BF0), Hex(0xFF8AC8), false, false); }, 0, true);
    job("present_golden", [] { return Present(160, Hex(0xF2C230), kWhite, true, false); }, 0, true);
    job("present_ad", [] { return Present(160, Hex(0x6C63E0), Hex(0x7CF0C8), false, true); }, 0, true);
    job("extra_gift", [] { return ExtraGift(128, 192); }, 0, true);
    job("extra_gift_burst", [] { return ExtraGiftBurst(192); }, 0, true);
    job("trash", [] { return Trash(144); }, 0, true);
    // One wheel for each sector count from 4 to 12, named by it. n is captured by value, because
    // the painter runs after the loop is over.
    for (int n = 4; n <= 12; ++n)
        job("spin_wheel_" + std::to_string(n), [n] { return SpinWheel(448, n); }, 0, true);
    job("spin_pointer", [] { return SpinPointer(96); }, 0, true);
    job("glow", [] { return Glow(96); }, 0, true);
    job("tutorial_hole", [] {  // the overlay's dark square with a round clear hole, as dark as its four sides
        Bitmap b(128, 128);
        // The same sign rule as in RoadCorner: the result is negative, and painted, beyond 62
        // pixels from the middle. At the centre it is 62 and stays clear; in a corner it is about
        // -28 and dark. The circle stops 2 pixels short of the sides, so the dark surround is
        // unbroken.
        b.Fill(0, 0, 128, 128, [](float px, float py) { return 62 - std::hypot(px - 64, py - 64); },
               Rgba{0, 0, 0, 0.7f}, 2);
        return b;
    });
    job("headlight", [] {  // a soft beam widening ahead of a truck, fading out
        Bitmap b(48, 96);
        Paint beam(Rgba{1, 1, 1, 0.95f});
        beam.c1 = Rgba{1, 1, 1, 0};
        beam.x0 = 2, beam.y0 = 0, beam.x1 = 46, beam.y1 = 0, beam.gradient = true;
        // The beam opens towards the right, from 36 pixels high at x = 3 to 84 at x = 45.
        b.Polygon({{3, 30}, {45, 6}, {45, 90}, {3, 66}}, beam, 5);
        return b;
    });
    job("particle_star", [] { return ParticleStar(48); }, 0, true);
    job("particle_coin", [] { return Coin(48); }, 0, true);
    job("particle_exp", [] { return Orb(48, Hex(0x5FE0FF)); }, 0, true);
    job("particle_dust", [] { return Puff(64, Hex(0xC8B89A)); }, 0, true);
    job("machine_dust", [] { return Puff(128, Hex(0xD9C7A3)); }, 0, true);
    job("exp_orb", [] { return Orb(96, Hex(0x4FD8FF)); }, 0, true);
    job("lightning", [] { return Lightning(180, 240); }, 0, true);
    job("parking_slot", [] {  // a painted bay on the ground
        Bitmap b(176, 176);
        b.RoundRect(8, 12, 160, 160, 26, Rgba{0, 0, 0, 0.16f}, 8);
        // Slightly see-through, so the ground's colour comes through the bay.
        b.RoundRect(8, 8, 160, 160, 24, Paint::Vertical(Hex(0x6B7585, 0.9f), Hex(0x4D5563, 0.92f), 8, 168));
        b.RoundRect(14, 14, 148, 40, 18, Rgba{1, 1, 1, 0.06f});
        b.RoundRectOutline(16, 16, 144, 144, 18, 4, Rgba{1, 1, 1, 0.55f});
        for (int i = 0; i < 4; ++i) b.Line(34.0f + i * 36, 150, 50.0f + i * 36, 150, 5, Rgba{1, 0.85f, 0.3f, 0.6f});
        return b;
    });
    // Has the same 176 x 176 size as the parking slot, so the two line up when placed at one spot
    // and scale.
    job("slot_highlight", [] {
        Bitmap b(176, 176);
        b.RoundRect(4, 4, 168, 168, 30, Rgba{1, 0.95f, 0.55f, 0.4f}, 12);
        b.RoundRectOutline(10, 10, 156, 156, 24, 7, Rgba{1, 0.96f, 0.6f, 1});
        return b;
    });
    job("road", Road);
    job("road_corner", RoadCorner);
    job("ad_clip", AdClip);
    job("ad_cloud", [] { return Puff(160, kWhite); }, 0, true);
    return jobs;
}

// Paints the discount bursts at once instead of listing jobs, since their labels need the text
// painter, which is used during the call and not kept. Without a working one the four differ just
// by colour.
std::vector<NamedArt> PaintInterfaceArt(const TextPainter& text) {
    std::vector<NamedArt> out;
    out.push_back({"discount_10", Starburst(128, Hex(0x3FBF6A), "-10%", text), 0, true});
    out.push_back({"discount_25", Starburst(128, Hex(0x3D8BF0), "-25%", text), 0, true});
    out.push_back({"discount_45", Starburst(128, Hex(0xF08A24), "-45%", text), 0, true});
    out.push_back({"discount_70", Starburst(128, Hex(0xE0403C), "-70%", text), 0, true});
    return out;
}

}  // namespace frontend
