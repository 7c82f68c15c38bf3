// The extra gift's dialog as a screen of the table: opened by a tap on the wandering gift, claimed
// for gems or a rewarded video, and every way out starting the next gift's delay.
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "persistence/Stores.h"
#include "ui/UiEvents.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::BindExtraGiftControls() {
    extraGift_Gui.ui_Manager = this;
    extraGift_Gui.InitValues();
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };
    extraGift_Gui.watchAds_Btn->AddListener(
        back([this] { CheckCanAddExtraGift(BoostButtonPressed::WatchAds_Btn); }));
    extraGift_Gui.gems_Btn->AddListener(back([this] { CheckCanAddExtraGift(BoostButtonPressed::Gems_Btn); }));
}

void Ui_Manager::OpenExtraGift(ExtraGift giftType) {
    extraGift_Gui.SetRewardValues(giftType);
    FadeInScreen(WhichGuiIsOpen::ExtraGift);
}

void Ui_Manager::CloseExtraGift() {
    CloseScreenAtOnce(WhichGuiIsOpen::ExtraGift);
    // The next gift is looked for one new delay after the dialog closed.
    gameObject()->scene()->events().Publish(ExtraGiftClosed{});
}

void Ui_Manager::CheckCanAddExtraGift(BoostButtonPressed button) {
    if (button == BoostButtonPressed::WatchAds_Btn) {
        Last_AdButton = LastPressed_AdButton::ExtraGift;
        RewardedVideoAdLogic();
        return;
    }
    // Too few gems: nothing spent, nothing happens.
    if (!game_Manager || game_Manager->gems < extraGift_Gui.costGems) return;
    // The gems and what they buy land together.
    Stores::Action action;
    game_Manager->AddGems(-extraGift_Gui.costGems);
    GrantExtraGift();
}

void Ui_Manager::GrantExtraGift() {
    if (!extraGiftManager) return;
    if (extraGiftManager->giftType() == ExtraGift::EarningsBoost) {
        OpenRewardGui(RewardGuiType::Earnings_Boost, "+60 sec");
        game_Manager->SetEarningsBoost5X(60);
    } else {
        OpenRewardGui(RewardGuiType::Golden_Box, "4");
        gridController->GivePresentGoldenGift(4);
    }
    extraGiftManager->GiftGiven();
    extraGiftManager->CloseExtraGift();
}
