/*
 * Evaluates the spline one cubic segment at a time. A parameter over the whole curve is turned
 * into a segment and a position in it, SegmentPoints gathers the four points that shape it, and
 * the cubic or its derivative is computed from those.
 */
#include "engine/CatmullRom.h"

#include <algorithm>

namespace engine {

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    // Returning the control points themselves keeps rounding out of the joints, and holds t
    // outside the range at the ends.
    if (t <= 0) return p1;
    if (t >= 1) return p2;
    float t2 = t * t, t3 = t2 * t;
    Vec3 a = p1 * 2;
    Vec3 b = p2 - p0;
    Vec3 c = p0 * 2 - p1 * 5 + p2 * 4 - p3;
    Vec3 d = p1 * 3 - p0 - p2 * 3 + p3;
    return (a + b * t + c * t2 + d * t3) * 0.5f;
}

Vec3 CatmullRomTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Vec3 b = p2 - p0;
    Vec3 c = p0 * 2 - p1 * 5 + p2 * 4 - p3;
    Vec3 d = p1 * 3 - p0 - p2 * 3 + p3;
    return (b + c * (2 * t) + d * (3 * t * t)) * 0.5f;
}

namespace {

// The four points shaping a segment; open ends are mirrored.
CatmullRomQuad SegmentPoints(const Vec3* points, size_t count, bool closed, size_t segment) {
    auto at = [&](long i) -> Vec3 {
        long n = static_cast<long>(count);
        // The remainder of a negative number is negative, hence the second step: with n = 4, i =
        // -1 gives 3, the last point.
        if (closed) return points[((i % n) + n) % n];
        // Mirroring reads a second point, so count must be at least 2 here.
        if (i < 0) return points[0] * 2 - points[1];
        if (i >= n) return points[n - 1] * 2 - points[n - 2];
        return points[i];
    };
    long i = static_cast<long>(segment);
    return {at(i - 1), at(i), at(i + 1), at(i + 2)};
}

}  // namespace

Vec3 CatmullRomSegmentPoint(const Vec3* points, size_t count, bool closed, size_t segment,
                            float u) {
    if (count == 0) return {};
    if (count == 1) return points[0];
    return SegmentPoints(points, count, closed, segment).At(u);
}

CatmullRomQuad CatmullRomSegmentQuad(const Vec3* points, size_t count, bool closed, size_t segment) {
    return SegmentPoints(points, count, closed, segment);
}

Vec3 CatmullRomSegmentTangent(const Vec3* points, size_t count, bool closed, size_t segment,
                              float u) {
    if (count < 2) return {};
    const CatmullRomQuad q = SegmentPoints(points, count, closed, segment);
    return CatmullRomTangent(q.p0, q.p1, q.p2, q.p3, u);
}

Vec3 CatmullRomPoint(const Vec3* points, size_t count, bool closed, float t) {
    if (count == 0) return {};
    if (count == 1) return points[0];
    size_t segments = CatmullRomSegments(count, closed);
    float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    // At t = 1, s equals segments, so the last segment is used with u = 1. Four open points at t =
    // 0.5 give s = 1.5: segment 1, u = 0.5.
    size_t seg = std::min(static_cast<size_t>(s), segments - 1);
    return CatmullRomSegmentPoint(points, count, closed, seg, s - static_cast<float>(seg));
}

}  // namespace engine
