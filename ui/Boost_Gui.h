// The speed-boost dialog: its countdown, the bar of the time left, and the two offers that add one
// period of twice the speed (for gems, or for a rewarded video) up to a cap of ten periods. The
// countdown ticks only while the boost runs (`enabled`), stepped by the interface manager.
#pragma once
#include "ui/Screens.h"

namespace content {
class Node;
}  // namespace content
class Ui_Manager;
class Game_Manager;

// Its inner panel is "Boost_Gui.boostPanel"; the main screen's boost button shows
// "Boost_Gui.timeRemainingOut_Txt".
struct Boost_Gui : Screen_Gui {
    Ui_Manager* ui_Manager = nullptr;
    Game_Manager* game_Manager = nullptr;
    engine::GameObject* boostPanel = nullptr;
    engine::GameObject* clockCenter = nullptr;
    engine::Button* watchAds_Btn = nullptr;
    engine::Button* gems_Btn = nullptr;
    engine::Image* bar_Img = nullptr;
    engine::Text* timeRemaining_Txt = nullptr;
    engine::Text* timeRemainingOut_Txt = nullptr;
    engine::Text* extraTitle_Txt = nullptr;
    engine::Text* price_Txt = nullptr;

    // Tuning (tuning.json, "Boost_Gui"): gems per added period and the seconds of one period.
    int costGems = 10;
    float extraSeconds = 120;
    float currentSeconds = 0;
    float maxSeconds = 1200;  // ten periods, set by InitValues
    float tempTime = 0;
    // The countdown ticks while this is set: from the first added period until it reaches 0.
    bool enabled = false;

    struct Tuning {
        int costGems;
        float extraSeconds;
    };
    // Throws ContentError naming the file and the field.
    static Tuning Read(const content::Node& tuning);
    void Apply(const Tuning& t);

    void Bind(const WidgetRegistry& r) override;
    // The texts that never change and the cap; once, when the interface starts.
    void InitValues();
    // The time left, in the dialog when it shows (or when forced) and on the main screen's button.
    void RefreshValues(bool force);
    // One step of the countdown, counted in whole seconds gathered.
    void Step(float deltaTime);
    // The two offers; at the cap, neither does anything.
    void CheckCanAddExtraTime(BoostButtonPressed button);
    // One more period, with no cap of its own (the spin wheel's prize comes here too).
    void AddExtraTime();

    // "1:05" for 65 seconds; the seconds are rounded, so 59.6 reads "0:60".
    static std::string TimeText(float seconds);
};
