// The leaderboard screen's widgets: the scrolling list of 100 rows built from one template row,
// the player's own panel below it, the highlight over the player's row and the rank text.
//
// The template row's parts by child position, which the row builder relies on: child 0 the
// picture behind the rank (not changed by the game), child 1 the rank, child 2 the name and
// child 3 the score; the player panel has the same order.
#pragma once
#include <string>
#include <vector>

#include "ui/Screens.h"

namespace engine {
struct RectTransform;
struct ScrollRect;
}  // namespace engine
class WidgetRegistry;

// The widgets of one shown row.
struct LeaderboardPanelValues {
    engine::RectTransform* panel_Rect = nullptr;
    engine::Image* panel_Img = nullptr;
    engine::Image* player_Img = nullptr;
    engine::Text* number_Txt = nullptr;
    engine::Text* name_Txt = nullptr;
    engine::Text* gold_Txt = nullptr;
};

// Shown and hidden by switching its canvas (thisCanvas) and the canvas's input together; its
// inner panel is "Leaderboard_Gui.leaderboardPanel".
struct Leaderboard_Gui : Screen_Gui {
    engine::Transform* leaderboardPanel = nullptr;
    std::vector<engine::GameObject*> defaultItems;  // the layout's sample rows, hidden once built
    engine::ScrollRect* leaderboard_Scroll = nullptr;
    engine::RectTransform* leaderboardContent = nullptr;
    // The first gives the rows' size and the first row's place, the second the spacing.
    engine::RectTransform* leaderboard_Row1 = nullptr;
    engine::RectTransform* leaderboard_Row2 = nullptr;
    // The player's own panel, fixed below the list.
    engine::GameObject* leaderboard_Player = nullptr;
    // The highlight over the player's row, shown while the player is among the 100.
    engine::RectTransform* leaderboard_Glow = nullptr;
    engine::Text* info_Txt = nullptr;
    // The rows' backgrounds: rank 1, 2, 3 and every other.
    std::string leaderboardGold = "leaderboard_gold", leaderboardSilver = "leaderboard_silver",
                leaderboardBronze = "leaderboard_bronze", leaderboardOther = "leaderboard_other";
    // The 100 rows once built, index 0 = rank 1.
    std::vector<LeaderboardPanelValues> LeaderboardPanelsValues;

    void SetCanvas(bool on) { Show(on); }
    void CloseDefault_Items();
    // The background of a row at a zero-based place.
    const std::string& Background(int index) const;
    // A row's parts by child position (the template's, or a built row's).
    static LeaderboardPanelValues PartsOf(engine::GameObject& row);
    // Throws ContentError naming the layout file when a widget or the template row's shape is wrong.
    void Bind(const WidgetRegistry& r) override;
};
