// What the interface shows for the grid: the quick-buy button's action, the alert when no
// parking slot is free, the next-machine bar and pictures, and the reveal's dialog.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::BindGridButtons() {
    main_Gui.buyMachine_Btn->AddListener([this] {
        if (!game_Manager || !gridController) return;
        const int selected = game_Manager->selectedMachine;
        const auto& values = game_Manager->MachinesValues;
        const double price = selected >= 1 && selected <= static_cast<int>(values.size())
                                 ? values[static_cast<size_t>(selected - 1)].costLevel
                                 : game_Manager->selectedCost;
        gridController->BuyMachine(selected, BuyState::Gold, price, false);
    });
}

void Ui_Manager::OpenAlert() {
    engine::GameObject* root = alert_Gui.thisCanvasGroup->gameObject();
    auto& tweens = gameObject()->scene()->tweens();
    engine::Transform* panel = alert_Gui.thisPanel;
    root->SetActive(true);
    tweens.KillTarget(panel);
    panel->SetLocalScale({0, 0, 0});
    tweens.Scale(*panel, {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack).OnComplete([this, panel, root] {
        gameObject()->scene()->tweens()
            .Scale(*panel, {0, 0, 0}, 0.2f)
            .SetDelay(0.3f)
            .SetEase(engine::Ease::OutQuart)
            .OnComplete([root] { root->SetActive(false); });
    });
}

bool Ui_Manager::AlertIsOpen() const { return alert_Gui.thisCanvasGroup->gameObject()->activeSelf(); }

void Ui_Manager::ForceCloseAlert() {
    gameObject()->scene()->tweens().KillTarget(alert_Gui.thisPanel);
    alert_Gui.thisCanvasGroup->gameObject()->SetActive(false);
}

void Ui_Manager::RefreshNextDrillBar() {
    if (!gridController || !game_Manager) return;
    // Both sides as floats: from Machine_25 on the sums no longer fit an int, and a float keeps
    // the ratio meaningful all the way to the last machine.
    const float next = std::trunc(std::pow(2.0f, static_cast<float>(game_Manager->highestMachine)));
    const float f = static_cast<float>(gridController->currentcost) / next;
    game_Gui.nextDrillBar_Img->fillAmount = std::clamp(f, 0.0f, 1.0f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(std::min(f, 1.0f)) * 100.0);
    game_Gui.nextDrillBar_Txt->text = buf;
}

void Ui_Manager::RefreshNextDrillImages() {
    if (!game_Manager) return;
    const auto& rows = game_Manager->MachinesValues;
    const int H = game_Manager->highestMachine;
    if (rows.empty()) return;
    if (H < static_cast<int>(rows.size())) {
        game_Gui.currentDrill_Img->sprite = rows[static_cast<size_t>(std::max(H - 1, 0))].Machine_On_InGame_Sprite;
        game_Gui.nextDrill_Img->sprite = rows[static_cast<size_t>(H)].Machine_Off_Sprite;
        game_Gui.nextDrill_Img->gameObject()->SetActive(true);
    } else {
        game_Gui.currentDrill_Img->sprite = rows.back().Machine_On_InGame_Sprite;
        game_Gui.nextDrill_Img->sprite = rows.back().Machine_On_InGame_Sprite;
        game_Gui.nextDrill_Img->gameObject()->SetActive(false);
    }
}

void Ui_Manager::OpenMachineUpgrade() {}

void Ui_Manager::MachineUpgradeIsOpen(int /*machineNumber*/, bool /*hasUnlock*/) {
    // Without a new-machine dialog to read, the reveal closes as soon as it has played, and the
    // merge's experience flies to the level bar from there.
    if (mergeAnimation) mergeAnimation->CloseAnimation();
}
