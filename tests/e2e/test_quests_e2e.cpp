// The quests through the script runner: twelve merges fill the first merge stage, a claim pays it
// and moves on, and the next calendar day starts the daily ladder over only once a stage was
// claimed. Rewarded videos through analytics.jsonl: the fifth finished one writes its milestone,
// skipped and failed ones write nothing.
#include <fstream>

#include "RunGame.h"

using namespace e2e;

namespace {

// Machine_5 reached before: the quests button is there, and the merges bring up no reveal; at
// level 10 their experience brings up no level-up either.
void AFewMachinesOn(const GameDir& dir) {
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(5);
        PlayerPrefs_Saves::SavePlayerLevel(9);
    });
}

std::vector<std::string> AnalyticsNames(const GameDir& dir) {
    std::vector<std::string> out;
    std::ifstream in(dir / "data/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["name"]);
    return out;
}

}  // namespace

TEST(QuestsE2E, TwelveMergesFillTheFirstStageAndTheNextDayStartsOverOnlyOnceClaimed) {
    for (const bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "claimed" : "not claimed");
        GameDir dir;
        AFewMachinesOn(dir);
        RunResult r = PlayScenario(dir, "twelve_merges_for_a_quest");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto quests = ReadJson(dir / "quests.json");
        EXPECT_EQ(quests["quests"]["Merge_Machines"], "0,12");
        EXPECT_EQ(quests["whichGuiIsOpen"], "Quests_Gui");
        EXPECT_EQ(quests["widgets"]["QuestRow_0.info_Txt"]["text"], "10/10");
        EXPECT_EQ(quests["widgets"]["QuestRow_0.quest_Txt"]["text"], "Merge 10 Machines");
        EXPECT_EQ(quests["widgets"]["QuestRow_0.claim_Btn"]["active"], true);
        EXPECT_EQ(quests["widgets"]["Quests_Gui.alertImg"]["active"], true);

        // The same save, on: the claim (or none), a day later and a restart.
        const std::string claimLines =
            claim ? "tap QuestRow_0.claim_Btn\nwait 0.3\ndump " + (dir / "claimed.json") + "\n" : "";
        r = RunScript(dir, "wait 1.6\ntap Main_Gui.quests_Btn\nwait 1\n" + claimLines + "clock +86400\nquit\n", "",
                      "2026-03-01 12:01:00");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        if (claim) {
            const auto claimed = ReadJson(dir / "claimed.json");
            EXPECT_EQ(claimed["gems"].get<int>(), quests["gems"].get<int>() + 5);
            EXPECT_EQ(claimed["quests"]["Merge_Machines"], "1,0");
            EXPECT_EQ(claimed["widgets"]["QuestRow_0.info_Txt"]["text"], "0/25");
            EXPECT_EQ(claimed["widgets"]["QuestRow_0.claim_Btn"]["active"], false);
            EXPECT_EQ(claimed["widgets"]["Reward_Gui.reward_Text"]["text"], "+5 Gems");
        }
        r = RunScript(dir, "wait 1.6\ntap Main_Gui.quests_Btn\nwait 1\ndump " + (dir / "nextday.json") + "\n", "",
                      "2026-03-02 12:01:10");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto next = ReadJson(dir / "nextday.json");
        EXPECT_EQ(next["quests"]["Merge_Machines"], claim ? "0,0" : "0,12");
        EXPECT_EQ(next["widgets"]["QuestRow_0.info_Txt"]["text"], claim ? "0/10" : "10/10");
        EXPECT_EQ(next["widgets"]["QuestRow_0.quest_Txt"]["text"], "Merge 10 Machines");
    }
}

TEST(QuestsE2E, TheFifthFinishedVideoWritesItsMilestoneAndSkippedOrFailedOnesNothing) {
    GameDir dir;
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(8);
        PlayerPrefs_Saves::SaveTotalRewardedWatched(3);
    });
    // One video asked for from the speed-boost dialog, ended by the runner's word.
    auto video = [](const char* end) {
        return std::string("tap Main_Gui.boost_Btn\nwait 1\ntap Boost_Gui.watchAds_Btn\nwait 1\n") + end +
               "\nwait 0.5\nkey escape\nwait 0.5\nkey escape\nwait 8\n";
    };
    RunResult r = PlayScript(dir, video("ad skip") + video("ad fail") + "dump " + (dir / "none.json") + "\n" +
                                      video("ad finish") + "dump " + (dir / "fourth.json") + "\n" + video("ad skip") +
                                      video("ad finish") + "dump " + (dir / "fifth.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto none = ReadJson(dir / "none.json");
    EXPECT_EQ(none["ad"]["totalWatched"], 3);
    EXPECT_EQ(none["analytics"]["events"], 0);
    EXPECT_EQ(none["analytics"]["started"], true);
    EXPECT_EQ(ReadJson(dir / "fourth.json")["ad"]["totalWatched"], 4);
    const auto fifth = ReadJson(dir / "fifth.json");
    EXPECT_EQ(fifth["ad"]["totalWatched"], 5);
    EXPECT_EQ(fifth["quests"]["Watch_Ads"], "0,2");
    EXPECT_EQ(AnalyticsNames(dir), (std::vector<std::string>{"ad_watched", "ad_watched", "5_rewarded_videos_watched"}));
    std::ifstream in(dir / "data/analytics.jsonl");
    std::string first;
    std::getline(in, first);
    const auto line = nlohmann::json::parse(first);
    EXPECT_EQ(line["parameters"], (nlohmann::json{{"af_content_type", "RewardedVideo"}}));
    EXPECT_TRUE(line["time"].get<std::string>().starts_with("2026-03-01 12:0")) << line["time"];
}
