// Analytics in the whole scene: started with the settings of analytics.json, "ad_watched" for
// every video watched to the end and the milestones of 5, 10, 20 and 50, kept in analytics.jsonl
// in the data folder; a file that cannot be written changes nothing in the game.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"
#include "content/ContentJson.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "services/Analytics_Manager.h"

namespace {

// Drives the booted game through its interface and reads back what reached the disk, so a test
// sees only events already written out when a call returns.
class AnalyticsTest : public GameFixture {
protected:
    Analytics_Manager& analytics() { return game_->analytics(); }
    // A video watched to the end, as the interface grants it.
    void Watched() {
        // RewardedCompleted takes no argument, so the pressed button is set first. This reward
        // leaves gems alone, which the gem comparison in the unwritable-file test needs.
        ui().Last_AdButton = LastPressed_AdButton::SpeedBoost2X;
        ui().RewardedCompleted();
    }
    // Event names in file order. A file not yet made fails to open and gives an empty list; a line
    // that is not JSON throws and fails the test.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        std::ifstream in(dir_ / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["name"]);
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsTest, TheServiceStartsWithTheSettingsOfItsFile) {
    engine::LocalAnalyticsService& s = *analytics().service();
    EXPECT_TRUE(s.started());
    EXPECT_EQ(s.developerKey(), analytics().developerKey);
    EXPECT_EQ(s.developerKey().size(), 22u);
    EXPECT_EQ(s.appId(), "com.rigmergestudio.rigmerge");
    EXPECT_EQ(s.callbackReceiver(), "Analytics_Manager");
    EXPECT_TRUE(Names().empty()) << "nothing before the first finished video";
}

TEST_F(AnalyticsTest, EveryFinishedVideoAndItsMilestonesFiftyOnePlayedToTheEnd) {
    // One past the last milestone, to show that nothing follows 50: 51 videos and 4 milestones
    // make 55 lines.
    for (int i = 0; i < 51; ++i) Watched();
    std::vector<std::string> expected;
    for (int n = 1; n <= 51; ++n) {
        expected.push_back("ad_watched");
        if (n == 5 || n == 10 || n == 20 || n == 50) expected.push_back(std::to_string(n) + "_rewarded_videos_watched");
    }
    EXPECT_EQ(Names(), expected);
    std::ifstream in(dir_ / "analytics.jsonl");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(nlohmann::json::parse(first)["parameters"], (nlohmann::json{{"af_content_type", "RewardedVideo"}}));
    EXPECT_EQ(PlayerPrefs_Saves::LoadTotalRewardedWatched(), 51);
}

TEST_F(AnalyticsTest, MilestoneNames) {
    // Only exact totals have a name: 4 and 51 are neighbours of milestones, and 100 shows that the
    // series does not go on.
    const struct {
        int total;
        const char* name;
    } cases[] = {{4, ""}, {5, "5_rewarded_videos_watched"}, {10, "10_rewarded_videos_watched"},
                 {20, "20_rewarded_videos_watched"}, {50, "50_rewarded_videos_watched"}, {51, ""}, {100, ""}, {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(Analytics_Manager::MilestoneName(c.total), c.name) << c.total;
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenChangesNothingInTheGame) {
    // A directory in the file's place makes opening it for writing fail whatever the user's
    // rights. It is there before Boot, so the new start meets it too.
    std::filesystem::create_directories(dir_ / "analytics.jsonl");
    Boot();
    const int gems = gm().gems;
    Watched();
    Watched();
    EXPECT_EQ(PlayerPrefs_Saves::LoadTotalRewardedWatched(), 2);
    EXPECT_EQ(PlayerPrefs_Quests::Load_Watch_Ads()[1], "2");
    EXPECT_EQ(gm().gems, gems);
    EXPECT_EQ(analytics().service()->writesFailed(), 2);
    int logged = 0;
    // Both writes fail and are counted, but the log gets one line, not one per video.
    for (const std::string& line : engine::Log::Lines()) logged += line.find("Analytics can't write") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(Stores::SaveProblem().empty());
}

TEST_F(AnalyticsTest, BadSettingsStopTheStartNamingTheField) {
    const struct {
        const char* field;
        nlohmann::json value;
    } cases[] = {
        {"developerKey", "abc"},
        {"developerKey", "abcdefghijklmnopqrstu!"},
        {"developerKey", "abcdefghijklmnopqrstuvw"},
        {"applicationId", "rigmerge"},
        {"applicationId", "com..rigmerge"},
        {"applicationId", "com.9studio.game"},
        {"applicationId", "com.studio."},
        {"callbackReceiver", ""},
    };
    const std::string file = (dir_ / "analytics.json").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Read afresh for each case, so that one field alone is bad.
        nlohmann::json j = content::LoadFile(RIGMERGE_SOURCE_DIR "/assets/analytics.json");
        j[c.field] = c.value;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(file) << j.dump();
        Analytics_Manager m;
        try {
            m.Load(content::Node::File(file));
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.field + "\""), std::string::npos) << e.what();
        }
        // Holds for a bad applicationId as well: the good key beside it must not be taken over
        // before every field has passed.
        EXPECT_TRUE(m.developerKey.empty()) << "nothing changed";
    }
}
