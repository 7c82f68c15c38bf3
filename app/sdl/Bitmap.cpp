/*
 * Does the colour arithmetic and compositing behind the painter. Polygon, like the header's other
 * shapes, goes through Fill, which turns a signed distance at each pixel centre into coverage and
 * hands the colour to Over; Draw lays a whole bitmap down through Over too. Pixels stay
 * straight-alpha floats until ToRgba8 rounds them to bytes, so stacked layers lose nothing to
 * 8-bit steps.
 */
#include "app/sdl/Bitmap.h"

namespace frontend {

Rgba Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Above 1, f - 1 is the share of the way to white: 1.2 takes 0.5 to 0.6, and 2 or more gives
// white. Alpha is kept.
Rgba Shade(Rgba c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    const float t = std::min(f - 1, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// x and y must lie inside the picture: nothing is checked here, so Fill and Draw clip first.
void Bitmap::Over(int x, int y, Rgba s) {
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    if (s.a >= 1 || d.a <= 0) {  // covers it, or nothing under it
        d = s;
        return;
    }
    const float a = s.a + d.a * (1 - s.a);
    if (a <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    // k is how much of the old colour still shows. With both alphas 0.5, a is 0.75 and k is 0.25,
    // so the new colour weighs two thirds; dividing by a returns to straight alpha.
    const float k = d.a * (1 - s.a);
    d = {(s.r * s.a + d.r * k) / a, (s.g * s.a + d.g * k) / a, (s.b * s.a + d.b * k) / a, a};
}

void Bitmap::Polygon(const std::vector<Pt>& pts, const Paint& p, float feather) {
    if (pts.size() < 3) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt& a = pts[i];
        const Pt& b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
    }
    // The sign of the shoelace sum gives the winding, and turns the normals outwards for either
    // order of points.
    const float sign = area > 0 ? 1.0f : -1.0f;
    // Outward edge normals, so the distance is the largest over the edges' half-planes.
    struct Edge {
        float nx, ny, c;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt& a = pts[i];
        const Pt& b = pts[(i + 1) % pts.size()];
        float nx = (b.y - a.y) * sign, ny = -(b.x - a.x) * sign;
        const float len = Len(nx, ny);
        // A repeated point makes an edge without length, which would divide by zero.
        if (len <= 0) continue;
        nx /= len, ny /= len;
        edges.push_back({nx, ny, -(nx * a.x + ny * a.y)});
    }
    Fill(minX, minY, maxX, maxY,
         [&](float x, float y) {
             float d = -1e9f;
             for (const Edge& e : edges) d = std::max(d, e.nx * x + e.ny * y + e.c);
             return d;
         },
         p, feather);
}

void Bitmap::Silhouette(Rgba c) {
    for (Rgba& p : px_) p = {c.r, c.g, c.b, p.a * c.a};
}

void Bitmap::Draw(const Bitmap& src, int dx, int dy) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            const Rgba& s = src.At(x, y);
            if (s.a > 0) Over(tx, ty, s);
        }
}

void Bitmap::ToRgba8(uint8_t* out, int pitch) const {
    // Clamps first, then rounds to nearest: 0.5 becomes 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < h_; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w_; ++x) {
            const Rgba& p = At(x, y);
            row[x * 4 + 0] = q(p.r);
            row[x * 4 + 1] = q(p.g);
            row[x * 4 + 2] = q(p.b);
            row[x * 4 + 3] = q(p.a);
        }
    }
}

}  // namespace frontend
