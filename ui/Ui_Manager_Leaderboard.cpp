// The leaderboard screen: its 100 rows built once from the template row, filled from the
// generated ranking when the interface starts and at every opening, the player's panel and rank
// (also on the game screen's leaderboard button), and the list scrolled to the player's row.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "economy/CalculationUtility.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "features/LeaberboardPopulator.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::InitializeLeaderboard() {
    Leaderboard_Gui& lb = leaderboard_Gui;
    engine::Scene& scene = *gameObject()->scene();
    engine::RectTransform& row1 = *lb.leaderboard_Row1;
    engine::RectTransform& content = *lb.leaderboardContent;
    const int n = LeaberboardPopulator::kRows;

    // Rows hang from the content's top edge (y grows downwards) at the template's x, one spacing
    // apart; the content keeps its anchors and width, and its height holds every row.
    const engine::Vec2 size = row1.sizeDelta;
    const float spacing = std::abs(lb.leaderboard_Row2->anchoredPosition.y - row1.anchoredPosition.y);
    const float x1 = row1.anchoredPosition.x, y1 = row1.anchoredPosition.y;
    content.sizeDelta.y = std::abs(y1) + size.y * 0.5f + 20 + static_cast<float>(n - 1) * spacing;

    lb.LeaderboardPanelsValues.clear();
    lb.LeaderboardPanelsValues.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string name = "LeaderboardRow_" + std::to_string(i + 1);
        engine::GameObject* row = scene.Instantiate(*row1.gameObject(), std::move(name), content.gameObject());
        row->transform().SetLocalScale({1, 1, 1});
        row->SetActive(true);
        LeaderboardPanelValues v = Leaderboard_Gui::PartsOf(*row);
        v.panel_Rect->sizeDelta = size;
        v.panel_Rect->anchoredPosition = {x1, y1 + static_cast<float>(i) * spacing};
        lb.LeaderboardPanelsValues.push_back(v);
    }
    // The highlight draws over the rows.
    lb.leaderboard_Glow->gameObject()->transform().SetAsLastSibling();
    lb.leaderboard_Glow->sizeDelta = {size.x + 16, size.y + 16};
}

void Ui_Manager::SetUpLeaderboard() {
    if (!leaberboardPopulator) return;
    leaberboardPopulator->CalculateMyPos();
    const std::vector<CustomLeaderboard> list = leaberboardPopulator->GetLeaderboard();
    std::vector<LeaderboardPanelValues>& rows = leaderboard_Gui.LeaderboardPanelsValues;
    for (size_t i = 0; i < rows.size() && i < list.size(); ++i) {
        // The player's own row has the background of its rank, as any other.
        rows[i].panel_Img->sprite = leaderboard_Gui.Background(static_cast<int>(i));
        rows[i].number_Txt->text = std::to_string(i + 1);
        rows[i].name_Txt->text = list[i].name;
        rows[i].gold_Txt->text = CalculationUtility::FormatNumber(list[i].score);
    }
}

void Ui_Manager::SetLeaderBoardPlayer() {
    if (!leaberboardPopulator) return;
    LeaberboardPopulator& board = *leaberboardPopulator;
    board.CalculateMyPos();
    const CustomLeaderboard me = board.GetMyLeaderboard();
    const int p = board.GetMyPos();
    const int rank = p + 1;
    const std::string rankText = LeaberboardPopulator::RankText(rank);

    const LeaderboardPanelValues panel = Leaderboard_Gui::PartsOf(*leaderboard_Gui.leaderboard_Player);
    panel.number_Txt->text = CalculationUtility::FormatNumber(rank);
    panel.name_Txt->text = me.name;
    panel.gold_Txt->text = CalculationUtility::FormatNumber(me.score);
    leaderboard_Gui.info_Txt->text = rankText;
    if (main_Gui.leaderBoard_Txt) main_Gui.leaderBoard_Txt->text = rankText;

    engine::RectTransform& glow = *leaderboard_Gui.leaderboard_Glow;
    const bool inside = board.IsInsideLeaderboard() && p >= 0 &&
                        p < static_cast<int>(leaderboard_Gui.LeaderboardPanelsValues.size());
    glow.gameObject()->SetActive(inside);
    if (inside) glow.anchoredPosition = leaderboard_Gui.LeaderboardPanelsValues[static_cast<size_t>(p)].panel_Rect->anchoredPosition;
}

void Ui_Manager::ScrollLeaderboardToPlayer() {
    engine::ScrollRect* scroll = leaderboard_Gui.leaderboard_Scroll;
    if (!scroll || !leaberboardPopulator) return;
    const int p = leaberboardPopulator->GetMyPos();
    const auto& rows = leaderboard_Gui.LeaderboardPanelsValues;
    if (!leaberboardPopulator->IsInsideLeaderboard() || p < 0 || p >= static_cast<int>(rows.size())) {
        // From outside the 100, the list opens at its top.
        scroll->SetContentPosition({scroll->contentPosition().x, 0});
        return;
    }
    // The player's row in the middle of the view, as far as the list's ends allow: the row half a
    // view above it brought to the view's top.
    const float spacing = rows.size() > 1 ? engine::CanvasRect(*rows[1].panel_Rect->gameObject()).y -
                                                engine::CanvasRect(*rows[0].panel_Rect->gameObject()).y
                                          : 0;
    const float rowH = engine::CanvasRect(*rows[static_cast<size_t>(p)].panel_Rect->gameObject()).h;
    const int above = spacing > 0 ? static_cast<int>((scroll->ViewportRect().h - rowH) * 0.5f / spacing + 0.5f) : 0;
    if (p - above <= 0) {
        scroll->SetContentPosition({scroll->contentPosition().x, 0});
        return;
    }
    scroll->SetContentPosition(scroll->SnapPositionFor(*rows[static_cast<size_t>(p - above)].panel_Rect->gameObject()));
}

void Ui_Manager::OpenLeaderboard() {
    if (main_Gui.leaderboard_Glow) main_Gui.leaderboard_Glow->SetActive(false);
    SetUpLeaderboard();
    SetLeaderBoardPlayer();
    ScrollLeaderboardToPlayer();
    FadeInScreen(WhichGuiIsOpen::Leaderboard_Gui);
}

void Ui_Manager::CloseLeaderboard() { CloseScreenAtOnce(WhichGuiIsOpen::Leaderboard_Gui); }
