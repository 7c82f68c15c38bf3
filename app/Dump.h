// The state dump of the script runner: the game state, the grid, the trucks, the log, the widgets
// (each shop row's parts as "ShopRow_N.field"), the sounds played since the last dump with both
// volumes, and the count of the save's commits. Reading it empties the sound log.
#pragma once
#include <nlohmann/json.hpp>

class GameScene;

nlohmann::json DumpState(GameScene& game);
