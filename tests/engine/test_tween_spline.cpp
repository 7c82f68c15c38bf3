/*
 * Pins the spline down by its results: it meets its control points, has matching slopes on both
 * sides of a joint and runs evenly along even collinear points. One parameter from 0 to 1 covers
 * the whole path, each segment taking an equal share, and a closed path has one segment more than
 * an open one. The four-point form of a segment must equal the indexed form exactly, not just
 * nearly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/CatmullRom.h"

using engine::CatmullRom;
using engine::CatmullRomPoint;
using engine::CatmullRomSegments;
using engine::Vec3;

namespace {

const std::vector<Vec3> kPoints = {{0, 0, 0}, {4, 1, 0}, {5, 6, 0}, {-1, 7, 2}, {-3, 2, 0}};

}  // namespace

TEST(CatmullRom, PassesThroughEveryControlPoint) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        size_t segments = CatmullRomSegments(kPoints.size(), closed);
        ASSERT_EQ(segments, closed ? kPoints.size() : kPoints.size() - 1);
        // t = 1 is checked too: an open path ends on point 4, while a closed one reaches i = 5,
        // and 5 % 5 = 0 wraps to the first point.
        for (size_t i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            Vec3 p = CatmullRomPoint(kPoints.data(), kPoints.size(), closed, t);
            Vec3 want = kPoints[i % kPoints.size()];
            EXPECT_NEAR(p.x, want.x, 1e-4f) << "point " << i;
            EXPECT_NEAR(p.y, want.y, 1e-4f) << "point " << i;
            EXPECT_NEAR(p.z, want.z, 1e-4f) << "point " << i;
        }
    }
}

TEST(CatmullRom, ASegmentsQuadGivesItsPointsExactly) {
    // The road samples each segment from its four points; its polyline must be the spline's own.
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const Vec3* points = kPoints.data();
        const size_t n = kPoints.size();
        for (size_t s = 0; s < CatmullRomSegments(n, closed); ++s) {
            const engine::CatmullRomQuad quad = engine::CatmullRomSegmentQuad(points, n, closed, s);
            for (float u : {0.0f, 0.1f, 0.35f, 0.9f, 1.0f}) {
                const Vec3 want = engine::CatmullRomSegmentPoint(points, n, closed, s, u);
                const Vec3 got = quad.At(u);
                EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z) << s << ", " << u;
            }
        }
    }
}

TEST(CatmullRom, SegmentIsSmoothAcrossControlPoints) {
    // The tangent at p1 is (p2 - p0) / 2 on both sides of the joint: compare one-sided slopes.
    Vec3 p0{0, 0, 0}, p1{2, 3, 0}, p2{5, 1, 0}, p3{7, 4, 0};
    Vec3 pm{-2, 1, 0};
    const float h = 1e-3f;
    // The tangent is (2.5, 0.5). A one-sided slope is off by about h / 2 times the second
    // derivative, at worst 0.0075 in y here, so 0.02 leaves room.
    Vec3 after = (CatmullRom(p0, p1, p2, p3, h) - p1) * (1 / h);
    Vec3 before = (p1 - CatmullRom(pm, p0, p1, p2, 1 - h)) * (1 / h);
    Vec3 tangent = (p2 - p0) * 0.5f;
    EXPECT_NEAR(after.x, tangent.x, 0.02f);
    EXPECT_NEAR(after.y, tangent.y, 0.02f);
    EXPECT_NEAR(before.x, tangent.x, 0.02f);
    EXPECT_NEAR(before.y, tangent.y, 0.02f);
}

TEST(CatmullRom, EvenlySpacedCollinearPointsGiveAStraightEvenLine) {
    std::vector<Vec3> line = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    for (int i = 0; i <= 8; ++i) {
        float t = static_cast<float>(i) / 8.0f;
        // i = 2 is halfway along the first segment and must give x = 5; repeating the end point as
        // its own neighbour would give (90 - 20) / 16 = 4.375.
        Vec3 p = CatmullRomPoint(line.data(), line.size(), false, t);
        EXPECT_NEAR(p.x, 20 * t, 1e-4f);
        EXPECT_NEAR(p.y, 0, 1e-6f);
    }
}
