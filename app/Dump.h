// The state dump of the script runner: the game state, the grid, the trucks, the log, the widgets.
#pragma once
#include <nlohmann/json.hpp>

class GameScene;

nlohmann::json DumpState(GameScene& game);
