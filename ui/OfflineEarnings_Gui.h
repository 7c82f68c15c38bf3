// The two dialogs that sell production for time: the offline-earnings dialog, shown once after a
// start when the player was away, and the time-warp dialog, which pays hours of production ahead
// for gems. Their behaviour is the screen manager's (Ui_Manager_Offline.cpp); these hold widgets
// and prices.
#pragma once
#include <cstdint>
#include <string>

#include "ui/Screens.h"

namespace content {
class Node;
}  // namespace content
namespace engine {
class Button;
class Text;
}  // namespace engine
class WidgetRegistry;

// The three spans of production a warp sells, in the order of the dialog's buttons.
enum class TimeWarp : std::int32_t { time4Hours = 0, time1Day = 1, time2Day = 2 };

// Its inner panel is "OfflineEarnings_Gui.offlineEarningsPanel".
struct OfflineEarnings_Gui : Screen_Gui {
    engine::Button* watchAds_Btn = nullptr;
    engine::Button* gems_Btn = nullptr;
    engine::Text* earnings_Txt = nullptr;
    engine::Text* gemsPrice_Txt = nullptr;  // inside gems_Btn
    // Gems that double the amount, and the shortest time away that opens the dialog at a start.
    int priceGems = 10;
    double minAwaySeconds = 60;

    // Tuning (tuning.json, "OfflineEarnings_Gui"); Read throws ContentError naming the file and field.
    struct Tuning {
        int priceGems;
        double minAwaySeconds;
    };
    static Tuning Read(const content::Node& tuning);
    void Apply(const Tuning& t);
    // The price in decimal inside gems_Btn.
    void InitValues();
    void Bind(const WidgetRegistry& r) override;
};

// Its inner panel is "TimeWarp_Gui.warpPanel".
struct TimeWarp_Gui : Screen_Gui {
    engine::Button* warp4Hours_Btn = nullptr;
    engine::Button* warp1Day_Btn = nullptr;
    engine::Button* warp2Days_Btn = nullptr;
    engine::Text* reward4Hours_Txt = nullptr;
    engine::Text* reward1Day_Txt = nullptr;
    engine::Text* reward2Days_Txt = nullptr;
    // Inside each warp button, its gem price; beside each reward, the span it pays.
    engine::Text* price4Hours_Txt = nullptr;
    engine::Text* price1Day_Txt = nullptr;
    engine::Text* price2Days_Txt = nullptr;
    engine::Text* span4Hours_Txt = nullptr;
    engine::Text* span1Day_Txt = nullptr;
    engine::Text* span2Days_Txt = nullptr;
    int price4Hours = 20, price1Day = 100, price2Days = 180;
    // Whole hours of production each warp pays.
    double seconds4Hours = 14400, seconds1Day = 86400, seconds2Days = 172800;

    // Tuning (tuning.json, "TimeWarp_Gui"); Read throws ContentError naming the file and field.
    struct Tuning {
        int price4Hours, price1Day, price2Days;
        double seconds4Hours, seconds1Day, seconds2Days;
    };
    static Tuning Read(const content::Node& tuning);
    void Apply(const Tuning& t);
    double Seconds(TimeWarp warp) const;
    int Price(TimeWarp warp) const;
    // The gem prices in decimal inside the three buttons, and the spans beside the rewards.
    void InitPrices();
    void Bind(const WidgetRegistry& r) override;
};

// "4 Hours", "1 Day", "2 Days": a span of whole hours as the dialog names it.
std::string WarpSpanText(double seconds);
