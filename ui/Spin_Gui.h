// The spin dialog: the wheel and its pointer, the free spins left and the time to their refill,
// and the two ways to spin (a rewarded video while free spins are left, or gems). The wheel's
// sectors are drawn from the wheel's own table (SpinerManager), each with its prize's picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "features/FeatureEvents.h"
#include "ui/AdRewards.h"
#include "ui/Screens.h"

class SpinerManager;

// Its inner panel is "Spin_Gui.spinPanel".
struct Spin_Gui : Screen_Gui, SpinerAdReward {
    SpinerManager* spinerManager = nullptr;
    engine::GameObject* spinPanel = nullptr;
    engine::Button* watchAds_Btn = nullptr;
    engine::Button* gems_Btn = nullptr;
    engine::Text* infoAd_Txt = nullptr;     // free spins left: "2/3"
    engine::Text* infoAdTime_Txt = nullptr;  // "Reset In : 3:59:59" while they wait for the refill
    engine::Text* price_Txt = nullptr;
    engine::Image* wheel_Img = nullptr;      // turns; its transform is the wheel's spiner
    engine::GameObject* sector = nullptr;    // the template of one sector's picture and label
    std::vector<engine::GameObject*> sectors;
    int costGems = 10;

    void Bind(const WidgetRegistry& r) override;
    // The price, the counter and the wheel's sectors, once at interface set-up; then the wheel
    // starts its refill timer when spins are missing.
    void InitValues();
    // A watched video's spin goes to the wheel.
    void RotateSpiner(bool isAd) override;

    void OnSpinsCounterChanged(const SpinsCounterChanged& e);
    void OnSpinRefillCountdown(const SpinRefillCountdown& e);

    // "4:00:00" for 14400 seconds: hours without a leading zero, minutes and seconds with two digits.
    static std::string TimeText(std::int64_t seconds);
    // What a sector shows: its prize's picture and a short label.
    static const char* GiftSprite(SpinerGift gift);
    static const char* GiftLabel(SpinerGift gift);
};
