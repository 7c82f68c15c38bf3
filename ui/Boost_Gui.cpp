/*
 * Runs the timed double-speed boost and shows its remaining time. Tuning passes through Read and
 * Apply, and must be in place before InitValues, which derives the cap and the fixed texts from it
 * and needs the widgets from Bind. A press goes through CheckCanAddExtraTime, which either spends
 * gems and calls AddExtraTime or hands over to the rewarded video. Step then drains
 * `currentSeconds`, and RefreshValues shows the result and clears `enabled` once nothing is left.
 */
#include "ui/Boost_Gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentJson.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"
#include "ui/Ui_Manager.h"

using engine::Button;
using engine::Image;
using engine::Text;

namespace {
// Shortest general form of a single-precision value.
std::string General(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}
}  // namespace

Boost_Gui::Tuning Boost_Gui::Read(const content::Node& tuning) {
    const content::Node b = tuning.Object("Boost_Gui");
    Tuning t;
    // A price the player can pay from the daily gems, and a period of a few seconds to an hour:
    // the countdown of ten periods still reads as minutes and seconds on the boost button.
    t.costGems = b.Int("costGems", 1, 1000);
    t.extraSeconds = b.Float("extraSeconds", 10, 3600);
    return t;
}

void Boost_Gui::Apply(const Tuning& t) {
    costGems = t.costGems;
    extraSeconds = t.extraSeconds;
}

void Boost_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    boostPanel = r.Object("Boost_Gui.boostPanel");
    innerPanel = &boostPanel->transform();
    clockCenter = r.Object("Boost_Gui.clockCenter");
    watchAds_Btn = r.Get<Button>("Boost_Gui.watchAds_Btn");
    gems_Btn = r.Get<Button>("Boost_Gui.gems_Btn");
    bar_Img = r.Get<Image>("Boost_Gui.bar_Img");
    timeRemaining_Txt = r.Get<Text>("Boost_Gui.timeRemaining_Txt");
    timeRemainingOut_Txt = r.Get<Text>("Boost_Gui.timeRemainingOut_Txt");
    extraTitle_Txt = r.Get<Text>("Boost_Gui.extraTitle_Txt");
    price_Txt = r.Get<Text>("Boost_Gui.price_Txt");
}

void Boost_Gui::InitValues() {
    timeRemainingOut_Txt->text = "Speed x2";
    extraTitle_Txt->text = "Add  Extra  " + General(extraSeconds) + "  Seconds";
    price_Txt->text = std::to_string(costGems);
    // The cap follows the tuned period: 120 seconds give 1200. It is not recomputed if Apply runs
    // later.
    maxSeconds = extraSeconds * 10;
}

std::string Boost_Gui::TimeText(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60));
    const int rest = static_cast<int>(std::lround(std::fmod(seconds, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes, rest);
    return buf;
}

void Boost_Gui::RefreshValues(bool force) {
    const std::string text = TimeText(currentSeconds);
    // The dialog's own widgets are skipped while it is hidden; the text on the main screen's
    // button is updated below in either case.
    if (force || thisPanel->activeInHierarchy()) {
        timeRemaining_Txt->text = text;
        bar_Img->fillAmount = maxSeconds > 0 ? currentSeconds / maxSeconds : 0;
    }
    if (currentSeconds > 0) {
        timeRemainingOut_Txt->text = text;
    } else {
        timeRemainingOut_Txt->text = "Speed x2";
        // Reaching zero ends the countdown here, so a refresh with no time left also switches the
        // boost's ticking off.
        enabled = false;
    }
}

void Boost_Gui::Step(float deltaTime) {
    tempTime += deltaTime;
    if (tempTime < 1) return;
    // The whole gathered time is taken off, not just one second, so no fraction is lost: three
    // steps of 0.4 remove 1.2 seconds on the third.
    currentSeconds = std::max(0.0f, currentSeconds - tempTime);
    tempTime = 0;
    RefreshValues(false);
}

// With 120-second periods and a cap of 1200, an offer is accepted below 1080 seconds left and
// ignored from 1080 on, before any gems are spent.
void Boost_Gui::CheckCanAddExtraTime(BoostButtonPressed button) {
    // One more period would pass the cap.
    if (currentSeconds >= maxSeconds - extraSeconds) return;
    if (button == BoostButtonPressed::Gems_Btn) {
        if (!game_Manager || game_Manager->gems < costGems) return;
        game_Manager->AddGems(-costGems);
        AddExtraTime();
        return;
    }
    // Any button other than the gem one leads here. No time is added at this point; the pressed
    // offer is recorded before the video logic starts.
    ui_Manager->Last_AdButton = LastPressed_AdButton::SpeedBoost2X;
    ui_Manager->RewardedVideoAdLogic();
}

void Boost_Gui::AddExtraTime() {
    enabled = true;
    currentSeconds += extraSeconds;
    // Forced, because the time can be added while the dialog is closed.
    RefreshValues(true);
    if (game_Manager) {
        game_Manager->SetSpeedBoost2X();
        // Passes the total time left, not just the added period, since periods stack on what is
        // still running.
        game_Manager->ResetSpeedBoost2X(currentSeconds);
    }
    ui_Manager->OpenRewardGui(RewardGuiType::Speed_Boost, "");
}
