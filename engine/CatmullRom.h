// Uniform Catmull-Rom splines: smooth curves that pass through every control point.
#pragma once
#include <cstddef>

#include "engine/Math.h"

namespace engine {

// The point at t in [0, 1] on the segment from p1 to p2, shaped by the neighbours p0 and p3.
// Exactly p1 at t = 0 and exactly p2 at t = 1.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

// The spline through count points: t in [0, 1] spans all segments, evenly by parameter (not by
// length). Open splines mirror the end points to shape the first and last segments; closed ones
// also run from the last point back to the first.
Vec3 CatmullRomPoint(const Vec3* points, size_t count, bool closed, float t);

// The derivative with respect to t of CatmullRom(p0, p1, p2, p3, t).
Vec3 CatmullRomTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

// The point at u in [0, 1] along one segment of the spline through count points.
Vec3 CatmullRomSegmentPoint(const Vec3* points, size_t count, bool closed, size_t segment,
                            float u);

// The four points shaping one segment (count >= 2), for a caller that samples the segment at many
// u: At(u) is CatmullRomSegmentPoint(points, count, closed, segment, u).
struct CatmullRomQuad {
    Vec3 p0, p1, p2, p3;
    Vec3 At(float u) const { return CatmullRom(p0, p1, p2, p3, u); }
};
CatmullRomQuad CatmullRomSegmentQuad(const Vec3* points, size_t count, bool closed, size_t segment);

// The derivative with respect to u of CatmullRomSegmentPoint.
Vec3 CatmullRomSegmentTangent(const Vec3* points, size_t count, bool closed, size_t segment,
                              float u);

// Segments of a spline through count points.
inline size_t CatmullRomSegments(size_t count, bool closed) {
    if (count < 2) return 0;
    return closed ? count : count - 1;
}

}  // namespace engine
