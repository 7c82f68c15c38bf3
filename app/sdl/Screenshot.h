// The current frame of a scene as a PNG of any size (the canvas's 1080 x 1920, the window's
// 540 x 960), letterboxed as the window shows it and drawn by the same renderer code, but into a
// software surface: no window or display needed (headless script runs).
#pragma once
#include <string>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace frontend {

// False (and a line in the log) when the picture cannot be drawn or written.
bool SaveScreenshot(const engine::Scene& scene, const engine::Camera& camera, const std::string& pngPath, int width,
                    int height);

}  // namespace frontend
