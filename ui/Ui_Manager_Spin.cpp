// The spin dialog as a screen of the table: its two ways to spin, the transition blocker while
// the wheel turns, and the reward dialog of the prize it stops on.
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "features/SpinerManager.h"
#include "persistence/Stores.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::BindSpinControls() {
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };
    spin_Gui.watchAds_Btn->AddListener(back([this] {
        Last_AdButton = LastPressed_AdButton::Spin;
        RewardedVideoAdLogic();
    }));
    spin_Gui.gems_Btn->AddListener(back([this] { CheckCanSpin(BoostButtonPressed::Gems_Btn); }));
    spin_Gui.InitValues();
}

void Ui_Manager::OpenSpin() {
    // The glow goes with the common opening.
    FadeInScreen(WhichGuiIsOpen::Spin_Gui);
}

void Ui_Manager::CloseSpin() { CloseScreenAtOnce(WhichGuiIsOpen::Spin_Gui); }

void Ui_Manager::CheckCanSpin(BoostButtonPressed button) {
    if (button == BoostButtonPressed::WatchAds_Btn) {
        Last_AdButton = LastPressed_AdButton::Spin;
        RewardedVideoAdLogic();
        return;
    }
    // Gem spins are not counted against the free ones; too few gems changes nothing.
    if (!game_Manager || !spin_Gui.spinerManager || game_Manager->gems < spin_Gui.costGems) return;
    Stores::Action action;
    game_Manager->AddGems(-spin_Gui.costGems);
    spin_Gui.spinerManager->RotateSpiner(false);
    Stores::Flush();
}

void Ui_Manager::OnWheelSpinStarted(const WheelSpinStarted&) {
    // No button and no back key acts while the wheel turns.
    animation_Gui.thisPanel->SetActive(true);
    animation_Gui.thisCanvasGroup->alpha = 0;
    SetWhichGuiIsOpen(WhichGuiIsOpen::Between);
}

void Ui_Manager::OnWheelPrizeWon(const WheelPrizeWon& e) {
    animation_Gui.thisPanel->SetActive(false);
    SetWhichGuiIsOpen(WhichGuiIsOpen::Spin_Gui);
    switch (e.gift) {
        case SpinerGift::GOLDEN_BOX: OpenRewardGui(RewardGuiType::Golden_Box, e.text); break;
        case SpinerGift::EARNINGS_BOOST: OpenRewardGui(RewardGuiType::Earnings_Boost, e.text); break;
        case SpinerGift::SPEED_BOOST:
            OpenRewardGui(RewardGuiType::Speed_Boost, e.text);
            // The speed boost's time is kept by its dialog: one more period.
            boost_Gui.AddExtraTime();
            break;
        case SpinerGift::GEMS: OpenRewardGui(RewardGuiType::Gems, e.text); break;
        case SpinerGift::SMALL_WRAP:
        case SpinerGift::BIG_WRAP: OpenRewardGui(RewardGuiType::Gold, e.text); break;
    }
}
