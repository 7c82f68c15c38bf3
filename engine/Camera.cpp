/*
 * Converts between world units and screen pixels with one scale taken from the view height,
 * flipping y in both directions.
 */
#include "engine/Camera.h"

namespace engine {

float Camera::PixelsPerUnit() const {
    if (orthographicSize <= 0 || screenSize.y <= 0) return 0;
    // With the defaults, 1920 / (2 * 8) gives 120 pixels per unit.
    return screenSize.y / (2 * orthographicSize);
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    return {screenSize.x * 0.5f + (world.x - position.x) * ppu,
            screenSize.y * 0.5f - (world.y - position.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    if (ppu <= 0) return {position.x, position.y, 0};
    return {position.x + (screen.x - screenSize.x * 0.5f) / ppu,
            position.y - (screen.y - screenSize.y * 0.5f) / ppu, 0};
}

}  // namespace engine
