// The time away and the time ahead: the offline-earnings dialog of a start, paid once on every way
// out, and the three time warps bought for gems.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "economy/CalculationUtility.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

constexpr int64_t kMicros = 1000000;

class OfflineEarningsTest : public GameFixture {
protected:
    // One Machine_4 on the grid, saved.
    void PlaceMachine() {
        grid().AddNewMachine("GridCell_0", 3, false, true);
        Stores::Flush();
    }
    // The game ends without quitting (as a kill leaves it) and starts again on the hour, the
    // player having left it `away` seconds before; the loading screen's 1.5 s count as well.
    void StartAfter(int64_t away, int tutorialProgress = 6) {
        PlayerPrefs_Saves::SaveQuitTime(restartAt_ - away * kMicros);
        PlayerPrefs_Settings::SaveTutorialProgress(tutorialProgress);
        Stores::Flush();
        RestartAt(restartAt_);
    }
    void RestartAt(engine::Instant at) {
        clock_.Set(at);
        Boot();
        Seconds(0.3);  // the dialog's fade
    }
    bool DialogOpen() { return ui().whichGuiIsOpen == WhichGuiIsOpen::OfflineEarnings_Gui; }
    void Click(engine::Button* b) { b->Click(); }
    // The saved gold is the gold in play, and nothing waits to be written.
    void ExpectSaved() {
        EXPECT_EQ(game_->store().PendingCount(), 0u);
        // Saved to the 15 digits of its text.
        EXPECT_NEAR(PlayerPrefs_Saves::LoadGold(), gm().gold, gm().gold * 1e-14);
    }

    engine::Instant restartAt_ = engine::FromLocal({2026, 3, 1, 13, 0, 0, 0});
};

}  // namespace

TEST_F(OfflineEarningsTest, TheDialogOpensAfterLoadingOnlyAfterAMinuteAwayAndAFinishedTutorial) {
    PlaceMachine();
    const struct {
        int64_t away;  // seconds between the quit and the start
        int tutorial;
        bool opens;
        double paidSeconds;  // of offline production
    } cases[] = {
        {58, 6, false, 0},              // 59.5 s by the end of the loading screen
        {59, 6, true, 60.5},            // a minute by then
        {3600, 6, true, 3601.5},
        {10 * 3600, 6, true, 14400},    // four hours at most
        {10 * 3600, 4, false, 0},       // the tutorial's own steps hold it back
        {10 * 3600, 5, true, 14400},
        {10 * 3600, 0, true, 14400},    // a Machine_4 at progress 0: a save from before the tutorial
        {-3600, 6, false, 0},           // a clock set back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s, tutorial " + std::to_string(c.tutorial));
        StartAfter(c.away, c.tutorial);
        const double gold = PlayerPrefs_Saves::LoadGold();
        EXPECT_EQ(DialogOpen(), c.opens);
        // To a step: the loading screen ends on the step before its last clock tick.
        EXPECT_NEAR(ui().earnings, c.paidSeconds * gm().goldProductionOffline, gm().goldProductionOffline / 60);
        if (c.opens) {
            EXPECT_EQ(ui().offlineEarnings_Gui.earnings_Txt->text, CalculationUtility::FormatNumber(ui().earnings));
        }
        // Nothing is paid until the dialog closes, and time away without it is never paid.
        EXPECT_DOUBLE_EQ(gm().gold, gold);
        if (c.opens) ui().CloseOfflineEarnings();
    }
}

TEST_F(OfflineEarningsTest, EveryWayOutPaysOnceAndDoublingCostsItsGems) {
    PlaceMachine();
    // The dialog of the scene running now: every case starts the game again.
    auto d = [&]() -> OfflineEarnings_Gui& { return ui().offlineEarnings_Gui; };
    const int price = d().priceGems;
    const struct {
        const char* way;
        int gems;
        std::function<void()> out;
        double times;
        int gemsLeft;
    } cases[] = {
        {"its back button", 0, [&] { Click(d().back_Btn); }, 1, 0},
        {"its background", 0, [&] { Click(d().background_Btn); }, 1, 0},
        {"the back key", 0, [&] { ui().Android_BackButton(); }, 1, 0},
        {"gems", price + 3, [&] { Click(d().gems_Btn); }, 2, 3},
        // Too few gems: nothing is spent and the dialog stays, until its back button pays.
        {"too few gems, then its back button", price - 1,
         [&] {
             Click(d().gems_Btn);
             EXPECT_TRUE(DialogOpen());
             Click(d().back_Btn);
         },
         1, price - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        gm().AddGems(c.gems - gm().gems);
        StartAfter(10 * 3600);
        ASSERT_TRUE(DialogOpen());
        const double owed = 14400 * gm().goldProductionOffline;
        const double gold = gm().gold;
        c.out();
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
        EXPECT_FALSE(d().thisPanel->activeSelf());
        EXPECT_DOUBLE_EQ(gm().gold, gold + c.times * owed);
        EXPECT_EQ(gm().gems, c.gemsLeft);
        ExpectSaved();
        EXPECT_EQ(PlayerPrefs_Saves::LoadOfflineEarnings(), 0);
        // A second way out pays nothing, and neither does the next start.
        ui().CloseOfflineEarnings();
        EXPECT_DOUBLE_EQ(gm().gold, gold + c.times * owed);
        const double saved = gm().gold;
        RestartAt(clock_.Now() + 5 * kMicros);
        EXPECT_FALSE(DialogOpen());
        EXPECT_NEAR(gm().gold, saved, saved * 1e-14);
    }
}

TEST_F(OfflineEarningsTest, AKillWhileTheDialogIsOpenPaysItAtTheNextStartOnce) {
    PlaceMachine();
    StartAfter(10 * 3600);
    ASSERT_TRUE(DialogOpen());
    const double owed = ui().earnings;
    // The autosave runs while the dialog shows; then the game is killed.
    Seconds(11);
    RestartAt(clock_.Now() + 2 * kMicros);
    ASSERT_TRUE(DialogOpen());
    EXPECT_DOUBLE_EQ(ui().earnings, owed);
    EXPECT_EQ(ui().offlineEarnings_Gui.earnings_Txt->text, CalculationUtility::FormatNumber(owed));
    const double gold = gm().gold;
    Click(ui().offlineEarnings_Gui.back_Btn);
    EXPECT_DOUBLE_EQ(gm().gold, gold + owed);
    ExpectSaved();
    // Killed again after it paid: nothing more.
    RestartAt(clock_.Now() + 2 * kMicros);
    EXPECT_FALSE(DialogOpen());
    EXPECT_DOUBLE_EQ(gm().gold, gold + owed);
}

TEST_F(OfflineEarningsTest, AVideoIsAskedForWithItsOriginAndTheDialogWaitsForIt) {
    PlaceMachine();
    StartAfter(10 * 3600);
    ASSERT_TRUE(DialogOpen());
    ui().Last_AdButton = LastPressed_AdButton::SpeedBoost2X;
    const double gold = gm().gold, owed = ui().earnings;
    Click(ui().offlineEarnings_Gui.watchAds_Btn);
    EXPECT_EQ(ui().Last_AdButton, LastPressed_AdButton::OfflineEarnings2X);
    EXPECT_TRUE(DialogOpen());
    EXPECT_DOUBLE_EQ(gm().gold, gold);
    // Watched to the end: twice the amount, and the dialog closes.
    ui().RewardedCompleted();
    EXPECT_FALSE(DialogOpen());
    EXPECT_DOUBLE_EQ(gm().gold, gold + 2 * owed);
    ExpectSaved();
}

namespace {

class TimeWarpTest : public OfflineEarningsTest {};

}  // namespace

TEST_F(TimeWarpTest, EachWarpPaysItsHoursOfProductionForItsGemsAndSavesAtOnce) {
    PlaceMachine();
    TimeWarp_Gui& d = ui().timeWarp_Gui;
    ui().OpenScreen(WhichGuiIsOpen::TimeWarp_Gui);
    Seconds(0.3);
    ASSERT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::TimeWarp_Gui);
    const double offline = gm().goldProductionOffline;
    const struct {
        engine::Button* button;
        engine::Text* reward;
        engine::Text* price;
        engine::Text* span;
        double seconds;
        int gems;
        const char* spanText;
    } cases[] = {
        {d.warp4Hours_Btn, d.reward4Hours_Txt, d.price4Hours_Txt, d.span4Hours_Txt, 14400, d.price4Hours, "4 Hours"},
        {d.warp1Day_Btn, d.reward1Day_Txt, d.price1Day_Txt, d.span1Day_Txt, 86400, d.price1Day, "1 Day"},
        {d.warp2Days_Btn, d.reward2Days_Txt, d.price2Days_Txt, d.span2Days_Txt, 172800, d.price2Days, "2 Days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spanText);
        const std::string gold = CalculationUtility::FormatNumber(c.seconds * offline);
        EXPECT_EQ(c.reward->text, gold);
        EXPECT_EQ(c.price->text, std::to_string(c.gems));
        EXPECT_EQ(c.span->text, c.spanText);

        // One gem short: nothing changes, nothing is written.
        gm().AddGems(c.gems - 1 - gm().gems);
        Stores::Flush();
        const double before = gm().gold;
        const size_t commits = game_->store().CommitCount();
        Click(c.button);
        EXPECT_DOUBLE_EQ(gm().gold, before);
        EXPECT_EQ(gm().gems, c.gems - 1);
        EXPECT_FALSE(ui().reward_Gui.thisPanel->activeSelf());
        EXPECT_EQ(game_->store().CommitCount(), commits);

        // Enough: the gold, the gems and the saved gold in one commit, and the reward dialog.
        gm().AddGems(1);
        const size_t before2 = game_->store().CommitCount();
        Click(c.button);
        EXPECT_DOUBLE_EQ(gm().gold, before + c.seconds * offline);
        EXPECT_EQ(gm().gems, 0);
        EXPECT_EQ(game_->store().CommitCount(), before2 + 1);
        ExpectSaved();
        EXPECT_EQ(PlayerPrefs_Saves::LoadGems(), 0);
        EXPECT_TRUE(ui().reward_Gui.thisPanel->activeSelf());
        EXPECT_EQ(ui().reward_Gui.reward_Text->text, "+ " + gold + " Gold");
        // The dialog stays, with the same texts: a warp does not change production.
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::TimeWarp_Gui);
        EXPECT_EQ(c.reward->text, gold);
        ui().CloseRewardGui();
    }
}

TEST_F(TimeWarpTest, TheRewardTextsFollowTheGridWhileTheDialogShows) {
    TimeWarp_Gui& d = ui().timeWarp_Gui;
    auto expected = [&] { return CalculationUtility::FormatNumber(172800 * gm().goldProductionOffline); };
    ui().OpenScreen(WhichGuiIsOpen::TimeWarp_Gui);
    Seconds(0.3);
    EXPECT_EQ(d.reward2Days_Txt->text, "0");
    grid().AddNewMachine("GridCell_0", 3, false, true);
    EXPECT_EQ(d.reward2Days_Txt->text, expected());
    EXPECT_NE(d.reward2Days_Txt->text, "0");
    // Closed, the texts wait for the next opening.
    ui().CloseScreen(WhichGuiIsOpen::TimeWarp_Gui);
    const std::string shown = d.reward2Days_Txt->text;
    grid().AddNewMachine("GridCell_1", 3, false, true);
    EXPECT_EQ(d.reward2Days_Txt->text, shown);
    ui().OpenScreen(WhichGuiIsOpen::TimeWarp_Gui);
    EXPECT_EQ(d.reward2Days_Txt->text, expected());
    EXPECT_NE(d.reward2Days_Txt->text, shown);
}

TEST(OfflineEarningsContent, BadPricesAndSpansStopTheStartNamingTheField) {
    const content::json shipped = content::LoadFile(RIGMERGE_SOURCE_DIR "/assets/tuning.json");
    const struct {
        const char* field;
        content::json value;
    } cases[] = {
        {"/OfflineEarnings_Gui/priceGems", 0},        {"/OfflineEarnings_Gui/priceGems", 100000},
        {"/OfflineEarnings_Gui/minAwaySeconds", -1},  {"/TimeWarp_Gui/price1Day", 2.5},
        {"/TimeWarp_Gui/seconds4Hours", 5400},        {"/TimeWarp_Gui/seconds2Days", 31 * 86400},
        {"/TimeWarp_Gui/price2Days", "many"},
    };
    for (const auto& c : cases) {
        content::json tuning = shipped;
        tuning[content::json::json_pointer(c.field)] = c.value;
        auto doc = std::make_shared<const content::json>(tuning);
        const content::Node node(doc, *doc, content::Ctx{"tuning.json", ""});
        std::string field = std::string(c.field).substr(1);
        field[field.find('/')] = '.';
        try {
            (void)OfflineEarnings_Gui::Read(node);
            (void)TimeWarp_Gui::Read(node);
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("tuning.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}
