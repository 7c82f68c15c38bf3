// The play area's orthographic camera, held upright (portrait).
//
// World y points up, screen y points down. The view is 2 * orthographicSize world units high
// and screenSize.x / screenSize.y times that wide, centred on position; it fills the screen.
#pragma once
#include "engine/Math.h"

namespace engine {

class Camera {
public:
    Vec2 position{};             // world point at the centre of the screen
    float orthographicSize = 8;  // half the view height, world units
    Vec2 screenSize{1080, 1920}; // canvas pixels, origin top left, y down

    float aspect() const { return screenSize.y > 0 ? screenSize.x / screenSize.y : 1; }
    // Screen pixels per world unit (the same across and down); 0 for an empty view.
    float PixelsPerUnit() const;
    // World units the view spans across and down.
    Vec2 ViewSize() const { return {2 * orthographicSize * aspect(), 2 * orthographicSize}; }

    // z is dropped.
    Vec2 WorldToScreen(Vec3 world) const;
    // z = 0. An empty view maps every point to its centre.
    Vec3 ScreenToWorld(Vec2 screen) const;
};

}  // namespace engine
