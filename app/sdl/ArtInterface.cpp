// Interface pieces. Panels, pills, bars and the buy button are painted in white and light grey
// so that the layout's colour tints them; named buttons and icons carry their own colours.
#include <cmath>

#include "app/sdl/SpriteArt.h"

namespace frontend {
namespace {

const Rgba kWhite = {1, 1, 1, 1};
const Rgba kInk = Hex(0x1E2A38);

Bitmap Panel(int w, int h, float r, Rgba top, Rgba bottom, float shadow) {
    Bitmap b(w, h);
    const float m = shadow > 0 ? 8 : 1;
    if (shadow > 0) b.Shadow(m, m + 4, w - 2 * m, h - 2 * m - 2, r, 10, shadow);
    b.RoundRect(m, m, w - 2 * m, h - 2 * m - 4, r, Paint::Vertical(top, bottom, m, h - m));
    b.RoundRectOutline(m, m, w - 2 * m, h - 2 * m - 4, r, 3, WithAlpha(Shade(bottom, 0.75f), 0.7f));
    return b;
}

// A raised button: face, darker lip below, a gloss on top.
Bitmap ButtonFace(int w, int h, Rgba face) {
    Bitmap b(w, h);
    const float r = 30, lip = 10;
    b.Shadow(4, 8, w - 8, h - 10, r, 8, 0.35f);
    b.RoundRect(4, lip + 2, w - 8, h - lip - 8, r, Shade(face, 0.68f));
    b.RoundRect(4, 2, w - 8, h - lip - 8, r, Paint::Vertical(Shade(face, 1.18f), Shade(face, 0.92f), 2, h - lip));
    b.RoundRect(14, 8, w - 28, (h - lip) * 0.32f, r * 0.6f, WithAlpha(kWhite, 0.28f));
    return b;
}

Bitmap Coin(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f, r = s * 0.42f;
    b.Circle(c, c + 3, r, Rgba{0, 0, 0, 0.3f}, 4);
    b.Circle(c, c, r, Paint::Vertical(Hex(0xFFE27A), Hex(0xE0A11B), c - r, c + r));
    b.Ring(c, c, r, 4, Hex(0xB87A12));
    b.Ring(c, c, r * 0.72f, 3, WithAlpha(Hex(0xC98A14), 0.9f));
    b.Polygon({{c - r * 0.1f, c - r * 0.45f}, {c + r * 0.1f, c - r * 0.45f}, {c + r * 0.1f, c + r * 0.45f}, {c - r * 0.1f, c + r * 0.45f}},
              Hex(0xC98A14));
    b.Circle(c - r * 0.45f, c - r * 0.45f, r * 0.14f, WithAlpha(kWhite, 0.8f));
    return b;
}

Bitmap Gem(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f, r = s * 0.4f;
    const Pt top{c, c - r * 0.7f}, l{c - r, c - r * 0.2f}, rr{c + r, c - r * 0.2f}, bot{c, c + r};
    const Pt tl{c - r * 0.5f, c - r * 0.7f}, tr{c + r * 0.5f, c - r * 0.7f};
    b.Polygon({tl, tr, rr, bot, l}, Hex(0x1B7FB8));
    b.Polygon({{tl.x + 3, tl.y + 3}, {tr.x - 3, tr.y + 3}, {rr.x - 4, rr.y}, {bot.x, bot.y - 5}, {l.x + 4, l.y}},
              Paint::Vertical(Hex(0xB8F4FF), Hex(0x3DB8F0), tl.y, bot.y));
    b.Polygon({{l.x + 4, l.y}, {rr.x - 4, rr.y}, {bot.x, bot.y - 5}}, WithAlpha(Hex(0x2A9AD8), 0.7f));
    b.Polygon({tl, top, {c - r * 0.1f, l.y}, {l.x + 6, l.y}}, WithAlpha(kWhite, 0.45f));
    return b;
}

Bitmap Present(int s, Rgba box, Rgba ribbon, bool sparkle, bool play) {
    Bitmap b(s, s);
    const float x = s * 0.16f, y = s * 0.38f, w = s * 0.68f, h = s * 0.5f;
    b.Ellipse(s * 0.5f, y + h + 2, w * 0.55f, s * 0.05f, Rgba{0, 0, 0, 0.3f}, 5);
    if (sparkle) b.Circle(s * 0.5f, s * 0.55f, s * 0.48f, WithAlpha(Hex(0xFFF1A8), 0.45f), s * 0.3f);
    b.RoundRect(x, y, w, h, 8, Paint::Vertical(Shade(box, 1.15f), Shade(box, 0.75f), y, y + h));
    b.RoundRect(x - 5, y - s * 0.1f, w + 10, s * 0.14f, 8, Paint::Vertical(Shade(box, 1.3f), box, y - s * 0.1f, y + 4));
    b.RoundRect(s * 0.5f - s * 0.07f, y - s * 0.1f, s * 0.14f, h + s * 0.1f, 2, ribbon);
    b.Ellipse(s * 0.38f, y - s * 0.14f, s * 0.12f, s * 0.07f, ribbon);
    b.Ellipse(s * 0.62f, y - s * 0.14f, s * 0.12f, s * 0.07f, ribbon);
    b.Circle(s * 0.5f, y - s * 0.12f, s * 0.05f, Shade(ribbon, 0.8f));
    if (play) {
        b.Circle(s * 0.5f, y + h * 0.55f, s * 0.15f, WithAlpha(kWhite, 0.95f));
        b.Polygon({{s * 0.46f, y + h * 0.55f - s * 0.08f}, {s * 0.46f, y + h * 0.55f + s * 0.08f}, {s * 0.58f, y + h * 0.55f}},
                  Shade(box, 0.8f));
    }
    if (sparkle)
        for (int i = 0; i < 3; ++i) {
            const float sx = s * (0.2f + 0.3f * i), sy = s * (0.18f + 0.1f * (i % 2)), r = s * 0.05f;
            b.Polygon({{sx, sy - r * 2}, {sx + r * 0.5f, sy}, {sx, sy + r * 2}, {sx - r * 0.5f, sy}}, kWhite);
            b.Polygon({{sx - r * 2, sy}, {sx, sy - r * 0.5f}, {sx + r * 2, sy}, {sx, sy + r * 0.5f}}, kWhite);
        }
    return b;
}

Bitmap Starburst(int s, Rgba c, const std::string& label, const TextPainter& text) {
    Bitmap b(s, s);
    const float cx = s * 0.5f, cy = s * 0.5f, R = s * 0.46f, r = s * 0.38f;
    const int n = 14;
    b.Circle(cx, cy + 3, r, Rgba{0, 0, 0, 0.3f}, 6);
    for (int i = 0; i < n; ++i) {
        const float a = i * 6.2832f / n, a0 = a - 3.1416f / n, a1 = a + 3.1416f / n;
        b.Polygon({{cx, cy}, {cx + r * std::cos(a0), cy + r * std::sin(a0)}, {cx + R * std::cos(a), cy + R * std::sin(a)},
                   {cx + r * std::cos(a1), cy + r * std::sin(a1)}},
                  Shade(c, 0.9f));
    }
    b.Circle(cx, cy, r, Paint::Vertical(Shade(c, 1.25f), Shade(c, 0.85f), cy - r, cy + r));
    b.Ring(cx, cy, r * 0.86f, 2.5f, WithAlpha(kWhite, 0.6f));
    Bitmap t(1, 1);
    if (text && text(label, static_cast<int>(s * 0.3f), t)) {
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
    b.Polygon({{s * 0.56f, s * 0.14f}, {s * 0.3f, s * 0.56f}, {s * 0.48f, s * 0.56f}}, Hex(0xFFE45C));
    b.Polygon({{s * 0.48f, s * 0.5f}, {s * 0.68f, s * 0.46f}, {s * 0.42f, s * 0.88f}}, Hex(0xFFE45C));
    b.Polygon({{s * 0.56f, s * 0.14f}, {s * 0.48f, s * 0.56f}, {s * 0.68f, s * 0.46f}}, Hex(0xFFE45C));
    return b;
}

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
    for (int i = 0; i < 3; ++i) {
        const float y = s * (0.72f - 0.14f * i);
        b.Ellipse(s * 0.4f, y, s * 0.28f, s * 0.1f, Paint::Vertical(Hex(0xFFE27A), Hex(0xD09418), y - s * 0.1f, y + s * 0.1f));
        b.Ellipse(s * 0.4f, y - 2, s * 0.24f, s * 0.07f, WithAlpha(Hex(0xFFF0B0), 0.7f));
    }
    b.Polygon({{s * 0.72f, s * 0.12f}, {s * 0.92f, s * 0.4f}, {s * 0.52f, s * 0.4f}}, Hex(0x3FCF6A));
    b.RoundRect(s * 0.66f, s * 0.38f, s * 0.12f, s * 0.4f, 2, Hex(0x3FCF6A));
    return b;
}

Bitmap Trash(int s) {
    Bitmap b(s, s);
    const float x = s * 0.24f, w = s * 0.52f, y = s * 0.3f, h = s * 0.58f;
    b.Ellipse(s * 0.5f, y + h, w * 0.6f, s * 0.05f, Rgba{0, 0, 0, 0.3f}, 5);
    b.Polygon({{x, y}, {x + w, y}, {x + w * 0.9f, y + h}, {x + w * 0.1f, y + h}},
              Paint::Vertical(Hex(0xF07A6A), Hex(0xC23B2E), y, y + h));
    for (int i = 1; i <= 3; ++i) b.Line(x + w * i / 4, y + 8, x + w * i / 4, y + h - 8, 3, WithAlpha(Hex(0x8E2A20), 0.8f));
    b.RoundRect(x - 6, y - s * 0.1f, w + 12, s * 0.1f, 4, Hex(0xD94A3C));
    b.RoundRect(s * 0.42f, y - s * 0.17f, s * 0.16f, s * 0.08f, 3, Hex(0xB03428));
    return b;
}

Bitmap Badge(int s) {
    Bitmap b(s, s);
    const float c = s * 0.5f;
    b.Circle(c, c + 4, s * 0.45f, Rgba{0, 0, 0, 0.3f}, 6);
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const float a = i * 6.2832f / n;
        b.Circle(c + s * 0.36f * std::cos(a), c + s * 0.36f * std::sin(a), s * 0.1f, Hex(0xD8D8D8));
    }
    b.Circle(c, c, s * 0.4f, Hex(0xD8D8D8));
    b.Circle(c, c, s * 0.33f, Paint::Vertical(kWhite, Hex(0xE6E6E6), c - s * 0.33f, c + s * 0.33f));
    b.Ring(c, c, s * 0.33f, 3, Hex(0xBDBDBD));
    return b;
}

}  // namespace

std::vector<NamedArt> PaintInterfaceArt(const TextPainter& text) {
    std::vector<NamedArt> out;
    auto add = [&out](std::string name, Bitmap b, int border = 0) { out.push_back({std::move(name), std::move(b), border}); };

    Bitmap white(8, 8);
    white.RoundRect(0, 0, 8, 8, 0, kWhite);
    add("white", white);
    add("dim", white);

    {  // hud pill: fully round ends
        Bitmap b(192, 96);
        b.RoundRect(0, 0, 192, 96, 48, Paint::Vertical(kWhite, Hex(0xE2E2E2), 0, 96));
        b.RoundRect(10, 6, 172, 30, 15, WithAlpha(kWhite, 0.35f));
        add("hud_pill", b, 47);
    }
    {
        Bitmap b(128, 80);
        b.RoundRect(0, 0, 128, 80, 30, Paint::Vertical(Hex(0xDDDDDD), kWhite, 0, 80));
        b.RoundRectOutline(0, 0, 128, 80, 30, 4, Hex(0xB0B0B0));
        add("bar_frame", b, 32);
    }
    {
        Bitmap b(96, 48);
        b.RoundRect(0, 0, 96, 48, 24, Paint::Vertical(kWhite, Hex(0xD0D0D0), 0, 48));
        b.RoundRect(8, 5, 80, 14, 7, WithAlpha(kWhite, 0.6f));
        add("bar_fill", b, 23);
    }
    add("dialog", Panel(192, 192, 40, kWhite, Hex(0xE4E4E4), 0.45f), 60);
    add("panel_unlocked", Panel(192, 192, 28, Hex(0xFFF8EA), Hex(0xF1E2C4), 0.3f), 44);
    {
        Bitmap b = Panel(192, 192, 28, Hex(0x56606E), Hex(0x3C4450), 0.3f);
        for (int i = -4; i < 8; ++i) b.Line(i * 28.0f, 184, i * 28.0f + 176, 8, 6, Rgba{1, 1, 1, 0.04f});
        add("panel_locked", b, 44);
    }
    add("button_buy", ButtonFace(160, 128, Hex(0xEDEDED)), 42);
    add("button_gold", ButtonFace(160, 128, Hex(0xF5B82E)), 42);
    add("button_gem", ButtonFace(160, 128, Hex(0x8A5CF0)), 42);
    add("button_ad", ButtonFace(160, 128, Hex(0x3FBF6A)), 42);
    add("button_locked", ButtonFace(160, 128, Hex(0x8D96A3)), 42);
    add("level_badge", Badge(128));
    add("icon_gold", Coin(96));
    add("icon_gem", Gem(96));
    add("icon_speed", Bolt(96));
    add("icon_discount", Tag(96));
    add("icon_earnings", Earnings(96));
    add("icon_present", Present(96, Hex(0xE0524F), Hex(0xFFD23F), false, false));
    add("present_normal", Present(128, Hex(0xE0524F), Hex(0xFFD23F), false, false));
    add("present_golden", Present(128, Hex(0xF2C230), kWhite, true, false));
    add("present_ad", Present(128, Hex(0x6C63E0), Hex(0x7CF0C8), false, true));
    add("trash", Trash(128));
    add("discount_10", Starburst(128, Hex(0x3FBF6A), "-10%", text));
    add("discount_25", Starburst(128, Hex(0x3D8BF0), "-25%", text));
    add("discount_45", Starburst(128, Hex(0xF08A24), "-45%", text));
    add("discount_70", Starburst(128, Hex(0xE0403C), "-70%", text));
    {  // parking slot: a painted bay on the ground
        Bitmap b(160, 160);
        b.RoundRect(8, 10, 144, 144, 24, Rgba{0, 0, 0, 0.12f}, 6);
        b.RoundRect(8, 8, 144, 144, 22, Paint::Vertical(Hex(0x6B7585, 0.85f), Hex(0x4D5563, 0.9f), 8, 152));
        b.RoundRectOutline(14, 14, 132, 132, 18, 3, Rgba{1, 1, 1, 0.5f});
        for (int i = 0; i < 4; ++i) b.Line(30.0f + i * 34, 138, 46.0f + i * 34, 138, 4, Rgba{1, 0.85f, 0.3f, 0.55f});
        add("parking_slot", b);
    }
    {
        Bitmap b(160, 160);
        b.RoundRect(4, 4, 152, 152, 28, Rgba{1, 0.95f, 0.6f, 0.45f}, 10);
        b.RoundRectOutline(8, 8, 144, 144, 24, 6, Rgba{1, 0.96f, 0.7f, 1});
        add("slot_highlight", b);
    }
    {  // road: asphalt with kerbs and a dashed centre line, running left to right
        Bitmap b(256, 96);
        b.RoundRect(0, 0, 256, 96, 0, Paint::Vertical(Hex(0x4A505A), Hex(0x3C414A), 0, 96));
        b.RoundRect(0, 0, 256, 8, 0, Hex(0xD8D2C4));
        b.RoundRect(0, 88, 256, 8, 0, Hex(0xD8D2C4));
        for (int i = 0; i < 4; ++i) b.RoundRect(8.0f + i * 64, 45, 40, 6, 3, Hex(0xF2D65A));
        add("road", b);
    }
    return out;
}

}  // namespace frontend
