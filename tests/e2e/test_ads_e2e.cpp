// Rewarded videos through the script runner: the tests decide what the advertising service
// reports, and the dump tells what shows, what is ready and what was counted.
#include "RunGame.h"

using namespace e2e;

namespace {

// A player far enough on for the speed-boost dialog, past the loading screen.
RunResult PlayWithBoost(const GameDir& dir, const std::string& script) {
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) { PlayerPrefs_Saves::SaveHighestMachine(8); });
    return PlayScript(dir, "wait 1\ntap Main_Gui.boost_Btn\nwait 1\n" + script);
}

}  // namespace

TEST(AdsE2E, TheRunnerDecidesHowTheVideoEnds) {
    struct Case {
        const char* end;  // the runner's word, or "" to let it play
        bool granted;
    };
    const Case cases[] = {{"ad finish", true}, {"ad skip", false}, {"ad fail", false}, {"wait 5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        GameDir dir;
        RunResult r = PlayWithBoost(dir, "tap Boost_Gui.watchAds_Btn\nwait 1\ndump " + (dir / "showing.json") + "\n" +
                                             c.end + "\nwait 0.1\ndump " + (dir / "after.json") + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto showing = ReadJson(dir / "showing.json");
        EXPECT_EQ(showing["ad"]["showing"], true);
        EXPECT_EQ(showing["ad"]["ready"], false);
        EXPECT_EQ(showing["ad"]["lastButton"], "SpeedBoost2X");
        EXPECT_EQ(showing["widgets"]["AdVideo_Gui.thisPanel"]["active"], true);
        EXPECT_EQ(showing["masterVolume"], 0);
        const auto after = ReadJson(dir / "after.json");
        EXPECT_EQ(after["ad"]["showing"], false);
        EXPECT_EQ(after["widgets"]["AdVideo_Gui.thisPanel"]["active"], false);
        EXPECT_EQ(after["ad"]["totalWatched"], c.granted ? 1 : 0);
        EXPECT_GT(after["masterVolume"].get<double>(), 0);
        bool levelUp = false;
        for (const auto& s : after["sounds"]) levelUp |= s["clip"] == "LevelUp";
        EXPECT_EQ(levelUp, c.granted);
        EXPECT_EQ(after["flushes"].get<int>() - showing["flushes"].get<int>(), c.granted ? 1 : 0);
    }
}

TEST(AdsE2E, APlacementHeldBackIsNotReadyUntilReleased) {
    GameDir dir;
    RunResult r = PlayWithBoost(dir, "ad ready off\ndump " + (dir / "off.json") + "\ntap Boost_Gui.watchAds_Btn\n" +
                                         "wait 1\ndump " + (dir / "asked.json") + "\nad ready on\ndump " +
                                         (dir / "on.json") + "\nad finish\ndump -\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadJson(dir / "off.json")["ad"]["ready"], false);
    const auto asked = ReadJson(dir / "asked.json");
    EXPECT_EQ(asked["ad"]["showing"], false);
    EXPECT_EQ(asked["ad"]["totalWatched"], 0);
    EXPECT_EQ(ReadJson(dir / "on.json")["ad"]["ready"], true);
    // Nothing showing: the runner's finish ends nothing.
    EXPECT_NE(r.output.find("\"totalWatched\":0"), std::string::npos) << r.output;
}
