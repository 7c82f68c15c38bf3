// Every heads-up text, dialog title and shop row, filled with the longest value it can show,
// fits its box in the game's font without being shrunk out of readability: at the normal size and
// with the player's larger text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "app/sdl/TextCache.h"
#include "economy/Game_Manager.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "features/LeaberboardPopulator.h"
#include "ui/Ui_Manager.h"

namespace {

class TextFit : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        dir_ = save_editing::ScratchDir("textfit");
        game_ = std::make_unique<GameScene>(GameConfig{dir_.string(), RIGMERGE_SOURCE_DIR "/assets", 7}, clock_);
        game_->Start();
        engine::Text::displayScale = GetParam();
    }
    void TearDown() override {
        engine::Text::displayScale = 1;
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The size the renderer draws a text at, the player's larger text included.
    static int Size(const engine::Text& t) {
        return std::max(1, static_cast<int>(std::lround(t.fontSize * engine::Text::displayScale)));
    }
    // How much smaller than laid out the renderer would show text in its box: 1 when it fits as
    // it is. With the player's larger text a text that outgrows its box is shrunk back into it, so
    // it shows between its laid-out size and a quarter larger.
    static float Shrink(const engine::Text& t, const std::string& text) {
        const engine::Rect r = engine::CanvasRect(*t.gameObject());
        int w = 0, h = 0;
        EXPECT_TRUE(frontend::MeasureTextWithFont(text, Size(t), &w, &h)) << text;
        const float shadow = std::max(2.0f, t.fontSize * engine::Text::displayScale * 0.06f);
        const float fit = std::min({1.0f, r.w / static_cast<float>(w), (r.h - shadow) / static_cast<float>(h)});
        return std::min(1.0f, fit * engine::Text::displayScale);
    }
    engine::Text& Widget(const std::string& name) {
        engine::GameObject* obj = game_->widgets().Find(name);
        EXPECT_NE(obj, nullptr) << name;
        return *obj->GetComponent<engine::Text>();
    }

    std::filesystem::path dir_;
    engine::ManualClock clock_{engine::FromUtc({2026, 3, 1, 12, 0, 0, 0})};
    std::unique_ptr<GameScene> game_;
};

// Readable: at most a tenth smaller than laid out.
constexpr float kReadable = 0.9f;

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothTextSizes, TextFit, ::testing::Values(1.0f, engine::Text::kLargerTextScale),
                         [](const ::testing::TestParamInfo<float>& size) {
                             return size.param == 1.0f ? std::string("Normal") : std::string("Larger");
                         });

TEST_P(TextFit, HeadsUpDisplayAtItsLongestValues) {
    const struct {
        const char* widget;
        const char* text;
    } cases[] = {
        {"Game_Gui.gold_Txt", "999.999dt"},        {"Game_Gui.production_Txt", "999.999dt/sec"},
        {"Consumables_Gui.gold_Txt", "999.999dt"}, {"Consumables_Gui.gems_Txt", "9999999"},
        {"Main_Gui.buyMachine_Txt", "999.999dt"},  {"Main_Gui.level_Txt", "99"},
        {"Game_Gui.nextDrillBar_Txt", "100.0%"},   {"Game_Gui.boost_Txt", "+250%"},
        {"Game_Gui.discount_Txt", "-70%"},         {"Game_Gui.earnings_Txt", "99:59"},
        {"Game_Gui.goldenPresents_Txt", "x99"},    {"LevelUp_Gui.levelText", "99"},
        {"MachineUpgrade_Gui.earningText", "999.999dt/sec"},
        // The same amounts in scientific notation, at the largest a double holds.
        {"Game_Gui.gold_Txt", "9.999e308"},        {"Game_Gui.production_Txt", "9.999e308/sec"},
        {"Consumables_Gui.gold_Txt", "9.999e308"}, {"Main_Gui.buyMachine_Txt", "9.999e308"},
        {"MachineUpgrade_Gui.earningText", "9.999e308/sec"},
    };
    for (const auto& c : cases) EXPECT_GE(Shrink(Widget(c.widget), c.text), kReadable) << c.widget << " \"" << c.text << "\"";
}

TEST_P(TextFit, TheCareerScreenAndTheNameAtTheirLongestValues) {
    // The longest name the field takes, in the widest letters, wherever a name is shown.
    engine::GameObject* field = game_->widgets().Find("Career_Gui.enterName_ITxt");
    ASSERT_NE(field, nullptr);
    const size_t limit = field->GetComponent<engine::InputField>()->characterLimit;
    ASSERT_GT(limit, 0u);
    const std::string widest(limit, 'W');
    const struct {
        const char* widget;
        std::string text;
    } cases[] = {
        {"Main_Gui.name_Txt", widest},          {"Career_Gui.name_Txt", widest},
        {"Career_Gui.enterName_ITxt", widest},  {"Career_Gui.enterName_ITxt", "Type a name"},
        {"Career_Gui.level_Txt", "99"},         {"Career_Gui.production_Txt", "999.999dt/sec"},
        {"Career_Gui.totalGold_Txt", "999.999dt"},
        {"Career_Gui.title", "Career"},         {"Career_Gui.changeName_Title", "Your name"},
        {"Career_Gui.profile_Label", "Profile"}, {"Career_Gui.settings_Label", "Settings"},
        {"Career_Gui.editName_Label", "Change name"}, {"Career_Gui.confirmName_Label", "Save"},
        {"Career_Gui.rate_Label", "Rate the game"},   {"Career_Gui.rate_Caption", "Enjoying the game?"},
        {"Career_Gui.sound_Label", "Sound"},    {"Career_Gui.music_Label", "Music"},
        {"Career_Gui.production_Caption", "Production"}, {"Career_Gui.totalGold_Caption", "Total gold"},
        {"Career_Gui.notation_Label", "Scientific numbers"}, {"Career_Gui.largerText_Label", "Larger text"},
        {"Career_Gui.confirmTrash_Label", "Ask before trashing"},
        {"Career_Gui.saveFile_Caption", "Save file (empty: the data folder)"},
        {"Career_Gui.saveFile_ITxt", "File name or full path"},
        {"Career_Gui.export_Label", "Export"},   {"Career_Gui.import_Label", "Import"},
        {"TrashConfirm_Gui.title_Txt", "Trash this machine?"},
        {"TrashConfirm_Gui.trash_Label", "Trash"}, {"TrashConfirm_Gui.keep_Label", "Keep"},
    };
    for (const auto& c : cases)
        EXPECT_GE(Shrink(Widget(c.widget), c.text), kReadable) << c.widget << " \"" << c.text << "\"";
}

TEST_P(TextFit, EveryMachineNameFitsItsShopRowAndTheNewMachineTitle) {
    engine::Text& title = Widget("MachineUpgrade_Gui.machineTitleText");
    for (const MachineValues& m : game_->game().MachinesValues) {
        SCOPED_TRACE(m.name);
        EXPECT_GE(Shrink(*m.name_Txt, m.name), kReadable);
        EXPECT_GE(Shrink(title, m.name), kReadable);
        EXPECT_GE(Shrink(*m.buyCost_Txt, "999.999dt"), kReadable);
        EXPECT_GE(Shrink(*m.production_Txt, "999.999dt/s"), kReadable);
        EXPECT_GE(Shrink(*m.id_Txt, std::to_string(m.machineLevel)), kReadable);
    }
}

TEST_P(TextFit, TheTrashQuestionForEveryMachineAtTheLongestRefund) {
    // Two lines, each as wide as the box allows, both within its height.
    const engine::Text& body = Widget("TrashConfirm_Gui.body_Txt");
    const engine::Rect box = engine::CanvasRect(*body.gameObject());
    for (const MachineValues& m : game_->game().MachinesValues) {
        int w = 0, h = 0;
        for (const std::string& line : {m.name + " goes for good,", std::string("for 999.999dt gold back.")}) {
            ASSERT_TRUE(frontend::MeasureTextWithFont(line, Size(body), &w, &h)) << line;
            EXPECT_GE(std::min(1.0f, box.w * engine::Text::displayScale / static_cast<float>(w)), kReadable) << line;
        }
        EXPECT_GE(std::min(1.0f, box.h * engine::Text::displayScale / (2.0f * static_cast<float>(h))), kReadable);
    }
}

TEST_P(TextFit, TheSpeedBoostDialogAndTheShopsUpgradeRowsAtTheirLongestValues) {
    const struct {
        const char* widget;
        const char* text;
    } cases[] = {
        {"Boost_Gui.timeRemaining_Txt", "60:00"},  // ten periods of the longest period, 3600 s
        {"Boost_Gui.timeRemainingOut_Txt", "60:00"},
        {"Boost_Gui.timeRemainingOut_Txt", "Speed x2"},
        {"Boost_Gui.extraTitle_Txt", "Add  Extra  3600  Seconds"},
        {"Boost_Gui.price_Txt", "1000"},
    };
    for (const auto& c : cases) EXPECT_GE(Shrink(Widget(c.widget), c.text), kReadable) << c.widget << " \"" << c.text << "\"";
    // Every row with its own texts, and the longest price its content allows.
    for (const BoostValuesComponents& row : game_->ui().shop_Gui.BoostsValuesComponents) {
        SCOPED_TRACE(row.tempGO->name);
        EXPECT_GE(Shrink(*row.bonus_Txt, row.bonus_Txt->text), kReadable);
        // The info's two lines, each as wide as the box allows, both within its height.
        const std::string& info = row.info_Txt->text;
        const size_t br = info.find('\n');
        ASSERT_NE(br, std::string::npos);
        int w = 0, h = 0;
        for (const std::string& line : {info.substr(0, br), info.substr(br + 1)}) {
            ASSERT_TRUE(frontend::MeasureTextWithFont(line, Size(*row.info_Txt), &w, &h)) << line;
            EXPECT_GE(engine::CanvasRect(*row.info_Txt->gameObject()).w * engine::Text::displayScale / static_cast<float>(w),
                      kReadable) << line;
        }
        EXPECT_GE(engine::CanvasRect(*row.info_Txt->gameObject()).h * engine::Text::displayScale / (2.0f * static_cast<float>(h)),
                  kReadable);
        EXPECT_GE(Shrink(*row.price_Txt, "999.000T"), kReadable);
    }
}

TEST_P(TextFit, TheVideoCardAtItsLongestCountdown) {
    const struct {
        const char* widget;
        const char* text;
    } cases[] = {
        {"AdVideo_Gui.countdown_Txt", "Reward in 60 s"},  // the longest video the content allows
        {"AdVideo_Gui.title_Txt", "Rewarded video"},
        {"AdVideo_Gui.caption_Txt", "Merge, drive, earn!"},
        {"AdVideo_Gui.hint_Txt", "Watch to the end for your reward"},
    };
    for (const auto& c : cases) EXPECT_GE(Shrink(Widget(c.widget), c.text), kReadable) << c.widget << " \"" << c.text << "\"";
}

TEST_P(TextFit, TheOfflineEarningsAndTimeWarpDialogsAtTheirLongestValues) {
    const struct {
        const char* widget;
        const char* text;  // nullptr: its own text
    } cases[] = {
        {"OfflineEarnings_Gui.earnings_Txt", "999.999dt"}, {"OfflineEarnings_Gui.gemsPrice_Txt", "99999"},
        {"OfflineEarnings_Gui.subtitle", nullptr},         {"OfflineEarnings_Gui.double_Label", nullptr},
        {"OfflineEarnings_Gui.watchAds_Txt", nullptr},     {"OfflineEarnings_Gui.watchAds_Label", nullptr},
        {"OfflineEarnings_Gui.collect_Hint", nullptr},     {"TimeWarp_Gui.subtitle", nullptr},
        {"TimeWarp_Gui.reward4Hours_Txt", "999.999dt"},    {"TimeWarp_Gui.reward1Day_Txt", "999.999dt"},
        {"TimeWarp_Gui.reward2Days_Txt", "999.999dt"},     {"TimeWarp_Gui.price4Hours_Txt", "99999"},
        {"TimeWarp_Gui.price1Day_Txt", "99999"},           {"TimeWarp_Gui.price2Days_Txt", "99999"},
        // A span of whole hours up to thirty days, not a whole number of days.
        {"TimeWarp_Gui.span4Hours_Txt", "719 Hours"},      {"TimeWarp_Gui.span1Day_Txt", "719 Hours"},
        {"TimeWarp_Gui.span2Days_Txt", "719 Hours"},
    };
    for (const auto& c : cases) {
        engine::Text& t = Widget(c.widget);
        const std::string text = c.text ? c.text : t.text;
        EXPECT_GE(Shrink(t, text), kReadable) << c.widget << " \"" << text << "\"";
    }
}

TEST_P(TextFit, EveryQuestRowAtItsLongestValues) {
    const Quests_Gui& quests = game_->ui().quests_Gui;
    ASSERT_EQ(quests.QuestsValuesComponents.size(), 7u);
    for (const Quests_Gui::QuestValuesComponents& row : quests.QuestsValuesComponents) {
        SCOPED_TRACE(row.questName);
        // The longest target and reward the content allows, and the texts of a finished quest.
        for (const char* text : {"Merge 9999 Machines", "Watch 9999 Ads", "Completed - Merge Machines",
                                 "Completed - Watch Ads"})
            EXPECT_GE(Shrink(*row.quest_Txt, text), kReadable) << text;
        EXPECT_GE(Shrink(*row.quest_Txt, "Get 9999 " + row.questName), kReadable);
        EXPECT_GE(Shrink(*row.quest_Txt, "Completed - " + row.questName), kReadable);
        EXPECT_GE(Shrink(*row.info_Txt, "9999/9999"), kReadable);
        EXPECT_GE(Shrink(*row.reward_Txt, "x9999"), kReadable);
        EXPECT_GE(Shrink(Widget("QuestRow_" + std::to_string(static_cast<int>(row.questID)) + ".claim_Label"), "Claim"),
                  kReadable);
    }
    EXPECT_GE(Shrink(Widget("Quests_Gui.title"), "Quests"), kReadable);
}

TEST_P(TextFit, TheLeaderboardRowsAndThePlayersPanelAtTheirLongestValues) {
    const Leaderboard_Gui& board = game_->ui().leaderboard_Gui;
    ASSERT_EQ(board.LeaderboardPanelsValues.size(), 100u);
    const LeaderboardPanelValues& row = board.LeaderboardPanelsValues[99];
    const LeaderboardPanelValues player = Leaderboard_Gui::PartsOf(*board.leaderboard_Player);
    // Every nickname of the list, in a row and in the player's panel.
    for (const std::string& name : game_->leaderboard().builtInNames()) {
        EXPECT_GE(Shrink(*row.name_Txt, name), kReadable) << name;
        EXPECT_GE(Shrink(*player.name_Txt, name), kReadable) << name;
    }
    const struct {
        const engine::Text* widget;
        const char* text;
    } cases[] = {
        {row.number_Txt, "100"},          {row.gold_Txt, "999.999dt"},
        {player.number_Txt, "100.001K"},  // the rank at score 0, written as a number
        {player.gold_Txt, "999.999dt"},   {board.info_Txt, "999+"},
        {&Widget("Main_Gui.leaderBoard_Txt"), "999+"},
    };
    for (const auto& c : cases) EXPECT_GE(Shrink(*c.widget, c.text), kReadable) << c.widget->gameObject()->name << " \"" << c.text << "\"";
}

TEST_P(TextFit, TheSpinWheelAndTheExtraGiftDialogAtTheirLongestValues) {
    const struct {
        const char* widget;
        const char* text;
    } cases[] = {
        {"Spin_Gui.title", "Lucky Spin"},           {"Spin_Gui.freeCaption_Txt", "Free spins"},
        {"Spin_Gui.infoAd_Txt", "3/3"},             {"Spin_Gui.gemsCaption_Txt", "Spin for gems"},
        {"Spin_Gui.watchAds_Label", "Spin"},        {"Spin_Gui.price_Txt", "1000"},
        {"Spin_Gui.infoAdTime_Txt", "Reset In : 23:59:59"},
        {"ExtraGift_Gui.title", "Extra Gift"},      {"ExtraGift_Gui.subtitle", "You caught a gift!"},
        {"ExtraGift_Gui.reward_Txt", "Premium Box x4"}, {"ExtraGift_Gui.claim_Label", "Claim it!"},
        {"ExtraGift_Gui.watchAds_Txt", "Free"},     {"ExtraGift_Gui.watchAds_Label", "Video"},
        {"ExtraGift_Gui.gems_Txt", "Buy"},          {"ExtraGift_Gui.price_Txt", "1000"},
    };
    for (const auto& c : cases) EXPECT_GE(Shrink(Widget(c.widget), c.text), kReadable) << c.widget << " \"" << c.text << "\"";
}
