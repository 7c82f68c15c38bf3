// The state dump of the script runner: the game state, the grid, the trucks, the log, the widgets
// (each shop row's parts as "ShopRow_N.field"), the sounds played since the last dump with both
// volumes, and the count of the save's commits. Reading it empties the sound log.
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

class GameScene;

nlohmann::json DumpState(GameScene& game);
// The same as JSON text, as DumpState(game).dump(indent) writes it (compact for a negative indent),
// handed to write a piece at a time: the widgets' part is never held as a tree (a few megabytes),
// nor the whole text.
void WriteDump(GameScene& game, int indent, const std::function<void(const std::string&)>& write);
// All of that text at once.
std::string DumpText(GameScene& game, int indent = -1);
