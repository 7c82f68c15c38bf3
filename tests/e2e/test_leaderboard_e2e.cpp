// The leaderboard through the script runner: 100 rows and the player's rank on the screen and on
// the game screen's button; gold ever spent raised through the save lifts the rank, into the top
// 100 with the player's own row highlighted, and a new save with nothing spent reads "999+".
#include <fstream>

#include "RunGame.h"

using namespace e2e;

namespace {

// Machine_8 reached before (the leaderboard button is there), with this much gold ever spent and
// none in hand, so that the score is the gold spent.
void SpentBefore(const GameDir& dir, double totalGold) {
    SettleDailyBonus(dir);
    EditSave(dir, [totalGold](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(8);
        PlayerPrefs_Saves::SaveGold(0);
        if (totalGold > 0) PlayerPrefs_Saves::SaveTotalGold(totalGold);
    });
}

constexpr const char* kOpenTheBoard =
    "tap Main_Gui.leaderBoard_Btn\n"
    "wait 1\n"
    "dump board.json\n"
    "screenshot board.png\n"
    "quit\n";

}  // namespace

TEST(LeaderboardE2E, HundredRowsAndTheRankThatRisesWithTheGoldSpent) {
    // Gold ever spent, the rank it gives by the brackets of leaderboard.json and the rank text.
    const struct {
        double totalGold;
        int rank;  // 0: among the 100 rivals, highlighted
        const char* text;
    } cases[] = {
        {0, 100001, "999+"},  // the bottom bracket: maxUsers
        {5e9, 1251, "999+"},  // 2000 - 0.5 x (2000 - 500) places, one-based
        {1e11, 466, "466"},   // 500 - 0.1 x (500 - 150)
        {5e11, 326, "326"},   // 500 - 0.5 x (500 - 150)
        {1e17, 0, ""},        // the top bracket: among the rivals
    };
    int lastRank = 1 << 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalGold);
        GameDir dir;
        SpentBefore(dir, c.totalGold);
        const std::string script = std::string("wait 1.6\n") + kOpenTheBoard;
        std::ofstream(dir / "script.txt") << script;
        RunResult r = RunShell("cd " + Quote(dir.path().string()) + " && TZ=UTC " + Quote(RIGMERGE_BINARY) +
                               " --headless --data-dir data --script script.txt --seed 7 --now '2026-03-01 12:00:00'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto dump = ReadJson(dir / "board.json");
        EXPECT_EQ(dump["whichGuiIsOpen"], "Leaderboard_Gui");
        const auto& w = dump["widgets"];
        EXPECT_EQ(dump["leaderboard"]["rows"], 100);
        // Every one of the 100 rows filled, rank by rank, scores falling down the list.
        for (int i = 1; i <= 100; ++i) {
            const std::string row = "LeaderboardRow_" + std::to_string(i) + ".";
            ASSERT_EQ(w[row + "number_Txt"]["text"], std::to_string(i));
            EXPECT_FALSE(w[row + "gold_Txt"]["text"].get<std::string>().empty());
        }
        EXPECT_EQ(w["LeaderboardRow_1.panel_Img"]["sprite"], "leaderboard_gold");
        EXPECT_EQ(w["LeaderboardRow_2.panel_Img"]["sprite"], "leaderboard_silver");
        EXPECT_EQ(w["LeaderboardRow_3.panel_Img"]["sprite"], "leaderboard_bronze");
        EXPECT_EQ(w["LeaderboardRow_4.panel_Img"]["sprite"], "leaderboard_other");

        const int rank = dump["leaderboard"]["myPos"].get<int>() + 1;
        EXPECT_LT(rank, lastRank) << "more gold spent, a better rank";
        lastRank = rank;
        const std::string shown = w["Leaderboard_Gui.info_Txt"]["text"];
        EXPECT_EQ(w["Main_Gui.leaderBoard_Txt"]["text"], shown);
        if (c.rank) {
            EXPECT_EQ(rank, c.rank);
            EXPECT_EQ(shown, c.text);
            EXPECT_EQ(w["Leaderboard_Gui.leaderboard_Glow"]["active"], false);
        } else {
            ASSERT_LE(rank, 100);
            EXPECT_EQ(shown, std::to_string(rank));
            // The player's own row: the saved name (none yet) and the score, highlighted and in view.
            const std::string row = "LeaderboardRow_" + std::to_string(rank) + ".";
            EXPECT_EQ(w[row + "name_Txt"]["text"], w["Leaderboard_Gui.player_name_Txt"]["text"]);
            EXPECT_EQ(w[row + "gold_Txt"]["text"], w["Leaderboard_Gui.player_gold_Txt"]["text"]);
            EXPECT_EQ(w["Leaderboard_Gui.leaderboard_Glow"]["active"], true);
            const auto& glow = w["Leaderboard_Gui.leaderboard_Glow"]["rect"];
            const auto& view = w["Leaderboard_Gui.leaderboardViewport"]["rect"];
            EXPECT_GE(glow[1].get<double>(), view[1].get<double>());
            EXPECT_LE(glow[1].get<double>() + glow[3].get<double>(), view[1].get<double>() + view[3].get<double>());
        }
    }
}
