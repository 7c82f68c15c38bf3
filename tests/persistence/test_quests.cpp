/*
 * Plays the quests through several days by moving the clock and restarting the game. A quest is
 * saved as two numbers, claims and count: a save adds to the count, a claim adds one to the claims
 * and clears the count. Merge_Machines and Watch_Ads also keep the local midnight they started at,
 * and go back to 0,0 when they have a claim and a start or claim falls on a later day; the level
 * quests never do. Start() keeps the order this needs: clock, stores, then Saves_Creation().
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "StoreFixture.h"
#include "persistence/PlayerPrefs_Quests.h"

using Quests = PlayerPrefs_Quests;
using Progress = PlayerPrefs_Quests::Progress;

namespace {

// The position is the quest's id in ById(). The third key is spelled unlike its neighbours and has
// to stay so, as saved values are found by it.
const char* const kQuestKeys[] = {"Merge_Machines",      "Watch_Ads",           "GetLvL4Machines",
                                  "Get_LvL_8_Machines",  "Get_LvL_12_Machines", "Get_LvL_17_Machines",
                                  "Get_LvL_24_Machines"};

engine::Instant At(int day, int hour, int minute = 0) { return engine::FromLocal({2026, 3, day, hour, minute, 0, 0}); }

class QuestsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Start(1, 12);
    }
    // A start of the game at that local time: the stores are opened and the quests' creation runs.
    void Start(int day, int hour, int minute = 0) {
        // The folder is kept, so every start after the first goes on with the same save.
        Close();
        clock_.Set(At(day, hour, minute));
        Open();
        Quests::Saves_Creation();
    }
    std::string Text(const char* key) { return secure().GetString(key); }
};

}  // namespace

TEST_F(QuestsTest, AFirstRunCreatesSevenPairsAndTwoMidnightsAndLogsOnce) {
    for (const char* key : kQuestKeys) EXPECT_EQ(Text(key), "0,0") << key;
    EXPECT_FALSE(secure().HasKey("Get_LvL_4_Machines")) << "the level-4 key has no underscores";
    EXPECT_EQ(Text("Merge_Machines_Started"), "03/01/2026 00:00:00");
    EXPECT_EQ(Text("Watch_Ads_Started"), "03/01/2026 00:00:00");
    EXPECT_EQ(Quests::Load_Merge_Machines_Started(), At(1, 0));
    EXPECT_EQ(engine::Log::Lines(), std::vector<std::string>{"Quests Saves Created"});
    EXPECT_EQ(plain().PendingCount(), 0u) << "the first run flushes";

    engine::Log::Clear();
    Start(1, 18);
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(QuestsTest, AMissingQuestOfAnOlderSaveIsAddedWithoutALogLineOrAFlush) {
    Close();
    // Wipes the first start made by SetUp(), so that a save with a single quest can stand for an
    // older one.
    fs::remove_all(dir_);
    Open();
    secure().SetString("Watch_Ads", "2,1");
    plain().Flush();
    engine::Log::Clear();
    Quests::Saves_Creation();
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_EQ(Quests::Load_Watch_Ads(), (Progress{"2", "1"}));
    EXPECT_EQ(Text("Merge_Machines"), "0,0");
    EXPECT_GT(plain().PendingCount(), 0u);
}

TEST_F(QuestsTest, CountsBeyondTheTargetAreDroppedByTheClaim) {
    Quests::Save_Merge_Machines(12);
    EXPECT_EQ(Quests::Load_Merge_Machines(), (Progress{"0", "12"}));
    // The claim clears the count whatever it was, so nothing of the 12 is carried over. It falls
    // on the start day, so the claim itself stays.
    Quests::Claim_Merge_Machines();
    EXPECT_EQ(Text("Merge_Machines"), "1,0");
    Quests::Save_Merge_Machines(1);
    EXPECT_EQ(Text("Merge_Machines"), "1,1");
}

TEST_F(QuestsTest, AClaimedDailyQuestStartsOverOnTheNextDaysStart) {
    Quests::Save_Merge_Machines(5);
    Quests::Claim_Merge_Machines();
    Quests::Save_Watch_Ads(2);
    Start(1, 23, 59);
    EXPECT_EQ(Text("Merge_Machines"), "1,0") << "a later start on the same day changes nothing";

    // The first start on a later day. Merge_Machines has a claim and goes back to 0,0 with a new
    // midnight; Watch_Ads has only a count, so neither its text nor its date moves.
    Start(2, 8);
    EXPECT_EQ(Text("Merge_Machines"), "0,0");
    EXPECT_EQ(Text("Merge_Machines_Started"), "03/02/2026 00:00:00");
    EXPECT_EQ(Text("Watch_Ads"), "0,2") << "nothing claimed there, nothing reset";
    EXPECT_EQ(Text("Watch_Ads_Started"), "03/01/2026 00:00:00");
    // The reset is saved at once.
    Crash();
    Open();
    EXPECT_EQ(Text("Merge_Machines"), "0,0");
    EXPECT_EQ(Quests::Load_Merge_Machines_Started(), At(2, 0));
}

TEST_F(QuestsTest, AnUnclaimedCountSurvivesDaysUntilItsClaimResetsAtOnce) {
    Quests::Save_Merge_Machines(5);
    Start(3, 9);
    EXPECT_EQ(Quests::Load_Merge_Machines(), (Progress{"0", "5"}));
    EXPECT_EQ(Text("Merge_Machines_Started"), "03/01/2026 00:00:00");

    // The claim alone would turn 0,5 into 1,0, but the start date is two days old, so the reset
    // follows in the same call. The crash afterwards shows that it was flushed.
    Quests::Claim_Merge_Machines();
    EXPECT_EQ(Text("Merge_Machines"), "0,0");
    EXPECT_EQ(Text("Merge_Machines_Started"), "03/03/2026 00:00:00");
    Crash();
    Open();
    EXPECT_EQ(Text("Merge_Machines"), "0,0");
}

TEST_F(QuestsTest, ARunPastMidnightResetsNothingUntilTheNextClaim) {
    clock_.Set(At(1, 23, 58));
    Quests::Claim_Watch_Ads();
    // The clock moves without a restart, as in a game left running over midnight. The save adds to
    // yesterday's record and does not look at the day.
    clock_.Set(At(2, 0, 5));
    Quests::Save_Watch_Ads(2);
    EXPECT_EQ(Quests::Load_Watch_Ads(), (Progress{"1", "2"}));

    // The date is checked now, and the whole record goes: 1,2 becomes 0,0, not 2,0.
    Quests::Claim_Watch_Ads();
    EXPECT_EQ(Text("Watch_Ads"), "0,0");
    EXPECT_EQ(Text("Watch_Ads_Started"), "03/02/2026 00:00:00");
    EXPECT_EQ(Text("Merge_Machines_Started"), "03/01/2026 00:00:00");
}

TEST_F(QuestsTest, LevelQuestsNeverStartOver) {
    // A claim does not ask for a count first, so two in a row give 2,0, and a start eight days
    // later leaves them.
    Quests::Claim_Get_LvL_4_Machines();
    Quests::Claim_Get_LvL_4_Machines();
    Quests::Save_Get_LvL_24_Machines(1);
    Quests::Claim_Get_LvL_24_Machines();
    Start(9, 12);
    EXPECT_EQ(Text("GetLvL4Machines"), "2,0");
    EXPECT_EQ(Quests::Load_Get_LvL_24_Machines(), (Progress{"1", "0"}));
}

TEST_F(QuestsTest, QuestsByIdUseTheirOwnKeys) {
    for (int id = 0; id < Quests::questCount; ++id) {
        const Quests::Quest& quest = Quests::ById(id);
        EXPECT_STREQ(quest.key, kQuestKeys[id]);
        // Each id gets a count of its own, so two ids sharing a key would be noticed.
        quest.save(id + 1);
        EXPECT_EQ(quest.load(), (Progress{"0", std::to_string(id + 1)})) << id;
        EXPECT_EQ(Text(kQuestKeys[id]), "0," + std::to_string(id + 1));
        quest.claim();
        EXPECT_EQ(Text(kQuestKeys[id]), "1,0") << "claimed on its start day";
    }
    EXPECT_THROW(Quests::ById(-1), std::out_of_range);
    EXPECT_THROW(Quests::ById(Quests::questCount), std::out_of_range);
}

TEST_F(QuestsTest, AnUnreadableTextReadsAsZeroZero) {
    // Blanks, fractions, a missing half or a third number spoil the pair. The next save counts
    // from 0,0 and so repairs the text: abc plus 3 becomes 0,3.
    for (const char* text : {"", "abc", "1", "1,", ",2", "1,2,3", "1;2", "1.5,2", " 1,2", "1, 2", "x,1"}) {
        secure().SetString("Get_LvL_8_Machines", text);
        EXPECT_EQ(Quests::Load_Get_LvL_8_Machines(), (Progress{"0", "0"})) << '"' << text << '"';
        Quests::Save_Get_LvL_8_Machines(3);
        EXPECT_EQ(Text("Get_LvL_8_Machines"), "0,3") << '"' << text << '"';
    }
}

TEST_F(QuestsTest, StartDatesFallBackToNowAndDropFractions) {
    Quests::Save_Watch_Ads_Started(At(1, 7) + 123456);
    EXPECT_EQ(Quests::Load_Watch_Ads_Started(), At(1, 7));
    secure().SetString("Merge_Machines_Started", "yesterday");
    EXPECT_EQ(Quests::Load_Merge_Machines_Started(), clock_.Now());

    // An unreadable start date counts as today: a claimed quest is not reset by it.
    Quests::Claim_Merge_Machines();
    // If the unreadable date counted as an old one, this start would reset the quest to 0,0.
    Start(2, 12);
    EXPECT_EQ(Text("Merge_Machines"), "1,0");
}
