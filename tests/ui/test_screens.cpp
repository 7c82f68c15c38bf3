// The screen manager: loading, screens fading in and closing, the back key, the standing bonuses,
// and the reveal's unlocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Dump.h"
#include "engine/Audio.h"
#include "economy/CalculationUtility.h"
#include "engine/Widgets.h"
#include "grid/MergeAnimation.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "ui/UiEvents.h"

namespace {

// Sounds go to a recording backend instead of a device, so the tests can check which were played,
// in what order, and when none was. The tests act through clicks, the back key and counted frames,
// then read the screen state and the widgets' alpha and active flags. The two fixtures below
// differ only in a flag that changes how the game starts.
class ScreensTest : public GameFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, which starts the game, so that sounds played during the start
        // also reach the recorder.
        engine::AudioListener::SetBackend(&audio_);
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The listener holds a plain pointer to a member of this fixture, so it is cleared before
        // the fixture is destroyed, and only after the base has taken the game down.
        engine::AudioListener::SetBackend(nullptr);
    }
    void PressBack() {
        game_->scene().input().PressKey(engine::Key::Escape);
        // The key is only queued by PressKey; one frame has to run before its effect can be
        // checked.
        Steps(1);
    }
    Screen_Gui& quests() { return ui().quests_Gui; }
    engine::RecordingAudioBackend audio_;
};

class LoadingTest : public ScreensTest {
protected:
    // Set in the constructor because the base SetUp already boots the game; in a test body it
    // would come too late for that first start.
    LoadingTest() { skipLoading_ = false; }
};

class DailyBonusTest : public ScreensTest {
protected:
    // Like skipLoading_ above, this must be in place before SetUp boots, so that the first start
    // itself grants the bonus.
    DailyBonusTest() { settleDailyBonus_ = false; }
};

}  // namespace

TEST_F(LoadingTest, EveryScreenWaitsTransparentBehindTheLoadingScreen) {
    Steps(1);
    EXPECT_TRUE(ui().loading_Gui.thisPanel->activeSelf());
    EXPECT_TRUE(quests().thisPanel->activeSelf());
    // While loading, a screen is hidden by its alpha alone: its panel is active, and the state
    // already says Main_Gui.
    EXPECT_EQ(quests().thisCanvasGroup->alpha, 0);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    // The extra 0.05 s is three frames at 60 a second, so the check doesn't fall on the very frame
    // where the delay runs out.
    Seconds(ui().loading_Gui.Loading_Delay + 0.05);
    EXPECT_FALSE(ui().loading_Gui.thisPanel->activeSelf());
    EXPECT_FALSE(quests().thisPanel->activeSelf());
    EXPECT_FALSE(ui().animation_Gui.thisPanel->activeSelf());
    // From here on a closed screen is hidden by its inactive panel, so its alpha can go back to 1.
    EXPECT_EQ(quests().thisCanvasGroup->alpha, 1);
}

TEST_F(ScreensTest, AScreenFadesInThenTakesItsStateAndClosesAtOnce) {
    ui().OpenScreen(WhichGuiIsOpen::Quests_Gui);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    EXPECT_TRUE(ui().animation_Gui.thisPanel->activeSelf());
    // Eight frames are about 0.13 s, just over half of the quarter-second fade, so the alpha must
    // lie strictly between 0 and 1.
    Steps(8);
    EXPECT_GT(quests().thisCanvasGroup->alpha, 0);
    EXPECT_LT(quests().thisCanvasGroup->alpha, 1);
    // Opening again before the fade ends starts it over.
    ui().OpenScreen(WhichGuiIsOpen::Quests_Gui);
    Steps(1);
    // One frame of a new fade gives about 1/15, or 0.07. Had the first fade gone on, this ninth
    // frame would give about 0.6.
    EXPECT_LT(quests().thisCanvasGroup->alpha, 0.15f);
    // Starts at 1 because the frame just run belongs to the new fade. The limit of 30 ends the
    // loop if the alpha never reaches 1.
    int steps = 1;
    while (quests().thisCanvasGroup->alpha < 1 && steps < 30) {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps, 15, 1);  // a quarter of a second: the last alpha written is exactly 1 ...
    EXPECT_EQ(quests().thisCanvasGroup->alpha, 1);
    EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 0);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    Steps(1);  // ... and the state follows one frame later
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Quests_Gui);
    EXPECT_FALSE(ui().animation_Gui.thisPanel->activeSelf());

    // No frame runs between this click and the checks below, which is what shows that closing has
    // no fade.
    quests().back_Btn->Click();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    EXPECT_FALSE(quests().thisPanel->activeSelf());
    EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 1);
    // The record wasn't cleared in this test, so only its last entry is compared.
    EXPECT_EQ(audio_.played.back(), "MenuBack");
}

TEST_F(ScreensTest, TheBackKey) {
    // On the game screen: the back sound and nothing else.
    audio_.played.clear();
    PressBack();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});

    // During a fade: nothing, not even a sound.
    ui().OpenScreen(WhichGuiIsOpen::Quests_Gui);
    audio_.played.clear();
    PressBack();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    EXPECT_TRUE(audio_.played.empty());
    // Long enough for the quarter-second fade and the frame after it, so that the screen has its
    // state before the dialog is opened over it.
    Seconds(0.5);

    // A reward dialog over a screen goes first, silently; the next press closes the screen.
    ui().OpenRewardGui(RewardGuiType::Gems, "+20");
    EXPECT_EQ(ui().reward_Gui.reward_Text->text, "+20 Gems");
    PressBack();
    EXPECT_FALSE(ui().reward_Gui.thisPanel->activeSelf());
    // The reward dialog never took the state, so closing it leaves the quests screen open beneath.
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Quests_Gui);
    EXPECT_TRUE(audio_.played.empty());
    PressBack();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});

    // The level-up dialog is not closed by the back key.
    gm().IncreaseExp(8);
    // Time for the level-up dialog to come up and take its state; a key pressed earlier would test
    // the game screen again.
    Seconds(1.2);
    PressBack();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::LevelUp_Gui);
}

TEST_F(ScreensTest, TheRewardDialogNamesWhatWasReceivedAndLeavesTheScreenAsItWas) {
    struct Case {
        RewardGuiType kind;
        const char* suffix;
        const char* text;
        std::string Reward_Gui::*sprite;  // null: the sprite passed in
    };
    // The suffix comes first, then a space and the words of the kind: "4" gives "4 Premium Box".
    // An empty suffix leaves the space at the front, as in " Speed Boost X2". A machine shows the
    // suffix alone.
    const Case cases[] = {
        {RewardGuiType::Speed_Boost, "", " Speed Boost X2", &Reward_Gui::Speed_Boost_Sprite},
        {RewardGuiType::Earnings_Boost, "+60 sec", "+60 sec Earnings X5", &Reward_Gui::Earnings_Boost_Sprite},
        {RewardGuiType::Golden_Box, "4", "4 Premium Box", &Reward_Gui::Golden_Box_Sprite},
        {RewardGuiType::Gems, "+20", "+20 Gems", &Reward_Gui::Gems_Sprite},
        {RewardGuiType::Gold, "+ 1.500K", "+ 1.500K Gold", &Reward_Gui::Gold_Sprite},
        {RewardGuiType::Machine, "Hand Drill", "Hand Drill", nullptr},
    };
    Reward_Gui& r = ui().reward_Gui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same sprite is passed for every kind, which shows that those with a sprite of their
        // own ignore it and only the machine uses it.
        ui().OpenRewardGui(c.kind, c.suffix, "machine_1");
        EXPECT_TRUE(r.thisPanel->activeSelf());
        EXPECT_EQ(r.reward_Text->text, c.text);
        EXPECT_EQ(r.reward_Image->sprite, c.sprite ? r.*c.sprite : std::string("machine_1"));
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
        ui().CloseRewardGui();
        EXPECT_FALSE(r.thisPanel->activeSelf());
    }
}

TEST_F(ScreensTest, AnAlertLivesFourFifthsOfASecondAndStartsOverWhenOpenedAgain) {
    engine::Transform* panel = ui().alert_Gui.thisPanel;
    ui().OpenAlert();
    EXPECT_TRUE(ui().AlertIsOpen());
    // The scale is 0 as soon as OpenAlert returns, before any frame has run.
    EXPECT_EQ(panel->localScale().x, 0);
    Seconds(0.5);  // grown, waiting to shrink
    EXPECT_NEAR(panel->localScale().x, 1, 1e-4);
    ui().OpenAlert();  // a second failed purchase: from nothing again, for another 0.8 s
    EXPECT_EQ(panel->localScale().x, 0);
    // This is 1.25 s after the first opening. If the first alert's timing were still running, the
    // alert would have closed at 0.8 s, only 0.3 s into the second one.
    Seconds(0.75);
    EXPECT_TRUE(ui().AlertIsOpen());
    // Brings the second alert to 0.85 s, just past its 0.8 s.
    Seconds(0.1);
    EXPECT_FALSE(ui().AlertIsOpen());
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
}

TEST_F(ScreensTest, StandingBonusesApplyOnceAtStart) {
    EXPECT_TRUE(ui().standingBonusesApplied);
    EXPECT_FLOAT_EQ(gm().offlineEarningsBoost, 0.2f);
    EXPECT_FLOAT_EQ(gm().speedBoostSave, 0.5f);
    // The start has already applied the bonuses, so this second call must add nothing: the speed
    // boost stays at 0.5.
    ui().ApplyStandingBonuses();
    EXPECT_FLOAT_EQ(gm().speedBoostSave, 0.5f);
}

TEST_F(DailyBonusTest, TheDailyBonusCountsWholeDaysFromItsFirstGrant) {
    // The first start grants one day: five golden presents (four fit) and ten gems.
    EXPECT_EQ(gm().gems, 10);
    // Of the five presents granted, four fill the free cells and the fifth waits in this count.
    EXPECT_EQ(grid().goldenPresents, 1);
    EXPECT_EQ(PlayerPrefs_Saves::LoadDailyBonusCollectedDays(), 1);
    int presents = 0;
    // A cell counts once, whether it still holds its present or already a machine.
    for (const auto& [id, cell] : GridController::grid) presents += cell->HasPresent() || cell->HasMachine();
    EXPECT_EQ(presents, 4);
    // The date saved by the first grant is the zero point for the starts below, so they don't
    // depend on the clock of the fixture.
    const engine::Instant start = *PlayerPrefs_Saves::LoadDailyBonusStartDate();

    // Within the same 24 hours: nothing.
    game_->Quit();
    // After 23 hours no whole day has passed, so one day is due in all, and that one has been
    // collected.
    clock_.Advance(23 * 3600);
    Boot();
    EXPECT_EQ(gm().gems, 10);
    EXPECT_EQ(PlayerPrefs_Saves::LoadDailyBonusCollectedDays(), 1);

    // Three days and two hours after the first grant, one day collected: three days more.
    game_->Quit();
    // 74 hours, in microseconds, hold three whole days. With the day of the first grant four are
    // due, less the one collected leaves three, and 3 x 10 gems on top of 10 make 40. The LL keeps
    // the product from overflowing an int.
    clock_.Set(start + (3 * 24 + 2) * 3600LL * 1000000);
    Boot();
    EXPECT_EQ(gm().gems, 40);
    EXPECT_EQ(PlayerPrefs_Saves::LoadDailyBonusCollectedDays(), 4);

    // A clock set back grants nothing and writes nothing.
    game_->Quit();
    // Five days before the first grant. The collected count must stay at 4, or days already paid
    // could be granted again later.
    clock_.Set(start - 5 * 24 * 3600LL * 1000000);
    Boot();
    EXPECT_EQ(gm().gems, 40);
    EXPECT_EQ(PlayerPrefs_Saves::LoadDailyBonusCollectedDays(), 4);
}

TEST_F(ScreensTest, UnlocksFollowTheHighestMachine) {
    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    // The records start at machine 3, so machine 3 is index 0 and machine 8 index 5. A number
    // below 3 would read before the start of the list.
    auto shown = [&](int number) { return reveal.unlockData[number - 3].unlockGOs[0]->activeSelf(); };
    for (int n = 3; n <= 8; ++n) EXPECT_FALSE(shown(n)) << n;  // a new player has reached machine 1

    EXPECT_TRUE(reveal.UnlockData(3, true));
    EXPECT_TRUE(shown(3));
    // Jumps from 3 to 5 without a call for 4, so the checks below can tell which of the two passed
    // records is announced.
    EXPECT_TRUE(reveal.UnlockData(5, true));
    EXPECT_TRUE(shown(5));
    EXPECT_FALSE(reveal.unlockData[1].unlockUIGOs[0]->activeSelf());  // record 4's announcement hidden
    EXPECT_TRUE(reveal.unlockData[2].unlockUIGOs[0]->activeSelf());
    // 9 is past the last feature checked here, machine 8. This call still returns true and sets
    // the flag; only the next one finds nothing to do and returns false.
    EXPECT_TRUE(reveal.UnlockData(9, true));
    EXPECT_TRUE(reveal.unlockedEverything);
    EXPECT_FALSE(reveal.UnlockData(10, true));

    reveal.unlockedEverything = false;
    // The argument is the highest machine reached: what it unlocks stays, and what lies above it
    // is hidden again.
    reveal.LockEverything(5);
    EXPECT_TRUE(shown(5));
    EXPECT_FALSE(shown(6));
    EXPECT_FALSE(shown(8));
}

TEST_F(ScreensTest, TheNewMachineDialogCanBeClosedOnceItsCloseMarkHasPoppedIn) {
    // An unlock moves the close mark 0.35 s later, and machine 50, which shows no next machine,
    // has it 0.35 s earlier. So 3 without an unlock can be closed after 1.25 s, or 75 frames, and
    // 50 with one after the same time.
    struct Case {
        int machine;
        bool unlock;
        double tappableAfter;  // the close mark pops in for 0.3 s from its start time
    } cases[] = {{3, false, 0.95 + 0.3}, {3, true, 1.3 + 0.3}, {50, false, 0.6 + 0.3}, {50, true, 0.95 + 0.3}};
    for (const auto& c : cases) {
        // Opening goes in two calls: the first only sets the state to Between, and the second
        // fills the dialog for the machine and gives it its state.
        ui().OpenMachineUpgrade();
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
        ui().MachineUpgradeIsOpen(c.machine, c.unlock);
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::MachineUpgrade_Gui);
        EXPECT_EQ(ui().machineUpgrade_Gui.nextDrillRect->gameObject()->activeSelf(), c.machine == 3);
        int steps = 0;
        // The background button becomes active once the mark has popped in, so its first active
        // frame is the moment measured. The limit of 300 frames, 5 s, keeps a missing button from
        // hanging the test.
        while (!ui().machineUpgrade_Gui.background_Btn->gameObject()->activeSelf() && steps < 300) {
            Steps(1);
            ++steps;
        }
        // One and a half frames are allowed for rounding the times to whole frames.
        EXPECT_NEAR(steps / 60.0, c.tappableAfter, 1.5 / 60) << c.machine << (c.unlock ? " with" : " without");
        EXPECT_EQ(ui().machineUpgrade_Gui.unlocksCanvasGroup->alpha, c.unlock ? 1 : 0);
        ui().CloseMachineUpgrade();
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    }
    // The last case was machine 50, whose values are at index 49; the text stays in the dialog
    // after it closes.
    EXPECT_EQ(ui().machineUpgrade_Gui.earningText->text,
              CalculationUtility::FormatNumber(gm().MachinesValues[49].production) + "/sec");
}

TEST_F(ScreensTest, TheNewMachineDialogShowsItsEarningsHighWithUnlocksAndInTheMiddleWithout) {
    MachineUpgrade_Gui& d = ui().machineUpgrade_Gui;
    // Centres are taken on the canvas, so rectangles with different parents or anchors can be
    // compared.
    auto centre = [](const engine::RectTransform* rect) {
        return engine::CanvasRect(*rect->gameObject()).center();
    };
    // Both places are read before the dialog is first opened, while the pill is still where the
    // scene puts it.
    const engine::Vec2 top = centre(d.earningsRect), middle = centre(d.middleEarningsRect);
    ASSERT_GT(middle.y, top.y + 50);  // two places far enough apart to tell
    // Alternating, so that each case has to move the pill from where the one before left it.
    const struct {
        bool unlock;
        engine::Vec2 at;
    } cases[] = {{false, middle}, {true, top}, {false, middle}, {true, top}};
    for (const auto& c : cases) {
        ui().OpenMachineUpgrade();
        ui().MachineUpgradeIsOpen(3, c.unlock);
        // The latest close mark, with an unlock, is complete at 1.6 s.
        Seconds(1.7);  // everything shown
        const engine::Vec2 at = centre(d.earningsRect);
        EXPECT_NEAR(at.x, c.at.x, 1e-3f) << (c.unlock ? "with" : "without") << " an unlock";
        EXPECT_NEAR(at.y, c.at.y, 1e-3f) << (c.unlock ? "with" : "without") << " an unlock";
        ui().CloseMachineUpgrade();
    }
}

namespace {

// What the player sees of each screen that fades in: the button that opens it (none: the game
// opens it), the glow its opening hides, and whether the gold counter comes with it.
struct FadedCase {
    WhichGuiIsOpen state;
    // Kept apart from the holder because they can differ: the state ExtraGift is written without
    // the ending that its widgets' names have.
    const char* dumpName;
    const char* holder;  // its widgets' names begin with it
    const char* opener;
    const char* glow;
    bool goldCounter;
    bool coversButtons;  // the game screen's buttons fade out too
};
using S = WhichGuiIsOpen;
// The shop alone covers the game screen's buttons, and only the career and leaderboard screens
// come without the gold counter. The test below opens each row three times, once for each way of
// closing.
const FadedCase kFaded[] = {
    {S::Shop_Gui, "Shop_Gui", "Shop_Gui", "Main_Gui.shop_Btn", nullptr, true, true},
    {S::TimeWarp_Gui, "TimeWarp_Gui", "TimeWarp_Gui", "Main_Gui.timeWarp_Btn", "Main_Gui.timeWrap_Glow", true,
     false},
    {S::Boost_Gui, "Boost_Gui", "Boost_Gui", "Main_Gui.boost_Btn", "Main_Gui.boost_Glow", true, false},
    {S::Quests_Gui, "Quests_Gui", "Quests_Gui", "Main_Gui.quests_Btn", "Main_Gui.quests_Glow", true, false},
    {S::OfflineEarnings_Gui, "OfflineEarnings_Gui", "OfflineEarnings_Gui", nullptr, nullptr, true, false},
    {S::Spin_Gui, "Spin_Gui", "Spin_Gui", "Main_Gui.spin_Btn", "Main_Gui.spin_Glow", true, false},
    {S::ExtraGift, "ExtraGift", "ExtraGift_Gui", nullptr, nullptr, true, false},
    {S::Career_Gui, "Career_Gui", "Career_Gui", "Main_Gui.career_Btn", nullptr, false, false},
    {S::Leaderboard_Gui, "Leaderboard_Gui", "Leaderboard_Gui", "Main_Gui.leaderBoard_Btn",
     "Main_Gui.leaderboard_Glow", false, false},
};

}  // namespace

TEST_F(ScreensTest, EveryScreenOpensAndClosesByItsBackgroundItsBackButtonAndTheBackKey) {
    // Every screen of the table is one of these, so a new screen comes with its case.
    for (const Ui_Manager::Screen& row : Ui_Manager::Screens()) {
        // Rows without a holder are states with no screen that fades in; the next test covers the
        // back key there.
        if (!row.holder) continue;
        const bool listed = std::any_of(std::begin(kFaded), std::end(kFaded),
                                        [&](const FadedCase& c) { return c.state == row.state; });
        EXPECT_TRUE(listed) << row.name << " has no case here";
    }
    // Every feature's button shown, as for a player who has reached machine 8.
    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    // Passing false unlocks without the announcement. The openers clicked below belong to these
    // features.
    for (int n = 3; n <= 8; ++n) reveal.UnlockData(n, false);
    const WidgetRegistry& widgets = game_->widgets();
    auto dumped = [&] { return DumpState(*game_)["whichGuiIsOpen"].get<std::string>(); };
    auto click = [&](const std::string& name) {
        widgets.Object(name)->GetComponent<engine::Button>()->Click();
    };
    // The screens without the gold counter must leave its alpha at this value, both open and
    // closed.
    const float goldAtRest = ui().consumables_Gui.goldGroup->alpha;
    std::vector<WhichGuiIsOpen> opened;
    // The address of the vector serves as the subscriber's key. The handler holds a reference to
    // this local, so it is disconnected under the same key before the test ends.
    game_->scene().events().Subscribe<ScreenOpened>(&opened,
                                                    [&](const ScreenOpened& e) { opened.push_back(e.screen); });
    enum class Way { BackButton, Background, BackKey };
    for (const FadedCase& c : kFaded) {
        const std::string holder = c.holder;
        for (Way way : {Way::BackButton, Way::Background, Way::BackKey}) {
            SCOPED_TRACE(std::string(c.dumpName) + " closed by " +
                         (way == Way::BackButton   ? "its back button"
                          : way == Way::Background ? "its background"
                                                   : "the back key"));
            // Lit before every opening, so that finding it dark afterwards proves this opening put
            // it out and not an earlier one.
            if (c.glow) widgets.Object(c.glow)->SetActive(true);
            audio_.played.clear();
            if (c.opener)
                click(c.opener);
            else
                ui().OpenScreen(c.state);
            const std::vector<std::string> clicked = {"MenuClick"};
            // The click sound belongs to the button: a screen opened by the game itself opens
            // silently.
            EXPECT_EQ(audio_.played, c.opener ? clicked : std::vector<std::string>{});
            EXPECT_EQ(dumped(), "Between");
            // Cleared after the opening but before the fade ends, so the one event expected below
            // must come when the screen takes its state.
            opened.clear();
            // 18 frames: 15 for the fade, one for the state to follow, and two to spare.
            Seconds(0.3);
            EXPECT_EQ(ui().whichGuiIsOpen, c.state);
            EXPECT_EQ(opened, std::vector<WhichGuiIsOpen>{c.state});
            EXPECT_EQ(dumped(), c.dumpName);
            // The effective alpha takes in the groups above the button, so this fails if any
            // parent is still partly transparent.
            EXPECT_EQ(engine::EffectiveAlpha(*widgets.Object(holder + ".back_Btn")), 1);
            EXPECT_TRUE(widgets.Object(holder + ".back_Btn")->activeInHierarchy());
            EXPECT_EQ(ui().consumables_Gui.goldGroup->alpha, c.goldCounter ? 1 : goldAtRest);
            EXPECT_EQ(ui().main_Gui.thisCanvasGroup->alpha, c.coversButtons ? 0 : 1);
            EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 0);
            if (c.glow) {
                EXPECT_FALSE(widgets.Object(c.glow)->activeSelf());
            }

            audio_.played.clear();
            if (way == Way::BackButton) click(holder + ".back_Btn");
            if (way == Way::Background) click(holder + ".background_Btn");
            if (way == Way::BackKey) PressBack();
            EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
            EXPECT_EQ(dumped(), "Main_Gui");
            EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});
            // Hidden, or for the shop its canvas off: nothing of it takes a tap any more.
            const engine::GameObject* back = widgets.Object(holder + ".back_Btn");
            // Any one of the three is enough to keep the button from being tapped, so both ways of
            // hiding a screen pass.
            EXPECT_FALSE(back->activeInHierarchy() && back->GetComponent<engine::Button>()->IsUsable() &&
                         engine::EffectiveAlpha(*back) > 0);
            EXPECT_EQ(ui().consumables_Gui.goldGroup->alpha, c.goldCounter ? 0 : goldAtRest);
            EXPECT_EQ(ui().main_Gui.thisCanvasGroup->alpha, 1);
            EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 1);
            EXPECT_TRUE(ui().main_Gui.thisPanel->activeSelf());
        }
    }
    // The handler writes to the local vector, which is about to go out of scope.
    game_->scene().events().Disconnect(&opened);
}

TEST_F(ScreensTest, TheBackKeyInEveryStateWithoutAFadedScreen) {
    // In states where nothing can be closed the key still gives its sound and leaves the state
    // alone; only Between swallows it completely.
    const struct {
        WhichGuiIsOpen state;
        WhichGuiIsOpen after;
        bool sound;
    } cases[] = {
        {WhichGuiIsOpen::Between, WhichGuiIsOpen::Between, false},
        {WhichGuiIsOpen::Main_Gui, WhichGuiIsOpen::Main_Gui, true},
        {WhichGuiIsOpen::Game_Gui, WhichGuiIsOpen::Game_Gui, true},
        {WhichGuiIsOpen::ChangeName_Gui, WhichGuiIsOpen::Career_Gui, true},  // back to the career screen
        {WhichGuiIsOpen::LevelUp_Gui, WhichGuiIsOpen::LevelUp_Gui, true},
        {WhichGuiIsOpen::Reward_Gui, WhichGuiIsOpen::Reward_Gui, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        // The state is set by hand with no dialog opened, so only the key's choice by state is
        // tested, not the closing of a panel.
        ui().SetWhichGuiIsOpen(c.state);
        audio_.played.clear();
        PressBack();
        EXPECT_EQ(DumpState(*game_)["whichGuiIsOpen"], ToString(c.after));
        EXPECT_EQ(audio_.played.size(), c.sound ? 1u : 0u);
    }
    // The new-machine dialog goes as soon as it has its state, before its close mark shows.
    ui().SetWhichGuiIsOpen(WhichGuiIsOpen::Main_Gui);
    // Opened properly this time, since the check below needs a panel that is really showing.
    ui().OpenMachineUpgrade();
    ui().MachineUpgradeIsOpen(3, false);
    audio_.played.clear();
    PressBack();
    EXPECT_FALSE(ui().machineUpgrade_Gui.thisPanel->activeSelf());
    EXPECT_EQ(DumpState(*game_)["whichGuiIsOpen"], "Main_Gui");
    EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});
}

// Needs no fixture: the table and the names can be read without a running game.
TEST(ScreenTable, EveryStateHasItsNameAsTheDumpWritesIt) {
    const std::pair<WhichGuiIsOpen, const char*> names[] = {
        {WhichGuiIsOpen::Between, "Between"},
        {WhichGuiIsOpen::Main_Gui, "Main_Gui"},
        {WhichGuiIsOpen::Game_Gui, "Game_Gui"},
        {WhichGuiIsOpen::Shop_Gui, "Shop_Gui"},
        {WhichGuiIsOpen::TimeWarp_Gui, "TimeWarp_Gui"},
        {WhichGuiIsOpen::Boost_Gui, "Boost_Gui"},
        {WhichGuiIsOpen::Quests_Gui, "Quests_Gui"},
        {WhichGuiIsOpen::OfflineEarnings_Gui, "OfflineEarnings_Gui"},
        {WhichGuiIsOpen::Spin_Gui, "Spin_Gui"},
        {WhichGuiIsOpen::ExtraGift, "ExtraGift"},
        {WhichGuiIsOpen::Career_Gui, "Career_Gui"},
        {WhichGuiIsOpen::Leaderboard_Gui, "Leaderboard_Gui"},
        {WhichGuiIsOpen::ChangeName_Gui, "ChangeName_Gui"},
        {WhichGuiIsOpen::MachineUpgrade_Gui, "MachineUpgrade_Gui"},
        {WhichGuiIsOpen::LevelUp_Gui, "LevelUp_Gui"},
        {WhichGuiIsOpen::Reward_Gui, "Reward_Gui"},
    };
    // The equal sizes make a state added to the table fail here until its name is listed too.
    ASSERT_EQ(Ui_Manager::Screens().size(), std::size(names));
    // Compares the characters, not the pointers, and the exact spelling counts because the dump
    // writes these names.
    for (const auto& [state, name] : names) EXPECT_STREQ(ToString(state), name);
}
