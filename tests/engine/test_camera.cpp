/*
 * Checks the camera's mapping between world units, with y going up, and screen pixels, with y
 * going down from the top left. Fixed cases pin the scale and the corners, then round trips over
 * several screens show that the two directions undo each other. The last test covers a view of no
 * height, where there is no scale to divide by.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"

using namespace engine;

namespace {

// Both axes are checked within a thousandth, which leaves room for float rounding.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST(Camera, DefaultViewIsSixteenUnitsHighOnAPortraitScreen) {
    const Camera cam;
    // 1920 pixels over 16 units is 120 a unit, and 1080 / 120 gives the 9 units across.
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 120);
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
    ExpectNear(cam.ViewSize(), {9, 16}, "view size");
}

struct CornerCase {
    const char* what;
    Vec2 world;
    Vec2 screen;
};

TEST(Camera, CornersAndCentreOfTheView) {
    Camera cam;
    cam.position = {2, -3};
    cam.orthographicSize = 5;  // 10 units high, 5.625 across; 192 pixels a unit
    // Half the height times the aspect: 5 * 0.5625 = 2.8125, so the left edge lies at 2 - 2.8125 =
    // -0.8125.
    const float hw = 5 * 1080.0f / 1920.0f;
    const CornerCase cases[] = {
        {"centre", {2, -3}, {540, 960}},
        {"top left", {2 - hw, 2}, {0, 0}},
        {"top right", {2 + hw, 2}, {1080, 0}},
        {"bottom left", {2 - hw, -8}, {0, 1920}},
        {"bottom right", {2 + hw, -8}, {1080, 1920}},
        {"one unit up is 192 pixels higher", {2, -2}, {540, 768}},
    };
    for (const CornerCase& c : cases) {
        // The depth of 4 must not move the point on screen, and it doesn't come back: the way back
        // gives z = 0.
        ExpectNear(cam.WorldToScreen(Vec3(c.world.x, c.world.y, 4)), c.screen, c.what);
        const Vec3 back = cam.ScreenToWorld(c.screen);
        ExpectNear(back.xy(), c.world, c.what);
        EXPECT_EQ(back.z, 0) << c.what;
    }
}

TEST(Camera, RoundTripsOnAnyScreen) {
    const Vec2 screens[] = {{1080, 1920}, {720, 1600}, {1920, 1080}};
    const Vec2 points[] = {{0, 0}, {3.25f, -7.5f}, {-100, 42}, {0.001f, 0.002f}};
    for (Vec2 size : screens) {
        Camera cam;
        cam.screenSize = size;
        cam.position = {-1.5f, 4};
        cam.orthographicSize = 6.5f;
        // Square pixels: a unit square is as wide as it is high on screen.
        const Vec2 a = cam.WorldToScreen({0, 0}), b = cam.WorldToScreen({1, 1});
        // The y difference is taken the other way round because screen y falls as world y rises.
        EXPECT_NEAR(b.x - a.x, a.y - b.y, 1e-3f);
        for (Vec2 p : points) {
            ExpectNear(cam.ScreenToWorld(cam.WorldToScreen(p)).xy(), p, "world round trip");
            // The same points serve as pixels here, (-100, 42) among them, so positions off the
            // screen must not be clamped.
            ExpectNear(cam.WorldToScreen(cam.ScreenToWorld(p)), p, "screen round trip");
        }
    }
}

TEST(Camera, EmptyViewMapsToItsCentre) {
    Camera cam;
    cam.position = {3, 4};
    cam.orthographicSize = 0;
    // With no height the scale is 0, so any pixel has to give the camera's own position instead of
    // a division by zero.
    EXPECT_EQ(cam.PixelsPerUnit(), 0);
    EXPECT_EQ(cam.ScreenToWorld({10, 10}), Vec3(3, 4, 0));
}

}  // namespace
