// Offline earnings and time warps: the dialog that pays the time away after a start, its
// doubling for gems or a video, and the three warps that sell hours of production for gems.
#include <string>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "ui/Ui_Manager.h"

namespace {

// Time away is paid once the tutorial is past its shop steps (a saved progress above 4).
constexpr int kTutorialStepsBeforeOffline = 4;

bool TutorialFinished() { return PlayerPrefs_Settings::LoadTutorialProgress() > kTutorialStepsBeforeOffline; }

}  // namespace

void Ui_Manager::OpenOfflineEarnings() {
    if (!game_Manager) return;
    OfflineEarnings_Gui& d = offlineEarnings_Gui;
    // What a dialog left open by a kill still owes comes back with it.
    const double owed = PlayerPrefs_Saves::LoadOfflineEarnings();
    const double away = engine::SecondsBetween(PlayerPrefs_Saves::LoadQuitTime(), Stores::Clock().Now());
    const bool earned = away >= d.minAwaySeconds && TutorialFinished();
    if (!earned && owed <= 0) return;

    // The time away is taken once: the amount is kept owed with the quit time moved to now, in one
    // commit, so that neither a kill nor the next start pays it again.
    Stores::Action action;
    earnings = owed + (earned ? game_Manager->CalculateOfflineEarnings() : 0);
    PlayerPrefs_Saves::SaveOfflineEarnings(earnings);
    game_Manager->SaveGold();
    Stores::Flush();
    d.earnings_Txt->text = CalculationUtility::FormatNumber(earnings);
    FadeInScreen(WhichGuiIsOpen::OfflineEarnings_Gui);
}

void Ui_Manager::CloseOfflineEarnings() {
    CloseScreenAtOnce(WhichGuiIsOpen::OfflineEarnings_Gui);
    if (!game_Manager) return;
    // The gold, the quit time and the debt cleared land together; a second way out pays nothing.
    Stores::Action action;
    const double pay = earnings;
    earnings = 0;
    game_Manager->AddGold(pay);
    PlayerPrefs_Saves::SaveOfflineEarnings(0);
    game_Manager->SaveGold();
    Stores::Flush();
}

void Ui_Manager::CheckCanAddExtraOfflineEarnings(BoostButtonPressed button) {
    if (button == BoostButtonPressed::WatchAds_Btn) {
        // The video's reward doubles the amount and closes the dialog; no video ready does nothing.
        Last_AdButton = LastPressed_AdButton::OfflineEarnings2X;
        RewardedVideoAdLogic();
        return;
    }
    const int price = offlineEarnings_Gui.priceGems;
    if (!game_Manager || game_Manager->gems < price) return;
    // The gems spent and the doubled gold paid: one commit.
    Stores::Action action;
    game_Manager->AddGems(-price);
    earnings *= 2;
    CloseOfflineEarnings();
}

void Ui_Manager::OpenTimeWarp() {
    // The fade hides the glow of its button.
    SetTimeWarpsRewardTexts(true);
    FadeInScreen(WhichGuiIsOpen::TimeWarp_Gui);
}

void Ui_Manager::CloseTimeWarp() { CloseScreenAtOnce(WhichGuiIsOpen::TimeWarp_Gui); }

void Ui_Manager::SetTimeWarpsRewardTexts(bool force) {
    TimeWarp_Gui& d = timeWarp_Gui;
    if (!game_Manager || !d.thisPanel || (!force && !d.thisPanel->activeSelf())) return;
    const struct {
        TimeWarp warp;
        engine::Text* text;
    } rows[] = {
        {TimeWarp::time4Hours, d.reward4Hours_Txt},
        {TimeWarp::time1Day, d.reward1Day_Txt},
        {TimeWarp::time2Day, d.reward2Days_Txt},
    };
    for (const auto& row : rows)
        row.text->text = CalculationUtility::FormatNumber(game_Manager->CalculateOfflineProduction(d.Seconds(row.warp)));
}

void Ui_Manager::ClaimTimeWarp(TimeWarp warp) {
    if (!game_Manager) return;
    const int price = timeWarp_Gui.Price(warp);
    const double gold = game_Manager->CalculateOfflineProduction(timeWarp_Gui.Seconds(warp));
    if (game_Manager->gems < price) return;
    // The gold, the gems spent and the quit time: one commit, at once.
    Stores::Action action;
    game_Manager->AddGold(gold);
    game_Manager->AddGems(-price);
    OpenRewardGui(RewardGuiType::Gold, "+ " + CalculationUtility::FormatNumber(gold));
    game_Manager->SaveGold();
    Stores::Flush();
}

void Ui_Manager::BindOfflineControls() {
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };
    timeWarp_Gui.InitPrices();
    const struct {
        engine::Button* button;
        TimeWarp warp;
    } warps[] = {
        {timeWarp_Gui.warp4Hours_Btn, TimeWarp::time4Hours},
        {timeWarp_Gui.warp1Day_Btn, TimeWarp::time1Day},
        {timeWarp_Gui.warp2Days_Btn, TimeWarp::time2Day},
    };
    for (const auto& w : warps) w.button->AddListener(back([this, warp = w.warp] { ClaimTimeWarp(warp); }));
    offlineEarnings_Gui.InitValues();
    offlineEarnings_Gui.watchAds_Btn->AddListener(
        back([this] { CheckCanAddExtraOfflineEarnings(BoostButtonPressed::WatchAds_Btn); }));
    offlineEarnings_Gui.gems_Btn->AddListener(
        back([this] { CheckCanAddExtraOfflineEarnings(BoostButtonPressed::Gems_Btn); }));
}
