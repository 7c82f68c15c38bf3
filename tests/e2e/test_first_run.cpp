// The real binary on an empty data directory, run twice, the way a new player starts.
#include "RunGame.h"

using namespace e2e;

TEST(FirstRun, StartsWithTheFirstRunValuesAndKeepsThemNextTime) {
    GameDir dir;
    RunResult first = RunScript(dir, "wait 1\ndump " + dir / "first.json" + "\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto d = ReadJson(dir / "first.json");
    EXPECT_EQ(d["gold"], 40000);
    // The tutorial runs from its first step; the first day's daily bonus (gems and golden
    // presents) waits for its end.
    EXPECT_EQ(d["gems"], 0);
    EXPECT_EQ(d["goldenPresentsWaiting"], 0);
    EXPECT_EQ(d["tutorial"]["step"], 1);
    EXPECT_EQ(d["tutorial"]["isTutorial"], true);
    EXPECT_EQ(d["tutorial"]["overlay"], true);
    EXPECT_EQ(d["tutorial"]["progress"], 0);
    EXPECT_EQ(d["playerLevel"], 1);
    EXPECT_EQ(d["playerExp"], 0);
    EXPECT_EQ(d["highestMachine"], 1);
    EXPECT_EQ(d["selectedMachine"], 1);
    EXPECT_EQ(d["selectedCost"], 200);
    EXPECT_EQ(d["whichGuiIsOpen"], "Main_Gui");
    EXPECT_NEAR(d["time"].get<double>(), 1.0, 1e-9);
    EXPECT_TRUE(LogHas(d, "PlayerPrefs Settings Created"));
    EXPECT_TRUE(LogHas(d, "Quests Saves Created"));
    ASSERT_EQ(d["cells"].size(), 4u);
    EXPECT_EQ(d["cells"][0]["id"], "GridCell_0");
    EXPECT_EQ(d["widgets"]["Main_Gui.buyMachine_Txt"]["text"], "200");
    EXPECT_EQ(d["widgets"]["Consumables_Gui.gold_Txt"]["text"], "40.000K");

    RunResult second = RunScript(dir, "key up\ndump " + dir / "up1.json" + "\nkey up\ndump " + dir / "up2.json" + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto u1 = ReadJson(dir / "up1.json");
    auto u2 = ReadJson(dir / "up2.json");
    EXPECT_FALSE(LogHas(u1, "PlayerPrefs Settings Created"));
    EXPECT_FALSE(LogHas(u1, "Quests Saves Created"));
    EXPECT_EQ(u1["playerLevel"], 1);
    EXPECT_DOUBLE_EQ(u1["gold"].get<double>(), 40000 + 1e27);
    EXPECT_DOUBLE_EQ(u2["gold"].get<double>(), 40000 + 1e27 + 2e27);

    // The quit at the end of the script saved the gold.
    RunResult third = RunScript(dir, "dump " + dir / "third.json" + "\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_DOUBLE_EQ(ReadJson(dir / "third.json")["gold"].get<double>(), 40000 + 3e27);
}

TEST(FirstRun, TheDatabaseHoldsPlainKeysInTheClearAndNoEncryptedValue) {
    GameDir dir;
    RunResult r = RunScript(dir, "wait 0.5\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string bytes = ReadBytes(dir / "data/settings.db") + ReadBytes(dir / "data/settings.db-wal");
    EXPECT_NE(bytes.find("Player"), std::string::npos);
    EXPECT_NE(bytes.find("PlayerName"), std::string::npos);
    EXPECT_EQ(bytes.find("40000"), std::string::npos);
    // The key file is the player's own, readable by nobody else.
    auto perms = std::filesystem::status(dir / "data/store.key").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_EQ(std::filesystem::file_size(dir / "data/store.key"), 32u);
}
