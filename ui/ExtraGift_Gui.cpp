/*
 * Fills the extra gift's dialog and links it to the gift's manager. Bind finds the widgets,
 * InitValues and SetRewardValues write into them, and the remaining methods pass reward calls on
 * to the manager and the interface.
 */
#include "ui/ExtraGift_Gui.h"

#include <string>

#include "content/ContentJson.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "features/ExtraGiftManager.h"
#include "ui/LayoutBuilder.h"
#include "ui/Ui_Manager.h"

using engine::Button;
using engine::Image;
using engine::Text;

int ExtraGift_Gui::ReadCostGems(const content::Node& tuning) {
    // A price the daily gems can pay within a few days.
    return tuning.Object("ExtraGift_Gui").Int("costGems", 1, 1000);
}

void ExtraGift_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    extraGiftPanel = r.Object("ExtraGift_Gui.extraGiftPanel");
    innerPanel = &extraGiftPanel->transform();
    watchAds_Btn = r.Get<Button>("ExtraGift_Gui.watchAds_Btn");
    gems_Btn = r.Get<Button>("ExtraGift_Gui.gems_Btn");
    reward_Img = r.Get<Image>("ExtraGift_Gui.reward_Img");
    reward_Txt = r.Get<Text>("ExtraGift_Gui.reward_Txt");
    price_Txt = r.Get<Text>("ExtraGift_Gui.price_Txt");
}

// Needs Bind first, and `costGems` already set, since the price is written only here.
void ExtraGift_Gui::InitValues() { price_Txt->text = std::to_string(costGems); }

void ExtraGift_Gui::SetRewardValues(ExtraGift type) {
    // Every type other than PremiumBox is shown as the earnings boost.
    if (type == ExtraGift::PremiumBox) {
        reward_Txt->text = "Premium Box x4";
        reward_Img->sprite = PremiumBox;
    } else {
        reward_Txt->text = "Earnings x5";
        reward_Img->sprite = earningsBoost;
    }
}

ExtraGift ExtraGift_Gui::giftType() const {
    // Without a manager the answer is the earnings boost, so a caller always gets a valid type.
    return extraGiftManager ? extraGiftManager->giftType : ExtraGift::EarningsBoost;
}

void ExtraGift_Gui::GiftGiven() {
    // With no manager set, the call does nothing.
    if (extraGiftManager) extraGiftManager->GiftGiven();
}

void ExtraGift_Gui::CloseExtraGift() {
    if (ui_Manager) ui_Manager->CloseExtraGift();
}
