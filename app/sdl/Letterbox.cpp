/*
 * Fits the canvas into a window and converts points both ways with the resulting scale and
 * offsets.
 */
#include "app/sdl/Letterbox.h"

#include <algorithm>

#include "engine/Widgets.h"

namespace frontend {

Letterbox FitCanvas(float windowW, float windowH) {
    Letterbox box;
    // An empty window keeps scale 1, so WindowToCanvas never divides by zero on its account.
    if (windowW <= 0 || windowH <= 0) return box;
    // The tighter side decides. A 1920 x 1080 window gives min(1.78, 0.5625) = 0.5625, a canvas
    // 607.5 wide and offsetX 656.25.
    box.scale = std::min(windowW / engine::kCanvasWidth, windowH / engine::kCanvasHeight);
    box.offsetX = (windowW - engine::kCanvasWidth * box.scale) * 0.5f;
    box.offsetY = (windowH - engine::kCanvasHeight * box.scale) * 0.5f;
    return box;
}

engine::Vec2 WindowToCanvas(const Letterbox& box, engine::Vec2 window) {
    return {(window.x - box.offsetX) / box.scale, (window.y - box.offsetY) / box.scale};
}

engine::Vec2 CanvasToWindow(const Letterbox& box, engine::Vec2 canvas) {
    return {box.offsetX + canvas.x * box.scale, box.offsetY + canvas.y * box.scale};
}

bool InsideCanvas(engine::Vec2 c) {
    return c.x >= 0 && c.y >= 0 && c.x <= engine::kCanvasWidth && c.y <= engine::kCanvasHeight;
}

engine::Vec2 ClampToCanvas(engine::Vec2 c) {
    return {std::clamp(c.x, 0.0f, engine::kCanvasWidth), std::clamp(c.y, 0.0f, engine::kCanvasHeight)};
}

}  // namespace frontend
