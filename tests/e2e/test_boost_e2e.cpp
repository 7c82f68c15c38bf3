// The boosts through the real binary: the speed-boost dialog's offers up to the cap, its countdown
// on the boost button, laps twice as fast while it runs, and the shop's upgrade rows bought in order.
#include <cmath>
#include <filesystem>

#include "RunGame.h"

using namespace e2e;

namespace {

// A player who has reached Machine_10, with gold and gems to spend.
void SeedProgress(const GameDir& dir) {
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(10);
        PlayerPrefs_Saves::SaveGold(1e9);
        PlayerPrefs_Saves::SaveGems(200);
    });
}

// Plays a scenario in the test's folder on a copy of the content whose tuning the edit changes.
template <class Edit>
RunResult PlayScenarioWithTuning(const GameDir& dir, const std::string& name, Edit edit) {
    namespace fs = std::filesystem;
    const fs::path assets = dir.path() / "assets";
    fs::copy(fs::path(RIGMERGE_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    nlohmann::json tuning = ReadJson((assets / "tuning.json").string());
    edit(tuning);
    std::ofstream((assets / "tuning.json").string()) << tuning.dump(1);
    std::ifstream in(std::string(RIGMERGE_SOURCE_DIR) + "/tests/scenarios/" + name + ".script");
    std::stringstream ss;
    ss << "wait 1.6\n" << in.rdbuf();
    std::ofstream(dir / "script.txt") << ss.str();
    return RunShell("cd " + Quote(dir.path().string()) + " && TZ=UTC " + Quote(RIGMERGE_BINARY) +
                    " --headless --data-dir data --assets assets --script script.txt --seed 7 --now '2026-03-01 12:00:00'");
}

std::string Text(const nlohmann::json& d, const std::string& widget) { return d["widgets"][widget]["text"]; }

}  // namespace

TEST(BoostEndToEnd, EachOfferAddsAPeriodUntilTheCapAndLapsTakeHalfTheTime) {
    GameDir dir;
    SeedProgress(dir);
    // No standing speed bonus, so that the boost doubles the trucks' speed.
    RunResult r = PlayScenarioWithTuning(dir, "boost_offers_and_laps", [](nlohmann::json& t) {
        t["Ui_Manager"]["standingBonuses"]["speedBoost"] = 0;
    });
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // The video's period, counting down on the main screen's button, then back to "Speed x2".
    auto at65 = ReadJson(dir / "at65.json");
    EXPECT_EQ(Text(at65, "Boost_Gui.timeRemainingOut_Txt"), "1:05");
    EXPECT_EQ(Text(at65, "Boost_Gui.timeRemaining_Txt"), "1:05");
    EXPECT_EQ(at65["speedBoost2X"], 1);
    auto at0 = ReadJson(dir / "at0.json");
    EXPECT_EQ(Text(at0, "Boost_Gui.timeRemainingOut_Txt"), "Speed x2");
    EXPECT_EQ(at0["speedBoost2X"], 0);

    // Nine gem offers of 120 s fill it to 1080 s; the tenth and a video then add nothing.
    int gems = at0["gems"];
    for (int k = 1; k <= 10; ++k) {
        auto d = ReadJson(dir / ("offer_" + std::to_string(k) + ".json"));
        const int periods = std::min(k, 9);
        EXPECT_NEAR(d["speedBoostSeconds"].get<double>(), 120.0 * periods, 0.5) << "offer " << k;
        EXPECT_EQ(d["gems"], k <= 9 ? gems - 10 : gems) << "offer " << k;
        gems = d["gems"];
    }
    auto video = ReadJson(dir / "offer_video.json");
    EXPECT_NEAR(video["speedBoostSeconds"].get<double>(), 1080, 0.5);
    EXPECT_FALSE(video["widgets"]["Reward_Gui.thisPanel"]["active"].get<bool>());

    // Laps, counted by the gold they pay over 300 s: twice as many while the boost runs.
    auto gained = [&](const char* from, const char* to) {
        return ReadJson(dir / to)["gold"].get<double>() - ReadJson(dir / from)["gold"].get<double>();
    };
    const double plain = gained("plain_start.json", "plain_end.json");
    const double boosted = gained("boosted_start.json", "boosted_end.json");
    ASSERT_GT(plain, 0);
    EXPECT_NEAR(boosted / plain, 2, 0.1);
}

TEST(BoostEndToEnd, SpeedLevelTwoBeforeOneIsRefusedAndInOrderEachLevelIsSaved) {
    GameDir dir;
    SeedProgress(dir);
    RunResult r = PlayScenario(dir, "boost_upgrade_rows");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto before = ReadJson(dir / "before.json");
    auto refused = ReadJson(dir / "refused.json");
    auto level1 = ReadJson(dir / "level1.json");
    auto level2 = ReadJson(dir / "level2.json");
    auto cost1 = ReadJson(dir / "cost1.json");

    EXPECT_FALSE(LogHas(before, "Buy Previous Boost"));
    EXPECT_TRUE(LogHas(refused, "Buy Previous Boost"));
    EXPECT_EQ(refused["gold"], before["gold"]);
    EXPECT_EQ(refused["flushes"], before["flushes"]);
    EXPECT_EQ(refused["widgets"]["BoostRow_2.buy_Btn"]["sprite"], "button_locked");

    // Each level bought: its gold, its saved level (the speed it gives) and its row marked bought.
    EXPECT_EQ(level1["gold"].get<double>(), 1e9 - 25000);
    EXPECT_FLOAT_EQ(level1["speedBoostSave"].get<float>(), 0.1f);
    EXPECT_TRUE(level1["widgets"]["BoostRow_1.boostDoneGO"]["active"].get<bool>());
    EXPECT_EQ(level1["widgets"]["BoostRow_2.buy_Btn"]["sprite"], "button_gold");
    EXPECT_EQ(level2["gold"].get<double>(), 1e9 - 25000 - 2500000);
    EXPECT_FLOAT_EQ(level2["speedBoostSave"].get<float>(), 0.25f);
    EXPECT_FALSE(level2["widgets"]["BoostRow_2.buy_Btn"]["active"].get<bool>());
    EXPECT_EQ(Text(level2, "BoostRow_3.price_Txt"), "250.000M");

    // The cost reduction re-prices the quick-buy button.
    EXPECT_FLOAT_EQ(cost1["costReductionSave"].get<float>(), -0.1f);
    EXPECT_LT(cost1["selectedCost"].get<double>(), level2["selectedCost"].get<double>());
    EXPECT_NE(Text(cost1, "Main_Gui.buyMachine_Txt"), Text(level2, "Main_Gui.buyMachine_Txt"));

    // What the save holds after the run.
    int speed = -1, cost = -1;
    EditSave(dir, [&](engine::WallClock&) {
        speed = PlayerPrefs_Saves::LoadSpeedBoost();
        cost = PlayerPrefs_Saves::LoadCostReduction();
    });
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(cost, 1);
}
