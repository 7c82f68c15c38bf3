// The quests in the whole scene: what the merges and new machines count, the rows of the dialog,
// the claim that pays and moves to the next stage in one commit, the marker on the quests button,
// the daily ladders starting over on a later calendar day, and the ladders' content checks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameFixture.h"
#include "content/ContentJson.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

using ID = Quests_Gui::QuestID;

class QuestsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
    Quests_Gui& quests() { return ui().quests_Gui; }
    Quests_Gui::QuestValuesComponents& row(ID id) { return quests().QuestsValuesComponents[static_cast<size_t>(id)]; }
    std::string saved(ID id) {
        const auto p = PlayerPrefs_Quests::ById(static_cast<int>(id)).load();
        return p[0] + "," + p[1];
    }
    bool claimShown(ID id) { return row(id).claim_Btn->gameObject()->activeSelf(); }
    bool marker() { return quests().alertImg->activeSelf(); }
    void OpenQuests() {
        ui().OpenScreen(WhichGuiIsOpen::Quests_Gui);
        Seconds(0.5);
    }

    GridCell* cell(int n) { return GridController::grid.at("GridCell_" + std::to_string(n)); }
    engine::Vec2 screenOf(int n) { return game_->WorldToScreen(cell(n)->position + cell(n)->machineOffset); }
    // As the saved grid is restored: counted by no quest.
    void place(int n, int number) { grid().AddNewMachine("GridCell_" + std::to_string(n), number - 1, false, true); }
    // The player's drag from one cell onto another, and the bump of the merge.
    void merge(int from, int to) {
        const engine::Vec2 a = screenOf(from), b = screenOf(to);
        game_->Pointer({engine::PointerEvent::Down, 0, a});
        Steps(1);
        for (int i = 1; i <= 4; ++i) {
            game_->Pointer({engine::PointerEvent::Drag, 0, a + (b - a) * (i / 4.0f)});
            Steps(1);
        }
        game_->Pointer({engine::PointerEvent::Up, 0, b});
        Seconds(0.5);
    }
};

}  // namespace

TEST_F(QuestsTest, TwelveMergesUpAChainFillTheFirstStageAndEachClaimPaysAndMovesOn) {
    // A player far enough on that the merges bring up no level-up dialog, and no reveals.
    PlayerPrefs_Saves::SavePlayerLevel(40);
    Stores::Flush();
    Boot();
    gm().highestMachine = 20;
    place(1, 1);
    // Twelve merges up one chain: Machine_1 + Machine_1 ... up to one Machine_13, each new machine counted.
    for (int level = 1; level <= 12; ++level) {
        place(0, level);
        merge(0, 1);
        ASSERT_EQ(cell(1)->currentMachine->GetIntID(), level + 1) << "merge " << level;
    }
    ASSERT_EQ(cell(1)->currentMachine->GetIntID(), 13);
    EXPECT_EQ(saved(ID::Merge_Machines), "0,12");
    EXPECT_EQ(saved(ID::Get_LvL_4_Machines), "0,1");
    EXPECT_EQ(saved(ID::Get_LvL_8_Machines), "0,1");
    EXPECT_EQ(saved(ID::Get_LvL_12_Machines), "0,1");
    EXPECT_EQ(saved(ID::Get_LvL_17_Machines), "0,0");
    EXPECT_TRUE(marker());

    OpenQuests();
    Quests_Gui::QuestValuesComponents& merges = row(ID::Merge_Machines);
    EXPECT_EQ(merges.quest_Txt->text, "Merge 10 Machines");
    EXPECT_EQ(merges.info_Txt->text, "10/10") << "the count is cut to the target";
    EXPECT_FLOAT_EQ(merges.infoFilled_Img->fillAmount, 1);
    EXPECT_EQ(merges.reward_Txt->text, "x5");
    EXPECT_TRUE(claimShown(ID::Merge_Machines));
    EXPECT_TRUE(merges.glow_Img->activeSelf());
    EXPECT_EQ(row(ID::Get_LvL_4_Machines).info_Txt->text, "1/2");
    EXPECT_EQ(row(ID::Get_LvL_4_Machines).quest_Txt->text, "Get 2 Level 4 Machines");
    EXPECT_FALSE(claimShown(ID::Get_LvL_4_Machines));

    // Every claimable row, top to bottom: its gems and dialog, then the next stage from 0, in one commit.
    const struct {
        ID id;
        int gems;
        const char* next;  // the row's text after the claim
        const char* quest;
    } claims[] = {{ID::Merge_Machines, 5, "0/25", "Merge 25 Machines"},
                  {ID::Get_LvL_8_Machines, 10, "0/3", "Get 3 Level 8 Machines"},
                  {ID::Get_LvL_12_Machines, 15, "0/2", "Get 2 Level 12 Machines"}};
    for (const auto& c : claims) {
        SCOPED_TRACE(row(c.id).questName);
        EXPECT_TRUE(marker());
        const int gems = gm().gems;
        const unsigned long commits = game_->store().CommitCount();
        row(c.id).claim_Btn->Click();
        EXPECT_EQ(gm().gems, gems + c.gems);
        EXPECT_EQ(game_->store().CommitCount() - commits, 1u);
        EXPECT_TRUE(ui().reward_Gui.thisPanel->activeSelf());
        EXPECT_EQ(ui().reward_Gui.reward_Text->text, "+" + std::to_string(c.gems) + " Gems");
        EXPECT_EQ(saved(c.id), "1,0") << "the count beyond the target is dropped";
        EXPECT_EQ(row(c.id).info_Txt->text, c.next);
        EXPECT_EQ(row(c.id).quest_Txt->text, c.quest);
        EXPECT_FALSE(claimShown(c.id));
        ui().CloseRewardGui();
    }
    EXPECT_FALSE(marker()) << "nothing is left to claim";

    // A count that comes while the dialog is open (the dialog covers the grid, but a video can
    // finish beneath it) shows at once.
    gm().MergeMachineDailyQuest();
    EXPECT_EQ(row(ID::Merge_Machines).info_Txt->text, "1/25");
}

TEST_F(QuestsTest, NewMachinesCountForTheirLevelWhateverBroughtThemButNotWhenRestored) {
    gm().highestMachine = 20;
    // Bought or opened from a present: the grid's one way of adding a machine that is new.
    grid().AddNewMachine("GridCell_0", 3, false, false);
    grid().AddNewMachine("GridCell_1", 23, false, false);
    EXPECT_EQ(saved(ID::Get_LvL_4_Machines), "0,1");
    EXPECT_EQ(saved(ID::Get_LvL_24_Machines), "0,1");
    EXPECT_EQ(saved(ID::Merge_Machines), "0,0") << "no merge";
    EXPECT_TRUE(marker()) << "the first level-24 stage asks for one";

    // The two restored at the next start count for nothing.
    Boot();
    EXPECT_EQ(cell(0)->currentMachine->GetIntID(), 4);
    EXPECT_EQ(saved(ID::Get_LvL_4_Machines), "0,1");
    EXPECT_EQ(saved(ID::Get_LvL_24_Machines), "0,1");
    EXPECT_TRUE(marker()) << "the marker looks at the saved counts at start";
}

TEST_F(QuestsTest, DailyLaddersStartOverOnALaterCalendarDayOnlyOnceAStageWasClaimed) {
    const engine::Instant day1 = clock_.Now();
    const int64_t day = int64_t{86400} * 1000000;
    const struct {
        const char* what;
        bool claim;
        int64_t later;       // from noon of day 1 to the next start
        const char* merges;  // the merge quest saved after that start
        const char* row;
    } cases[] = {
        {"claimed, the next day", true, day, "0,0", "0/10"},
        {"claimed, an hour before midnight", true, 11 * 3600 * int64_t{1000000} - 1, "1,3", "3/25"},
        {"claimed, the clock set back a day", true, -day, "1,3", "3/25"},
        {"nothing claimed, two days on", false, 2 * day, "0,13", "10/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game_.reset();
        clock_.Set(day1);
        std::filesystem::remove_all(dir_);
        SettleDailyBonus();
        Boot();
        PlayerPrefs_Quests::Save_Merge_Machines(10);
        PlayerPrefs_Quests::Save_Watch_Ads(1);
        Stores::Flush();
        OpenQuests();
        if (c.claim) {
            row(ID::Merge_Machines).claim_Btn->Click();
            ui().CloseRewardGui();
        }
        PlayerPrefs_Quests::Save_Merge_Machines(3);
        Stores::Flush();
        clock_.Set(day1 + c.later);
        Boot();
        EXPECT_EQ(saved(ID::Merge_Machines), c.merges);
        EXPECT_EQ(saved(ID::Watch_Ads), "0,1") << "nothing claimed there";
        OpenQuests();
        EXPECT_EQ(row(ID::Merge_Machines).info_Txt->text, c.row);
        // A second start that day never starts over again, nor takes anything away.
        Boot();
        EXPECT_EQ(saved(ID::Merge_Machines), c.merges);
    }
}

TEST_F(QuestsTest, AQuestWithEveryStageClaimedShowsDoneForGood) {
    const struct {
        ID id;
        const char* text;
    } cases[] = {{ID::Merge_Machines, "Completed - Merge Machines"},
                 {ID::Watch_Ads, "Completed - Watch Ads"},
                 {ID::Get_LvL_8_Machines, "Completed - Level 8 Machines"}};
    for (const auto& c : cases) {
        const int stages = static_cast<int>(row(c.id).questValues.RewardsValues.size());
        Stores::Secure().SetString(PlayerPrefs_Quests::ById(static_cast<int>(c.id)).key,
                                   std::to_string(stages) + ",4");
    }
    Stores::Flush();
    Boot();
    EXPECT_FALSE(marker());
    OpenQuests();
    for (const auto& c : cases) {
        Quests_Gui::QuestValuesComponents& r = row(c.id);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(r.questDone);
        EXPECT_EQ(r.quest_Txt->text, c.text);
        EXPECT_EQ(r.info_Txt->text, "Done");
        EXPECT_EQ(r.reward_Txt->text, "");
        EXPECT_FLOAT_EQ(r.infoFilled_Img->fillAmount, 1);
        EXPECT_EQ(r.background_Img->sprite, quests().questDoneBG);
        EXPECT_FALSE(r.gemGO->activeSelf());
        EXPECT_FALSE(claimShown(c.id));
        // A press that comes anyway changes nothing.
        const int gems = gm().gems;
        r.Claim();
        EXPECT_EQ(gm().gems, gems);
    }
    EXPECT_EQ(row(ID::Get_LvL_4_Machines).background_Img->sprite, quests().questBG);
}

TEST_F(QuestsTest, TheLaddersContentIsCheckedNamingTheFileAndField) {
    const std::string good = RIGMERGE_SOURCE_DIR "/assets/quests.json";
    const Quests_Gui::Tuning t = Quests_Gui::Read(content::Node::File(good));
    ASSERT_EQ(t.quests.size(), 7u);
    EXPECT_EQ(t.quests[0].questValues.RewardsValues[0].maxValue, 10) << "the first merge target";

    nlohmann::json base = content::LoadFile(good);
    const struct {
        const char* what;
        void (*edit)(nlohmann::json&);
        const char* field;
    } cases[] = {
        {"six quests", [](nlohmann::json& j) { j["quests"].erase(6); }, "quests"},
        {"out of order", [](nlohmann::json& j) { std::swap(j["quests"][2], j["quests"][3]); }, "quests[2].questID"},
        {"a long name", [](nlohmann::json& j) { j["quests"][3]["questName"] = "Level 8 Machines of the Road"; },
         "quests[3].questName"},
        {"no stages", [](nlohmann::json& j) { j["quests"][1]["RewardsValues"] = nlohmann::json::array(); },
         "quests[1].RewardsValues"},
        {"a target of 0", [](nlohmann::json& j) { j["quests"][0]["RewardsValues"][0]["maxValue"] = 0; },
         "quests[0].RewardsValues[0].maxValue"},
        {"a target below the one before",
         [](nlohmann::json& j) { j["quests"][0]["RewardsValues"][2]["maxValue"] = 20; },
         "quests[0].RewardsValues[2].maxValue"},
        {"a target too long to show", [](nlohmann::json& j) { j["quests"][6]["RewardsValues"][3]["maxValue"] = 10000; },
         "quests[6].RewardsValues[3].maxValue"},
        {"no gems", [](nlohmann::json& j) { j["quests"][4]["RewardsValues"][1]["reward"] = 0; },
         "quests[4].RewardsValues[1].reward"},
    };
    const std::string file = (dir_ / "quests.json").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = base;
        c.edit(j);
        std::ofstream(file) << j.dump();
        try {
            Quests_Gui::Read(content::Node::File(file));
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(file), std::string::npos) << msg;
            EXPECT_NE(msg.find(std::string("\"") + c.field + "\""), std::string::npos) << msg;
        }
    }
}
