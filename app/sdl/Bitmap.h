// A small RGBA painter for making the game's art at start-up: shapes are given as signed
// distance functions (negative inside, in pixels), so every edge comes out anti-aliased and
// soft shadows are the same shapes with a wide feather.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace frontend {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

Rgba Hex(uint32_t rgb, float a = 1);
Rgba Shade(Rgba c, float f);           // multiplies rgb (f > 1 lightens towards white)
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);

// Solid colour or a linear gradient between two points.
struct Paint {
    Rgba c0, c1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 1;
    bool gradient = false;
    Paint(Rgba c) : c0(c), c1(c) {}  // NOLINT: a colour is a paint
    static Paint Vertical(Rgba top, Rgba bottom, float yTop, float yBottom) {
        Paint p(top);
        p.c1 = bottom, p.x0 = 0, p.y0 = yTop, p.x1 = 0, p.y1 = yBottom, p.gradient = true;
        return p;
    }
    Rgba At(float x, float y) const {
        if (!gradient) return c0;
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        return Mix(c0, c1, std::clamp(t, 0.0f, 1.0f));
    }
};

// Signed distances.
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }  // no overflow care needed here
inline float SdCircle(float px, float py, float cx, float cy, float r) {
    return Len(px - cx, py - cy) - r;
}
inline float SdRoundRect(float px, float py, float x, float y, float w, float h, float r) {
    r = std::min({r, w * 0.5f, h * 0.5f});
    const float hx = w * 0.5f - r, hy = h * 0.5f - r;
    const float qx = std::abs(px - (x + w * 0.5f)) - hx, qy = std::abs(py - (y + h * 0.5f)) - hy;
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    const float nx = (px - cx) / rx, ny = (py - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
}
inline float SdSegment(float px, float py, float ax, float ay, float bx, float by, float width) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return Len(px - (ax + t * dx), py - (ay + t * dy)) - width * 0.5f;
}

struct Pt {
    float x, y;
};

class Bitmap {
public:
    Bitmap(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}  // clear
    // A clear w x h picture, keeping the memory when it is big enough already.
    void Reset(int w, int h) {
        w_ = w, h_ = h;
        px_.assign(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0});
    }
    int width() const { return w_; }
    int height() const { return h_; }

    // Composites paint over the pixels where sd(x, y) < 0, within the box x0..x1, y0..y1.
    // feather widens the soft edge (1 = a plain anti-aliased edge).
    template <class Sd>
    void Fill(float x0, float y0, float x1, float y1, Sd sd, const Paint& paint, float feather = 1) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - feather)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - feather)));
        const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1 + feather)) + 1);
        const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1 + feather)) + 1);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float d = sd(fx, fy);
                const float cov = std::clamp(0.5f - d / feather, 0.0f, 1.0f);
                if (cov <= 0) continue;
                Rgba c = paint.At(fx, fy);
                c.a *= cov;
                Over(x, y, c);
            }
    }

    void RoundRect(float x, float y, float w, float h, float r, const Paint& p, float feather = 1) {
        Fill(x, y, x + w, y + h, [=](float px, float py) { return SdRoundRect(px, py, x, y, w, h, r); }, p,
             feather);
    }
    void RoundRectOutline(float x, float y, float w, float h, float r, float t, const Paint& p) {
        Fill(x, y, x + w, y + h,
             [=](float px, float py) { return std::abs(SdRoundRect(px, py, x, y, w, h, r) + t * 0.5f) - t * 0.5f; },
             p);
    }
    void Circle(float cx, float cy, float r, const Paint& p, float feather = 1) {
        Fill(cx - r, cy - r, cx + r, cy + r, [=](float px, float py) { return SdCircle(px, py, cx, cy, r); }, p,
             feather);
    }
    void Ring(float cx, float cy, float r, float t, const Paint& p) {
        Fill(cx - r, cy - r, cx + r, cy + r,
             [=](float px, float py) { return std::abs(SdCircle(px, py, cx, cy, r - t * 0.5f)) - t * 0.5f; }, p);
    }
    void Ellipse(float cx, float cy, float rx, float ry, const Paint& p, float feather = 1) {
        Fill(cx - rx, cy - ry, cx + rx, cy + ry,
             [=](float px, float py) { return SdEllipse(px, py, cx, cy, rx, ry); }, p, feather);
    }
    void Line(float ax, float ay, float bx, float by, float width, const Paint& p) {
        Fill(std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width,
             std::max(ay, by) + width,
             [=](float px, float py) { return SdSegment(px, py, ax, ay, bx, by, width); }, p);
    }
    // A convex polygon, points in either winding.
    void Polygon(const std::vector<Pt>& pts, const Paint& p, float feather = 1);
    // A soft drop shadow of a rounded rect.
    void Shadow(float x, float y, float w, float h, float r, float blur, float alpha) {
        RoundRect(x, y, w, h, r, Rgba{0, 0, 0, alpha}, blur);
    }

    // Every pixel's colour replaced by c, keeping its coverage (silhouettes).
    void Silhouette(Rgba c);
    // Adds another bitmap on top at (dx, dy).
    void Draw(const Bitmap& src, int dx, int dy);
    // Straight-alpha 8-bit RGBA, row by row.
    void ToRgba8(uint8_t* out, int pitch) const;
    const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    void Set(int x, int y, Rgba c) { px_[static_cast<size_t>(y) * w_ + x] = c; }
    void Over(int x, int y, Rgba c);

private:
    int w_, h_;
    std::vector<Rgba> px_;  // straight alpha
};

}  // namespace frontend
