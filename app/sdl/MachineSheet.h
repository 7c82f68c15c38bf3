// A contact sheet of every machine level, painted the way the game paints them: one row per
// tier of five, each machine at its painted size with its level and name under it, and beside
// each row the same five at the size a grid cell shows them in a 540 x 960 window. For judging
// the art at a glance; no window or display needed.
#pragma once
#include <string>
#include <vector>

namespace frontend {

// The machines' displayed size in a cell of a 540 x 960 window, in pixels.
constexpr int kSheetCellPixels = 81;

// names[i] is the name of level i + 1 (missing or empty names leave the number alone). False
// (and a line in the log) when the picture cannot be painted or written.
bool SaveMachineSheet(const std::vector<std::string>& names, const std::string& pngPath);

}  // namespace frontend
