// The time away and the time ahead, through the real binary: the offline-earnings dialog after
// ten hours away, doubled by a video or not, a return from the background, a kill while the
// dialog shows, and the two-day time warp.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "RunGame.h"
#include "persistence/PlayerPrefs_Settings.h"

using namespace e2e;
using nlohmann::json;

namespace {

constexpr int64_t kHour = int64_t{3600} * 1000000;

class OfflineE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The save's local times are written here as the game, run in UTC, reads them.
        setenv("TZ", "UTC", 1);
        tzset();
        // The shipped content with the standing bonuses set so that one Machine_4 (80 gold a
        // second) earns exactly 100 a second while away: 80 x (1 + 0.25) x (1 + 0).
        std::filesystem::copy(RIGMERGE_SOURCE_DIR "/assets", dir_ / "assets", std::filesystem::copy_options::recursive);
        const std::string tuningPath = dir_ / "assets/tuning.json";
        json tuning = ReadJson(tuningPath);
        tuning["Ui_Manager"]["standingBonuses"]["offlineEarningsBoost"] = 0.25;
        tuning["Ui_Manager"]["standingBonuses"]["speedBoost"] = 0;
        std::ofstream(tuningPath) << tuning.dump(1);
        assets_ = "--assets " + Quote(dir_ / "assets");
    }
    // A new save holding one Machine_4, its daily bonus collected, left `hours` before the start
    // and with `gems` gems.
    void Arrange(int64_t hours, int gems = 0) {
        SettleDailyBonus(dir_);
        EditSave(dir_, [&](engine::WallClock& c) {
            PlayerPrefs_Saves::SaveParkingSlot(0, 4);
            PlayerPrefs_Saves::SaveQuitTime(c.Now() - hours * kHour);
            PlayerPrefs_Saves::SaveGems(gems);
            // Every feature button of the main screen shown.
            PlayerPrefs_Saves::SaveHighestMachine(8);
        });
    }
    // Runs the script with its "dump NAME" lines writing beside the data folder.
    RunResult Run(std::string script, const std::string& now = "2026-03-01 12:00:00") {
        for (size_t at = script.find("dump "); at != std::string::npos; at = script.find("dump ", at + 1))
            script.insert(at + 5, (dir_.path() / "").string());
        return RunScript(dir_, script, assets_, now);
    }
    json Dump(const std::string& name) { return ReadJson(dir_ / name); }
    static std::string Text(const json& dump, const std::string& widget) {
        return dump["widgets"][widget]["text"].get<std::string>();
    }
    // The script on standard input, killed once its dumps are answered, on the test's own assets.
    std::vector<json> RunThenKill(const std::string& script) {
        return e2e::RunThenKill(dir_ / "data", script, {"--assets", dir_ / "assets"});
    }
    struct Saved {
        double gold;
        int gems;
        double owed;
    };
    Saved ReadSave() {
        Saved s{};
        EditSave(dir_, [&](engine::WallClock&) {
            s = {PlayerPrefs_Saves::LoadGold(), PlayerPrefs_Saves::LoadGems(), PlayerPrefs_Saves::LoadOfflineEarnings()};
        });
        return s;
    }

    GameDir dir_;
    std::string assets_;
};

}  // namespace

TEST_F(OfflineE2E, TenHoursAwayOffersFourHoursWhichAVideoDoublesAndClosingPays) {
    // The video's outcome, and what the dialog pays then; past the loading screen and the fade,
    // with the video ready two seconds after the start.
    const struct {
        const char* name;
        const char* video;   // what the service reports after the tap
        bool stays;          // the dialog is still open after it
        double paid;         // once the dialog is closed, by the video or its back button
    } cases[] = {
        {"finished", "ad finish\n", false, 2880000},
        {"skipped", "ad skip\n", true, 1440000},
        {"failed", "ad fail\n", true, 1440000},
        {"none ready", "", true, 1440000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "data");
        Arrange(10);
        const std::string ready = std::string(c.video).empty() ? "ad ready off\n" : "";
        const std::string close = c.stays ? "tap OfflineEarnings_Gui.back_Btn\n" : "";
        const RunResult r = Run(ready + "wait 2.5\ndump open.json\ntap OfflineEarnings_Gui.watchAds_Btn\n" + c.video +
                                "dump after.json\n" + close + "dump closed.json\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const json open = Dump("open.json"), after = Dump("after.json"), closed = Dump("closed.json");
        EXPECT_EQ(open["whichGuiIsOpen"], "OfflineEarnings_Gui");
        EXPECT_EQ(Text(open, "OfflineEarnings_Gui.earnings_Txt"), "1.440M");
        EXPECT_EQ(after["ad"]["lastButton"], "OfflineEarnings2X");
        EXPECT_FALSE(after["ad"]["showing"].get<bool>());
        EXPECT_EQ(after["whichGuiIsOpen"], c.stays ? "OfflineEarnings_Gui" : "Main_Gui");
        if (c.stays) {
            // Nothing paid while it stays; its back button pays the amount as it was.
            EXPECT_EQ(after["gold"], open["gold"]);
            EXPECT_EQ(closed["whichGuiIsOpen"], "Main_Gui");
            EXPECT_EQ(closed["gold"].get<double>() - open["gold"].get<double>(), c.paid);
        } else {
            EXPECT_EQ(after["gold"].get<double>() - open["gold"].get<double>(), c.paid);
            EXPECT_EQ(after["ad"]["totalWatched"], 1);
            EXPECT_FALSE(closed["widgets"]["OfflineEarnings_Gui.thisPanel"]["active"].get<bool>());
        }
    }
}

TEST_F(OfflineE2E, AReturnFromTheBackgroundPaysTenMinutesWithoutADialog) {
    Arrange(0);
    const RunResult r = Run("wait 2\ndump before.json\npause\nclock +600\nresume\ndump after.json\nwait 1\ndump later.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json before = Dump("before.json"), after = Dump("after.json"), later = Dump("later.json");
    // The quit time keeps whole seconds: the 40 microseconds past the second at the pause count too.
    EXPECT_NEAR(after["gold"].get<double>() - before["gold"].get<double>(), 60000, 0.01);
    EXPECT_EQ(after["whichGuiIsOpen"], "Main_Gui");
    EXPECT_EQ(later["whichGuiIsOpen"], "Main_Gui");
    EXPECT_FALSE(later["widgets"]["OfflineEarnings_Gui.thisPanel"]["active"].get<bool>());
}

TEST_F(OfflineE2E, AKillWhileTheDialogShowsPaysItAtTheNextStartOnce) {
    Arrange(10);
    // Past the autosave, which saves gold and the quit time while the dialog shows.
    const json killed = RunThenKill("wait 12\ndump -\n")[0];
    ASSERT_EQ(killed["whichGuiIsOpen"], "OfflineEarnings_Gui");
    const Saved left = ReadSave();
    EXPECT_EQ(left.owed, 1440000);

    RunResult r = Run("wait 2\ndump again.json\ntap OfflineEarnings_Gui.back_Btn\ndump paid.json\n",
                      "2026-03-01 12:00:30");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json again = Dump("again.json"), paid = Dump("paid.json");
    EXPECT_EQ(again["whichGuiIsOpen"], "OfflineEarnings_Gui");
    EXPECT_EQ(Text(again, "OfflineEarnings_Gui.earnings_Txt"), "1.440M");
    EXPECT_EQ(again["gold"], left.gold);
    EXPECT_EQ(paid["gold"].get<double>(), left.gold + 1440000);

    // The start after that has nothing more to pay.
    const Saved quit = ReadSave();
    EXPECT_EQ(quit.owed, 0);
    r = Run("wait 2.5\ndump third.json\n", "2026-03-01 12:01:00");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json third = Dump("third.json");
    EXPECT_EQ(third["whichGuiIsOpen"], "Main_Gui");
    EXPECT_EQ(third["gold"], quit.gold);
}

TEST_F(OfflineE2E, TheTwoDayWarpPaysTwoDaysOfProductionAndSavesAtOnce) {
    const struct {
        const char* name;
        int gems;
        bool bought;
    } cases[] = {{"enough gems", 200, true}, {"one gem short", 149, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "data");
        Arrange(0, c.gems);
        const std::vector<json> d = RunThenKill(
            "wait 2\ntap Main_Gui.timeWarp_Btn\nwait 0.5\ndump -\ntap TimeWarp_Gui.warp2Days_Btn\ndump -\n");
        const json &open = d[0], &tapped = d[1];
        EXPECT_EQ(open["whichGuiIsOpen"], "TimeWarp_Gui");
        EXPECT_EQ(Text(open, "TimeWarp_Gui.reward2Days_Txt"), "17.280M");
        EXPECT_EQ(Text(open, "TimeWarp_Gui.price2Days_Txt"), "150");
        const double gained = tapped["gold"].get<double>() - open["gold"].get<double>();
        EXPECT_EQ(gained, c.bought ? 17280000 : 0);
        EXPECT_EQ(tapped["gems"], c.bought ? c.gems - 150 : c.gems);
        EXPECT_EQ(tapped["widgets"]["Reward_Gui.thisPanel"]["active"], c.bought);
        if (c.bought) {
            EXPECT_EQ(Text(tapped, "Reward_Gui.reward_Text"), "+ 17.280M Gold");
        }
        EXPECT_EQ(tapped["whichGuiIsOpen"], "TimeWarp_Gui");
        // Killed at once: the save holds the gold and the gems of the claim, or nothing of it.
        const Saved s = ReadSave();
        EXPECT_EQ(s.gems, tapped["gems"].get<int>());
        if (c.bought) {
            EXPECT_EQ(s.gold, tapped["gold"].get<double>());
        }
    }
}
