// What the interface shows for the grid: the quick-buy button's action, the alert when no
// parking slot is free, the next-machine bar and pictures, and the reveal's dialog.
#include <algorithm>
#include <cmath>
#include <charconv>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "features/TutorialManager.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "ui/Ui_Manager.h"

// Connects the grid to the interface: the quick-buy button asks the grid for the selected machine,
// and the grid's state comes back as an alert, a progress bar, pictures and dialogs. The alert
// runs as a chain of tweens on one panel and can be cut short. The bar and the pictures are both
// worked out from highestMachine. The reveal's dialog must be opened by OpenMachineUpgrade, which
// hides its parts, before MachineUpgradeIsOpen fills and staggers them in; whichGuiIsOpen goes
// from Between to MachineUpgrade_Gui and, on closing, to Main_Gui.
void Ui_Manager::BindGridButtons() {
    main_Gui.buyMachine_Btn->AddListener([this] {
        if (!game_Manager || !gridController) return;
        const int selected = game_Manager->selectedMachine;
        const auto& values = game_Manager->MachinesValues;
        const double price = selected >= 1 && selected <= static_cast<int>(values.size())
                                 ? values[static_cast<size_t>(selected - 1)].costLevel
                                 : game_Manager->selectedCost;
        gridController->BuyMachine(selected, BuyState::Gold, price, false);
        if (tutorialManager) tutorialManager->NextStep();
    });
}

// The alert closes itself after about 0.8 s: 0.3 s to pop up, 0.3 s of rest and 0.2 s to shrink,
// after which the root is switched off.
void Ui_Manager::OpenAlert() {
    engine::GameObject* root = alert_Gui.thisCanvasGroup->gameObject();
    auto& tweens = gameObject()->scene()->tweens();
    engine::Transform* panel = alert_Gui.thisPanel;
    root->SetActive(true);
    // A second alert during the first starts over. An old shrink left running would pull the panel
    // back to zero and then hide the new alert.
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
    // The tweens go first, so that no pop or shrink keeps running on a hidden panel.
    gameObject()->scene()->tweens().KillTarget(alert_Gui.thisPanel);
    alert_Gui.thisCanvasGroup->gameObject()->SetActive(false);
}

void Ui_Manager::RefreshNextDrillBar() {
    if (!gridController || !game_Manager) return;
    // The grid's worth is a 64-bit count (one Machine_32 alone is worth 2^31 level-1 machines);
    // the ratio is taken in single precision, which the bar's one decimal needs, up to the last level.
    const float next = std::trunc(std::pow(2.0f, static_cast<float>(game_Manager->highestMachine)));
    // A machine of level n is worth 2^(n-1) level-1 machines, so 2^highestMachine is the worth of
    // the next one. With highest machine 5 that is 32, and a grid worth 8 gives 0.25, shown as
    // 25.0%.
    const float f = static_cast<float>(gridController->currentcost) / next;
    game_Gui.nextDrillBar_Img->fillAmount = std::clamp(f, 0.0f, 1.0f);
    // One decimal, as printf's "%.1f" writes it.
    char buf[32];
    // One byte is held back for the percent sign. No terminator is written, so the text is taken
    // by its two ends.
    char* end = std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(std::min(f, 1.0f)) * 100.0,
                              std::chars_format::fixed, 1).ptr;
    *end++ = '%';
    game_Gui.nextDrillBar_Txt->text.assign(buf, end);
}

void Ui_Manager::RefreshNextDrillImages() {
    if (!game_Manager) return;
    const auto& rows = game_Manager->MachinesValues;
    const int H = game_Manager->highestMachine;
    if (rows.empty()) return;
    if (H < static_cast<int>(rows.size())) {
        // H counts from 1, so rows[H - 1] is the highest machine and rows[H] the one after it: H =
        // 3 shows rows[2] and rows[3]. An H of 0 falls back to the first row.
        game_Gui.currentDrill_Img->sprite = rows[static_cast<size_t>(std::max(H - 1, 0))].Machine_On_InGame_Sprite;
        game_Gui.nextDrill_Img->sprite = rows[static_cast<size_t>(H)].Machine_Off_Sprite;
        game_Gui.nextDrill_Img->gameObject()->SetActive(true);
    } else {
        game_Gui.currentDrill_Img->sprite = rows.back().Machine_On_InGame_Sprite;
        game_Gui.nextDrill_Img->sprite = rows.back().Machine_On_InGame_Sprite;
        // At the last machine there is nothing further to show, so the second picture is hidden.
        game_Gui.nextDrill_Img->gameObject()->SetActive(false);
    }
}

void Ui_Manager::OpenMachineUpgrade() {
    MachineUpgrade_Gui& d = machineUpgrade_Gui;
    // With the background button off, a press on it cannot close the dialog before its content is
    // there.
    d.background_Btn->gameObject()->SetActive(false);
    d.machineTitleText->gameObject()->SetActive(false);
    d.earningsCanvasGroup->gameObject()->SetActive(false);
    d.nextDrillRect->gameObject()->SetActive(false);
    d.closeButtonRect->gameObject()->SetActive(false);
    // This group is hidden by transparency alone, because the filling step fades it in without
    // activating it.
    d.unlocksCanvasGroup->alpha = 0;
    d.thisPanel->SetActive(true);
    whichGuiIsOpen = WhichGuiIsOpen::Between;
}

void Ui_Manager::MachineUpgradeIsOpen(int m, bool hasUnlock) {
    MachineUpgrade_Gui& d = machineUpgrade_Gui;
    auto& tweens = gameObject()->scene()->tweens();
    const auto& rows = game_Manager->MachinesValues;
    const int n = static_cast<int>(rows.size());
    const MachineValues& row = rows.at(static_cast<size_t>(std::clamp(m, 1, n) - 1));
    d.machineTitleText->text = row.name;
    d.earningText->text = CalculationUtility::FormatNumber(row.production) + "/sec";
    d.earningsRect->anchoredPosition = hasUnlock ? d.topEarningPos : d.middleEarningPos;

    const bool silhouette = m + 1 < n;
    if (silhouette) d.nextSpriteImage->sprite = rows[static_cast<size_t>(m + 1)].Machine_Off_Sprite;
    d.machineTitleText->gameObject()->SetActive(true);
    d.machineTitleText->color.a = 0;
    tweens.Fade(d.machineTitleText, d.machineTitleText->color.a, 1, 0.2f);
    // The running start time of the parts after the title. With both silhouette and unlock, the
    // earnings start at 0.6 s, the unlock at 0.95 s and the close button at 1.3 s; with neither,
    // the earnings start at 0.25 s and the close button at 0.6 s.
    float delay = 0.25f;
    if (silhouette) {
        d.nextDrillRect->gameObject()->SetActive(true);
        d.nextDrillRect->SetLocalScale({0, 0, 0});
        tweens.Scale(*d.nextDrillRect, {1, 1, 1}, 0.3f).SetDelay(0.25f).SetEase(engine::Ease::OutBack);
        delay = 0.6f;
    }
    d.earningsCanvasGroup->gameObject()->SetActive(true);
    d.earningsCanvasGroup->alpha = 0;
    tweens.Fade(d.earningsCanvasGroup, d.earningsCanvasGroup->alpha, 1, 0.3f).SetDelay(delay);
    if (hasUnlock) {
        // Which feature came, by its name and its button's picture.
        if (const UnlockMergeData* record = mergeAnimation ? mergeAnimation->RecordOf(m) : nullptr) {
            d.unlockName_Txt->text = record->featureName;
            d.unlockIcon_Img->sprite = record->featurePicture;
        }
        d.unlocksCanvasGroup->alpha = 0;
        tweens.Fade(d.unlocksCanvasGroup, d.unlocksCanvasGroup->alpha, 1, 0.3f).SetDelay(delay + 0.35f);
        delay += 0.35f;
    }
    d.closeButtonRect->gameObject()->SetActive(true);
    d.closeButtonRect->SetLocalScale({0, 0, 0});
    // The background button comes back only when the close button has finished growing.
    engine::GameObject* closer = d.background_Btn->gameObject();
    tweens.Scale(*d.closeButtonRect, {1, 1, 1}, 0.3f)
        .SetDelay(delay + 0.35f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([closer] { closer->SetActive(true); });
    whichGuiIsOpen = WhichGuiIsOpen::MachineUpgrade_Gui;
    RefreshNextDrillImages();
    RefreshNextDrillBar();
}

void Ui_Manager::CloseMachineUpgrade() {
    if (mergeAnimation) mergeAnimation->CloseAnimation();
    machineUpgrade_Gui.thisPanel->SetActive(false);
    whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
}

// Despite its name, suffix comes first in the text: "+60 sec" with an earnings boost reads "+60
// sec Earnings X5". The sprite argument is used only for a machine; the other kinds have pictures
// of their own.
void Ui_Manager::OpenRewardGui(RewardGuiType kind, const std::string& suffix, const std::string& sprite) {
    Reward_Gui& d = reward_Gui;
    d.thisPanel->SetActive(true);
    const auto show = [&](const std::string& picture, const char* tail) {
        d.reward_Image->sprite = picture;
        d.reward_Text->text = suffix + tail;
    };
    switch (kind) {
        case RewardGuiType::Speed_Boost: show(d.Speed_Boost_Sprite, " Speed Boost X2"); break;
        case RewardGuiType::Earnings_Boost: show(d.Earnings_Boost_Sprite, " Earnings X5"); break;
        case RewardGuiType::Golden_Box: show(d.Golden_Box_Sprite, " Premium Box"); break;
        case RewardGuiType::Gems: show(d.Gems_Sprite, " Gems"); break;
        case RewardGuiType::Gold: show(d.Gold_Sprite, " Gold"); break;
        case RewardGuiType::Machine: show(sprite, ""); break;  // the suffix is the machine's name
    }
}

// Opening and closing this dialog leave whichGuiIsOpen alone, so the screen beneath remains the
// current one.
void Ui_Manager::CloseRewardGui() { reward_Gui.thisPanel->SetActive(false); }

void Ui_Manager::CloseRate() { rate_Gui.thisPanel->SetActive(false); }
