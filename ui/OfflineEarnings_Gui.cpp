/*
 * Checks the prices and spans of the two dialogs, binds their widgets and writes their labels.
 * Both follow the same path: Read turns the tuning node into a Tuning without touching a dialog,
 * Apply copies that into the fields, and InitValues or InitPrices writes the fields into the
 * texts. The labels need the pointers that Bind sets, and they show what Apply stored last, so a
 * later Apply needs them written again.
 */
#include "ui/OfflineEarnings_Gui.h"

#include <cmath>

#include "content/ContentJson.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

using engine::Button;
using engine::Text;

namespace {
// A price shows in full inside its button.
constexpr int kMaxGemPrice = 99999;

// Whole hours, from one hour to thirty days, so that the span reads as the dialog names it.
double WarpSeconds(const content::Node& node, const std::string& key) {
    const double s = node.Number(key, 3600, 30 * 86400);
    // The cast drops the fraction of an hour, so only exact multiples of 3600 survive the round
    // trip: 14400 gives 4 and again 14400, while 5400 gives 1 and then 3600, and fails. The range
    // check above keeps the quotient between 1 and 720, well within a long.
    if (s != 3600 * static_cast<double>(static_cast<long>(s / 3600))) (node.ctx() / key).Fail("expected whole hours");
    return s;
}
}  // namespace

// Static and free of side effects on the dialog, so a value that throws here leaves the current
// settings as they were.
OfflineEarnings_Gui::Tuning OfflineEarnings_Gui::Read(const content::Node& tuning) {
    const content::Node n = tuning.Object("OfflineEarnings_Gui");
    // Shorter absences are paid by the return from the background, never by the dialog.
    return {n.Int("priceGems", 1, kMaxGemPrice), n.Number("minAwaySeconds", 0, 3600)};
}

void OfflineEarnings_Gui::Apply(const Tuning& t) {
    priceGems = t.priceGems;
    minAwaySeconds = t.minAwaySeconds;
}

TimeWarp_Gui::Tuning TimeWarp_Gui::Read(const content::Node& tuning) {
    // The result below is filled by position, so its order must match the members of Tuning. Two
    // swapped prices would still compile. The fields are also read in that order, which decides
    // the one named first when several are bad.
    const content::Node n = tuning.Object("TimeWarp_Gui");
    return {n.Int("price4Hours", 1, kMaxGemPrice), n.Int("price1Day", 1, kMaxGemPrice),
            n.Int("price2Days", 1, kMaxGemPrice),   WarpSeconds(n, "seconds4Hours"),
            WarpSeconds(n, "seconds1Day"),          WarpSeconds(n, "seconds2Days")};
}

void TimeWarp_Gui::Apply(const Tuning& t) {
    price4Hours = t.price4Hours;
    price1Day = t.price1Day;
    price2Days = t.price2Days;
    seconds4Hours = t.seconds4Hours;
    seconds1Day = t.seconds1Day;
    seconds2Days = t.seconds2Days;
}

void OfflineEarnings_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    innerPanel = &r.Object("OfflineEarnings_Gui.offlineEarningsPanel")->transform();
    watchAds_Btn = r.Get<Button>("OfflineEarnings_Gui.watchAds_Btn");
    gems_Btn = r.Get<Button>("OfflineEarnings_Gui.gems_Btn");
    earnings_Txt = r.Get<Text>("OfflineEarnings_Gui.earnings_Txt");
    gemsPrice_Txt = r.Get<Text>("OfflineEarnings_Gui.gemsPrice_Txt");
}

// Call after Bind, as the text pointer is null until then.
void OfflineEarnings_Gui::InitValues() { gemsPrice_Txt->text = std::to_string(priceGems); }

void TimeWarp_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    innerPanel = &r.Object("TimeWarp_Gui.warpPanel")->transform();
    warp4Hours_Btn = r.Get<Button>("TimeWarp_Gui.warp4Hours_Btn");
    warp1Day_Btn = r.Get<Button>("TimeWarp_Gui.warp1Day_Btn");
    warp2Days_Btn = r.Get<Button>("TimeWarp_Gui.warp2Days_Btn");
    reward4Hours_Txt = r.Get<Text>("TimeWarp_Gui.reward4Hours_Txt");
    reward1Day_Txt = r.Get<Text>("TimeWarp_Gui.reward1Day_Txt");
    reward2Days_Txt = r.Get<Text>("TimeWarp_Gui.reward2Days_Txt");
    price4Hours_Txt = r.Get<Text>("TimeWarp_Gui.price4Hours_Txt");
    price1Day_Txt = r.Get<Text>("TimeWarp_Gui.price1Day_Txt");
    price2Days_Txt = r.Get<Text>("TimeWarp_Gui.price2Days_Txt");
    span4Hours_Txt = r.Get<Text>("TimeWarp_Gui.span4Hours_Txt");
    span1Day_Txt = r.Get<Text>("TimeWarp_Gui.span1Day_Txt");
    span2Days_Txt = r.Get<Text>("TimeWarp_Gui.span2Days_Txt");
}

// The switch has no default, so a compiler can warn when a new TimeWarp value is left out.
double TimeWarp_Gui::Seconds(TimeWarp warp) const {
    switch (warp) {
        case TimeWarp::time4Hours: return seconds4Hours;
        case TimeWarp::time1Day: return seconds1Day;
        case TimeWarp::time2Day: return seconds2Days;
    }
    // Reached only by a value outside the enum, cast from a number.
    return 0;
}

int TimeWarp_Gui::Price(TimeWarp warp) const {
    switch (warp) {
        case TimeWarp::time4Hours: return price4Hours;
        case TimeWarp::time1Day: return price1Day;
        case TimeWarp::time2Day: return price2Days;
    }
    return 0;
}

void TimeWarp_Gui::InitPrices() {
    price4Hours_Txt->text = std::to_string(price4Hours);
    price1Day_Txt->text = std::to_string(price1Day);
    price2Days_Txt->text = std::to_string(price2Days);
    span4Hours_Txt->text = WarpSpanText(seconds4Hours);
    span1Day_Txt->text = WarpSpanText(seconds1Day);
    span2Days_Txt->text = WarpSpanText(seconds2Days);
}

std::string WarpSpanText(double seconds) {
    // Rounds to the nearest hour instead of cutting, so a quotient a hair below a whole number
    // does not lose an hour.
    const long hours = std::lround(seconds / 3600);
    // Whole days read as days, anything else as hours.
    const bool days = hours % 24 == 0;
    // 86400 seconds are 24 hours and read "1 Day", 172800 read "2 Days", and 129600 are 36 hours,
    // which 24 does not divide, so they read "36 Hours".
    const long n = days ? hours / 24 : hours;
    return std::to_string(n) + (days ? (n == 1 ? " Day" : " Days") : (n == 1 ? " Hour" : " Hours"));
}
