// Where the 1080 x 1920 portrait canvas sits in a window of any size.
// Pure functions: the window, the renderer and the tests all go through these.
#pragma once
#include "engine/Math.h"

namespace frontend {

// canvas point c lands at window point offset + c * scale.
struct Letterbox {
    float scale = 1;
    float offsetX = 0, offsetY = 0;
};

// The largest 9:16 area centred in a w x h window (bars left/right or top/bottom).
Letterbox FitCanvas(float windowW, float windowH);
// Window point (pixels) to canvas pixels; points in the bars fall outside 0..1080 x 0..1920.
engine::Vec2 WindowToCanvas(const Letterbox& box, engine::Vec2 window);
engine::Vec2 CanvasToWindow(const Letterbox& box, engine::Vec2 canvas);
bool InsideCanvas(engine::Vec2 canvas);
engine::Vec2 ClampToCanvas(engine::Vec2 canvas);

}  // namespace frontend
