// The generated leaderboard on a whole scene: the same save, seed and clock draw the same 100
// rivals; the player's place follows the brackets of leaderboard.json, enters the 100 in the top
// bracket and reads "999+" from rank 1000 on; and the shipped nicknames are the 529 of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "content/ContentJson.h"
#include "economy/CalculationUtility.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "features/LeaberboardPopulator.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

class LeaderboardTest : public GameFixture {
protected:
    LeaberboardPopulator& board() { return game_->leaderboard(); }
    // The score set as gold spent, with nothing in hand, and the place counted again.
    void Score(double spent) {
        gm().gold = 0;
        // The saved total only adds: back to 0 first, then the amount.
        PlayerPrefs_Saves::SaveTotalGold(-PlayerPrefs_Saves::LoadTotalGold());
        PlayerPrefs_Saves::SaveTotalGold(spent);
        board().CalculateMyPos();
    }
    std::vector<CustomLeaderboard> Rows() { return board().GetLeaderboard(); }
};

}  // namespace

TEST_F(LeaderboardTest, TheSameSaveSeedAndClockDrawTheSameRivalsAndAnotherClockOthers) {
    // A save in the top bracket, so that the rows hold the rivals' real scores from the start.
    PlayerPrefs_Saves::SaveGold(0);
    PlayerPrefs_Saves::SaveTotalGold(1e17);
    Stores::Flush();
    const engine::Instant start = engine::FromLocal({2026, 3, 1, 13, 0, 0, 0});
    clock_.Set(start);
    Boot();
    const std::vector<CustomLeaderboard> first = Rows();
    ASSERT_EQ(first.size(), 100u);
    // Restarted on the same save at the same moment: name for name, score for score.
    clock_.Set(start);
    Boot();
    const std::vector<CustomLeaderboard> again = Rows();
    ASSERT_EQ(again.size(), 100u);
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(again[i].name, first[i].name) << i;
        EXPECT_EQ(again[i].score, first[i].score) << i;
    }
    // A start at another moment draws other names.
    clock_.Set(engine::FromLocal({2026, 3, 2, 9, 30, 0, 0}));
    Boot();
    EXPECT_NE(board().names(), std::vector<std::string>(board().names().size()));
    std::vector<std::string> a, b;
    for (const auto& e : first) a.push_back(e.name);
    for (const auto& e : Rows()) b.push_back(e.name);
    EXPECT_NE(a, b);
}

TEST_F(LeaderboardTest, TheHundredRivalsAreDistinctNicknamesWithScoresRisingToRankOne) {
    for (const double spent : {0.0, 5e5, 5e9, 1e17}) {
        SCOPED_TRACE(spent);
        Score(spent);
        const std::vector<CustomLeaderboard> rows = Rows();
        ASSERT_EQ(rows.size(), 100u);
        std::set<std::string> names;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<int>(i) != board().GetMyPos()) names.insert(rows[i].name);
            if (i > 0) {
                EXPECT_GT(rows[i - 1].score, rows[i].score) << i;
            }
        }
        EXPECT_EQ(names.size(), board().IsInsideLeaderboard() ? 99u : 100u);
        // Outside the top bracket the rivals stand above every player of the player's bracket.
        const Cus& bracket = board().cus[static_cast<size_t>(board().GetMyIndex())];
        if (!board().IsInsideLeaderboard()) {
            EXPECT_GE(rows[99].score, bracket.maxGold);
        }
    }
}

TEST_F(LeaderboardTest, ThePlaceFollowsTheBracketsAndReadsNineNineNinePlusFromRankOneThousand) {
    // Scores and their one-based ranks by the shipped brackets (maxUsers 100000 at score 0; the
    // rows 1e4 -> 50000, 1e6 -> 10000, 1e8 -> 2000, 1e10 -> 500, 1e12 -> 150, 1e15 -> 101).
    const struct {
        double score;
        int bracket;
        int rank;
        const char* text;
    } cases[] = {
        {0, 0, 100001, "999+"},         // the bottom bracket
        {5e3, 0, 75001, "999+"},        // halfway down the first row
        {5e5, 1, 30001, "999+"},        // 50000 - 0.5 x 40000
        {5e9, 3, 1251, "999+"},
        {6.67e9, 3, 1000, "999+"},      // 2000 - 0.667 x 1500 = 999.5, cut to 999: rank 1000
        {6.677e9, 3, 999, "999"},       // 2000 - 0.6677 x 1500 = 998.45, cut to 998: rank 999
        {1e11, 4, 466, "466"},
        {9.99e14, 5, 102, "102"},       // 150 - 0.999 x 49 = 101.05 places: the nearest the 100 gets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Score(c.score);
        EXPECT_EQ(board().GetMyIndex(), c.bracket);
        EXPECT_EQ(board().GetMyPos() + 1, c.rank);
        EXPECT_FALSE(board().IsInsideLeaderboard());
        EXPECT_EQ(LeaberboardPopulator::RankText(board().GetMyPos() + 1), c.text);
        // The screen and the game screen's button say the same once the rank is shown.
        ui().SetLeaderBoardPlayer();
        EXPECT_EQ(ui().leaderboard_Gui.info_Txt->text, c.text);
        EXPECT_EQ(ui().main_Gui.leaderBoard_Txt->text, c.text);
        EXPECT_FALSE(ui().leaderboard_Gui.leaderboard_Glow->gameObject()->activeSelf());
    }
}

TEST_F(LeaderboardTest, InTheTopBracketThePlayerTakesTheRowOfTheLowestRivalWithAtLeastTheirScore) {
    PlayerPrefs_Settings::SavePlayerName("Zed");
    Score(1e17);
    ASSERT_EQ(board().GetMyIndex(), static_cast<int>(board().cus.size()) - 1);
    // The rivals of the top bracket, without the player written in.
    Score(1e17);
    std::vector<CustomLeaderboard> rivals = Rows();
    const int at = board().GetMyPos();
    ASSERT_TRUE(board().IsInsideLeaderboard());
    EXPECT_EQ(rivals[static_cast<size_t>(at)].name, "Zed");
    EXPECT_EQ(rivals[static_cast<size_t>(at)].score, 1e17);
    // Above every rival: rank 1 with the gold row; below every one: rank 100.
    Score(1e30);
    EXPECT_EQ(board().GetMyPos(), 0);
    ui().SetUpLeaderboard();
    ui().SetLeaderBoardPlayer();
    const auto& row1 = ui().leaderboard_Gui.LeaderboardPanelsValues[0];
    EXPECT_EQ(row1.name_Txt->text, "Zed");
    EXPECT_EQ(row1.gold_Txt->text, CalculationUtility::FormatNumber(1e30));
    EXPECT_EQ(row1.panel_Img->sprite, "leaderboard_gold");
    EXPECT_TRUE(ui().leaderboard_Gui.leaderboard_Glow->gameObject()->activeSelf());
    EXPECT_EQ(ui().leaderboard_Gui.leaderboard_Glow->anchoredPosition, row1.panel_Rect->anchoredPosition);
    Score(1.0000001e15);
    EXPECT_EQ(board().GetMyPos(), 99);
    // Between two rivals, the player takes the place of the one above.
    const size_t k = at > 50 ? 10 : 80;
    Score((rivals[k].score + rivals[k + 1].score) / 2);
    EXPECT_EQ(board().GetMyPos(), static_cast<int>(k));
}

TEST_F(LeaderboardTest, TwoOpeningsInOneBracketShowTheSameRivalsAndTheOpeningKeepsThePlayerInView) {
    gm().gold = 0;
    PlayerPrefs_Saves::SaveTotalGold(1e17);
    ui().OpenLeaderboard();
    Seconds(1);
    const std::vector<CustomLeaderboard> first = Rows();
    const int at = board().GetMyPos();
    ASSERT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Leaderboard_Gui);
    // The highlight over the player's row lies inside the list's view.
    const engine::Rect view = ui().leaderboard_Gui.leaderboard_Scroll->ViewportRect();
    const engine::Rect glow = engine::CanvasRect(*ui().leaderboard_Gui.leaderboard_Glow->gameObject());
    EXPECT_GE(glow.y, view.y);
    EXPECT_LE(glow.y + glow.h, view.y + view.h);
    ui().CloseLeaderboard();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    // A little more gold, the same bracket: the same rivals, only the player's entry moves.
    PlayerPrefs_Saves::SaveTotalGold(1);
    ui().OpenLeaderboard();
    Seconds(1);
    const std::vector<CustomLeaderboard> second = Rows();
    for (size_t i = 0; i < 100; ++i)
        if (static_cast<int>(i) != at && static_cast<int>(i) != board().GetMyPos()) {
            EXPECT_EQ(second[i].name, first[i].name);
            EXPECT_EQ(second[i].score, first[i].score);
        }
}

TEST(LeaderboardContent, TheShippedListHas529DistinctShortNicknamesAndBadValuesStopTheStart) {
    const content::Node file = content::Node::File(RIGMERGE_SOURCE_DIR "/assets/leaderboard.json");
    LeaberboardPopulator board;
    board.Load(file);
    EXPECT_EQ(board.builtInNames().size(), 529u);
    EXPECT_EQ(board.builtInNames().front(), "Crazy Anyone");
    EXPECT_EQ(board.maxUsers, 100000);

    // Each broken value names its field, and the board stays as it was.
    const struct {
        const char* pointer;
        nlohmann::json value;
        const char* field;
    } cases[] = {
        {"/cus/1/maxGold", 1e3, "cus[1].maxGold"},         // bounds out of order
        {"/cus/2/maxUsers", 20000, "cus[2].maxUsers"},     // a rank that does not fall
        {"/cus/0/maxUsers", 50, "cus[0].maxUsers"},        // inside the 100 below the top row
        {"/cus/3/minStep", 0, "cus[3].minStep"},           // scores that would not rise
        {"/cus/3/topStartGold", 1e9, "cus[3].topStartGold"},  // rivals below the bracket's bound
        {"/names/7", "Crazy anyone", "names[7]"},          // the same nickname twice
        {"/names/8", "A very long nickname here", "names[8]"},
        {"/names/9", "", "names[9]"},
        {"/maxUsers", 100, "maxUsers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json doc = file.value();
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        auto shared = std::make_shared<const nlohmann::json>(doc);
        LeaberboardPopulator bad;
        bad.maxUsers = 7;
        try {
            bad.Load(content::Node(shared, *shared, {"leaderboard.json", ""}));
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("leaderboard.json: field \"") + c.field + "\""),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(bad.maxUsers, 7);
        EXPECT_TRUE(bad.builtInNames().empty());
    }
    // Too few nicknames to fill the board.
    nlohmann::json doc = file.value();
    doc["names"].erase(doc["names"].begin() + 99, doc["names"].end());
    auto shared = std::make_shared<const nlohmann::json>(doc);
    EXPECT_THROW(board.Load(content::Node(shared, *shared, {"leaderboard.json", ""})), ContentError);
}
