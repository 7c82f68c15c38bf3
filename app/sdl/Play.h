// The game in its window: sound, art, the scene on the real clock and the SDL loop, from the
// first frame to the player closing the window (or SIGINT / SIGTERM), which quits the scene
// (it saves) and returns 0.
#pragma once
#include <optional>

#include "app/GameScene.h"
#include "engine/Clock.h"
#include "app/sdl/SdlFrontEnd.h"

namespace frontend {

// Throws std::runtime_error when there is no display or no font, ContentError for bad content.
// startAt: the wall-clock time at start (--now); the clock runs on in real time from there.
int PlayInWindow(const GameConfig& config, const WindowOptions& window = {},
                 std::optional<engine::Instant> startAt = std::nullopt);

}  // namespace frontend
