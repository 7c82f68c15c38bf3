/*
 * Looks up the video card's widgets and draws the clip for a given moment. Positions and the bar
 * are worked out afresh from the elapsed time, so any moment can be shown in any order; only the
 * last countdown number is remembered, to rewrite the text when it changes. Bind must run before
 * ShowAt.
 */
#include "ui/AdVideo_Gui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

using namespace engine;

void AdVideo_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("AdVideo_Gui.thisPanel");
    clip_Img = r.Get<Image>("AdVideo_Gui.clip_Img");
    truck_Rect = r.Get<RectTransform>("AdVideo_Gui.truck_Img");
    cloud_Rect = r.Get<RectTransform>("AdVideo_Gui.cloud_Img");
    countdown_Txt = r.Get<Text>("AdVideo_Gui.countdown_Txt");
    progress_Img = r.Get<Image>("AdVideo_Gui.progress_Img");
    close_Btn = r.Get<Button>("AdVideo_Gui.close_Btn");
}

void AdVideo_Gui::ShowAt(float elapsed, float length) {
    constexpr float kLap = 2.5f;        // seconds for the truck to cross the clip
    constexpr float kHalfRoad = 660;    // from just outside one edge of the clip to the other
    const float lap = std::fmod(elapsed, kLap) / kLap;
    truck_Rect->anchoredPosition = {-kHalfRoad + 2 * kHalfRoad * lap,
                                    210 + 8 * std::sin(elapsed * 18.0f)};
    cloud_Rect->anchoredPosition = {-300 + 60 * elapsed, -300 + 12 * std::sin(elapsed * 1.5f)};
    progress_Img->fillAmount = length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1;
    // Rounds up, so 2.7 seconds left reads 3. The small subtraction keeps a float error just above
    // a whole number from showing one second more.
    const int seconds = std::max(0, static_cast<int>(std::ceil(length - elapsed - 1e-4f)));
    if (seconds != secondsShown) {
        secondsShown = seconds;
        countdown_Txt->text = "Reward in " + std::to_string(seconds) + " s";
    }
}
