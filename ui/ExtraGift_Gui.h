// The extra gift's dialog: the gift's content (five times the earnings for a minute, or four golden
// presents) and the two ways to claim it, a rewarded video or gems. It is also the gift's part of a
// watched video's reward, passed on to the wandering gift and the interface.
#pragma once
#include <string>

#include "features/FeatureEvents.h"
#include "ui/AdRewards.h"
#include "ui/Screens.h"

namespace content {
class Node;
}  // namespace content
class ExtraGiftManager;
class Ui_Manager;

// Its inner panel is "ExtraGift_Gui.extraGiftPanel".
struct ExtraGift_Gui : Screen_Gui, ExtraGiftAdReward {
    ExtraGiftManager* extraGiftManager = nullptr;
    Ui_Manager* ui_Manager = nullptr;
    engine::GameObject* extraGiftPanel = nullptr;
    engine::Button* watchAds_Btn = nullptr;
    engine::Button* gems_Btn = nullptr;
    engine::Image* reward_Img = nullptr;
    engine::Text* reward_Txt = nullptr;
    engine::Text* price_Txt = nullptr;
    std::string earningsBoost = "icon_earnings", PremiumBox = "present_golden";
    // Tuning (tuning.json, "ExtraGift_Gui"): the gem price of a gift.
    int costGems = 15;

    // Throws ContentError naming the file and the field.
    static int ReadCostGems(const content::Node& tuning);

    void Bind(const WidgetRegistry& r) override;
    // The price, once at interface set-up.
    void InitValues();
    // What the dialog offers.
    void SetRewardValues(ExtraGift type);

    // A watched video's reward, for the gift now offered.
    ExtraGift giftType() const override;
    void GiftGiven() override;
    void CloseExtraGift() override;
};
