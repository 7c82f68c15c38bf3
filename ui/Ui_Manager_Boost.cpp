// The speed-boost dialog as a screen of the table, its two offers, and the earnings boost's
// countdown on the heads-up display.
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::BindBoostControls() {
    boost_Gui.ui_Manager = this;
    boost_Gui.game_Manager = game_Manager;
    boost_Gui.InitValues();
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };
    boost_Gui.watchAds_Btn->AddListener(
        back([this] { boost_Gui.CheckCanAddExtraTime(BoostButtonPressed::WatchAds_Btn); }));
    boost_Gui.gems_Btn->AddListener(back([this] { boost_Gui.CheckCanAddExtraTime(BoostButtonPressed::Gems_Btn); }));
}

void Ui_Manager::OpenBoost() {
    // The glow goes with the common opening.
    boost_Gui.RefreshValues(true);
    FadeInScreen(WhichGuiIsOpen::Boost_Gui);
}

void Ui_Manager::CloseBoost() { CloseScreenAtOnce(WhichGuiIsOpen::Boost_Gui); }

void Ui_Manager::AddExtraTime() { boost_Gui.AddExtraTime(); }

void Ui_Manager::OnEarningsBoostCountdown(const EarningsBoostCountdown& e) { SetEarningsPanel(e.seconds); }
