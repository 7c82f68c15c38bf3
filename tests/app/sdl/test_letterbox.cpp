// The canvas keeps 9:16 in any window, and pointer positions map back through the same box.
#include <gtest/gtest.h>

#include "app/sdl/Letterbox.h"

using frontend::FitCanvas;

struct FitCase {
    float w, h;
    float scale, offsetX, offsetY;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CentresTheLargestPortraitArea) {
    const FitCase c = GetParam();
    const frontend::Letterbox box = FitCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
    // The canvas corners land inside the window, touching two of its sides.
    const engine::Vec2 far = frontend::CanvasToWindow(box, {1080, 1920});
    EXPECT_LE(far.x, c.w + 1e-3f);
    EXPECT_LE(far.y, c.h + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(FitCase{540, 960, 0.5f, 0, 0},        // the default window
                                           FitCase{1080, 1920, 1, 0, 0},         // full size
                                           FitCase{1000, 960, 0.5f, 230, 0},     // wide: bars left and right
                                           FitCase{540, 1200, 0.5f, 0, 120},     // tall: bars top and bottom
                                           FitCase{1920, 1080, 0.5625f, 656.25f, 0}));  // landscape

TEST(Letterbox, WindowPointsMapToCanvasPixelsAndBack) {
    const frontend::Letterbox box = FitCanvas(1000, 960);
    const engine::Vec2 canvas = frontend::WindowToCanvas(box, {230 + 270, 480});
    EXPECT_FLOAT_EQ(canvas.x, 540);
    EXPECT_FLOAT_EQ(canvas.y, 960);
    const engine::Vec2 back = frontend::CanvasToWindow(box, canvas);
    EXPECT_FLOAT_EQ(back.x, 500);
    EXPECT_FLOAT_EQ(back.y, 480);
    // A press in a bar falls outside the canvas; a drag there is held at its edge.
    const engine::Vec2 inBar = frontend::WindowToCanvas(box, {100, 480});
    EXPECT_FALSE(frontend::InsideCanvas(inBar));
    EXPECT_FLOAT_EQ(frontend::ClampToCanvas(inBar).x, 0);
}
