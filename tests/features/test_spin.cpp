// The prize wheel: the draw by weight, the turn that stops on the drawn sector and pays its
// prize, gem spins, and the free spins of a period with their refill.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "GameFixture.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"
#include "economy/CalculationUtility.h"
#include "features/SpinerManager.h"
#include "grid/CustomPresent.h"
#include "grid/GridCell.h"

namespace {

class SpinTest : public GameFixture {
protected:
    SpinerManager& wheel() { return game_->spiner(); }
    // Opens the dialog and waits for its fade.
    void Open() {
        ui().OpenSpin();
        Seconds(0.5);
    }
    // A spin's whole turn and a little more.
    void Turn() { Seconds(wheel().time + 0.1); }
    // Up to the step the wheel stops in, and no further.
    void TurnToTheEnd() {
        while (wheel().spinning()) Steps(1);
    }
    float Angle() { return std::fmod(wheel().spiner->localRotationZ() + 360.0f, 360.0f); }
    // Golden presents on the grid and waiting for a free slot.
    int Presents() {
        int n = grid().goldenPresents;
        for (const auto& [id, cell] : GridController::grid) n += cell->currentPresent ? 1 : 0;
        return n;
    }
};

// Ten thousand seeded draws over the game's own table land on each prize about as often as its weight.
TEST(SpinDraw, SharesFollowTheWeights) {
    content::Node tuning = content::Node::File(RIGMERGE_SOURCE_DIR "/assets/tuning.json");
    SpinerManager wheel;
    wheel.Load(tuning);
    std::array<double, 6> weight{}, hits{};
    for (const auto& p : wheel.customSpinerPos) weight[static_cast<size_t>(p.spinerGift)] += p.posibility;
    engine::Random rng(20260301);
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        const size_t s = SpinerManager::DrawSector(wheel.customSpinerPos, rng.Value());
        hits[static_cast<size_t>(wheel.customSpinerPos[s].spinerGift)] += 1;
    }
    for (size_t g = 0; g < 6; ++g) EXPECT_NEAR(hits[g] / n, weight[g], 0.01) << "prize " << g;
}

// Draws at the edges of the running sums, and a table that sums to less than the draw.
TEST(SpinDraw, FirstSectorWhoseRunningSumReachesTheDraw) {
    const std::vector<CustomSpinerPos> t = {
        {SpinerGift::GEMS, 0.25f, 0}, {SpinerGift::GOLDEN_BOX, 0.25f, 90}, {SpinerGift::BIG_WRAP, 0.25f, 180}};
    const struct {
        float r;
        size_t sector;
    } cases[] = {{0, 0}, {0.25f, 0}, {0.2501f, 1}, {0.5f, 1}, {0.74f, 2}, {0.75f, 2}, {0.9f, 0}, {1, 0}};
    for (const auto& c : cases) EXPECT_EQ(SpinerManager::DrawSector(t, c.r), c.sector) << "r = " << c.r;
}

// Every sector forced in turn: the wheel turns visibly with its easing, eight whole turns and more,
// stops at the sector's angle, and pays that sector's prize with its reward dialog.
TEST_F(SpinTest, StopsOnTheDrawnSectorAndPaysItsPrize) {
    gm().AddGems(1000);
    // Machines that produce, for the wraps to pay.
    grid().AddNewMachine("GridCell_0", 5, false, true);
    Open();
    for (size_t i = 0; i < wheel().customSpinerPos.size(); ++i) {
        const CustomSpinerPos p = wheel().customSpinerPos[i];
        wheel().debugIndex = static_cast<int>(i);
        const int gems = gm().gems;
        const int presents = Presents();
        const float start = wheel().spiner->localRotationZ();
        ui().CheckCanSpin(BoostButtonPressed::Gems_Btn);
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
        EXPECT_TRUE(ui().animation_Gui.thisPanel->activeSelf()) << "the blocker takes the taps";
        // Eased: slow at first, fastest half way.
        Seconds(1);
        const float early = wheel().spiner->localRotationZ() - start;
        Seconds(3);
        const float half = wheel().spiner->localRotationZ() - start;
        EXPECT_GT(early, 10.0f);
        EXPECT_LT(early, half / 4);
        Seconds(3.8);
        const double gold = gm().gold;
        TurnToTheEnd();
        // What the wrap paid, at the production of the moment it stopped.
        const double wrap = wheel().WrapGold(p.spinerGift);
        EXPECT_NEAR(Angle(), p.degrees, 0.01f) << "sector " << i;
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Spin_Gui);
        EXPECT_FALSE(ui().animation_Gui.thisPanel->activeSelf());
        EXPECT_TRUE(ui().reward_Gui.thisPanel->activeSelf());
        const std::string said = ui().reward_Gui.reward_Text->text;
        switch (p.spinerGift) {
            case SpinerGift::GOLDEN_BOX:
                EXPECT_EQ(said, "4 Premium Box");
                EXPECT_EQ(Presents(), presents + 4);
                break;
            case SpinerGift::EARNINGS_BOOST:
                EXPECT_EQ(said, "+60 sec Earnings X5");
                EXPECT_GT(gm().earningsBoost5X, 0);
                break;
            case SpinerGift::SPEED_BOOST:
                EXPECT_GT(ui().boost_Gui.currentSeconds, 0);
                EXPECT_EQ(gm().speedBoost2X, 1);
                break;
            case SpinerGift::GEMS:
                EXPECT_EQ(said, "+20 Gems");
                EXPECT_EQ(gm().gems, gems - wheel().costGems + 20);
                break;
            case SpinerGift::SMALL_WRAP:
            case SpinerGift::BIG_WRAP:
                EXPECT_EQ(said, "+" + CalculationUtility::FormatNumber(wrap) + " Gold");
                EXPECT_GT(wrap, 0);
                EXPECT_GE(gm().gold, gold + wrap);
                break;
        }
        if (p.spinerGift != SpinerGift::GEMS) {
            EXPECT_EQ(gm().gems, gems - wheel().costGems);
        }
        ui().CloseRewardGui();
    }
}

// With no free spin left, a gem spin still turns the wheel and pays, and the counter stays at 0;
// too few gems spends nothing and turns nothing.
TEST_F(SpinTest, GemSpinWithNoFreeSpinsLeavesTheCounterAtZero) {
    {
        Stores::Action action;
        PlayerPrefs_Saves::SaveSpinsCounter(0);
        PlayerPrefs_Saves::SaveSpinTime(clock_.Now());
        Stores::Flush();
    }
    Boot();
    Open();
    EXPECT_EQ(ui().spin_Gui.infoAd_Txt->text, "0/3");
    EXPECT_FALSE(ui().spin_Gui.watchAds_Btn->interactable);
    gm().AddGems(wheel().costGems - 1 - gm().gems);
    ui().CheckCanSpin(BoostButtonPressed::Gems_Btn);
    EXPECT_FALSE(wheel().spinning());
    EXPECT_EQ(gm().gems, wheel().costGems - 1);
    gm().AddGems(1);
    ui().CheckCanSpin(BoostButtonPressed::Gems_Btn);
    EXPECT_TRUE(wheel().spinning());
    EXPECT_EQ(gm().gems, 0);
    Turn();
    EXPECT_FALSE(wheel().spinning());
    EXPECT_TRUE(ui().reward_Gui.thisPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs_Saves::LoadSpinsCounter(), 0);
    EXPECT_EQ(ui().spin_Gui.infoAd_Txt->text, "0/3");
}

// Three video spins: the first of a full counter starts the period and its countdown near 4:00:00,
// the third disables the video button, and once four hours since the first have passed all three
// come back together. A restart in between keeps the counter and the countdown.
TEST_F(SpinTest, ThreeVideoSpinsAPeriodWithTheRefillCountingDown) {
    Open();
    auto& gui = ui().spin_Gui;
    EXPECT_EQ(gui.infoAd_Txt->text, "3/3");
    EXPECT_EQ(gui.infoAdTime_Txt->text, "");
    const struct {
        const char* counter;
        bool videoUsable;
    } after[] = {{"2/3", true}, {"1/3", true}, {"0/3", false}};
    for (const auto& a : after) {
        ui().Last_AdButton = LastPressed_AdButton::Spin;
        ui().RewardedCompleted();
        EXPECT_EQ(gui.infoAd_Txt->text, a.counter);
        EXPECT_EQ(gui.watchAds_Btn->interactable, a.videoUsable) << a.counter;
        Turn();
        ui().CloseRewardGui();
    }
    // The period started at the first spin (saved to the second); the countdown reads the time
    // left at its last tick, under a second ago.
    const engine::Instant first = PlayerPrefs_Saves::LoadSpinTime();
    EXPECT_LE(clock_.Now() - first, int64_t{30} * 1000000);
    const int64_t left = 14400 - (clock_.Now() - first + 999999) / 1000000;
    EXPECT_TRUE(gui.infoAdTime_Txt->text == "Reset In : " + Spin_Gui::TimeText(left) ||
                gui.infoAdTime_Txt->text == "Reset In : " + Spin_Gui::TimeText(left + 1))
        << gui.infoAdTime_Txt->text;
    EXPECT_EQ(gui.infoAdTime_Txt->text.substr(0, 15), "Reset In : 3:59");

    Boot();
    Open();
    EXPECT_EQ(ui().spin_Gui.infoAd_Txt->text, "0/3");
    EXPECT_FALSE(ui().spin_Gui.watchAds_Btn->interactable);
    EXPECT_EQ(ui().spin_Gui.infoAdTime_Txt->text.substr(0, 15), "Reset In : 3:59");
    // The wall clock runs on to two and a half seconds before the deadline, then past it.
    clock_.Set(first + int64_t{14400} * 1000000 - 2500000);
    Seconds(1.05);
    EXPECT_EQ(ui().spin_Gui.infoAd_Txt->text, "0/3");
    EXPECT_EQ(ui().spin_Gui.infoAdTime_Txt->text.substr(0, 17), "Reset In : 0:00:0");
    Seconds(3);
    EXPECT_EQ(ui().spin_Gui.infoAd_Txt->text, "3/3");
    EXPECT_EQ(ui().spin_Gui.infoAdTime_Txt->text, "");
    EXPECT_TRUE(ui().spin_Gui.watchAds_Btn->interactable);
    EXPECT_EQ(PlayerPrefs_Saves::LoadSpinsCounter(), 3);
}

// The refill's clock text, table of cases.
TEST(SpinTimeText, HoursWithoutLeadingZeroMinutesAndSecondsWithTwo) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{14400, "4:00:00"}, {14399, "3:59:59"}, {3661, "1:01:01"}, {59, "0:00:59"}, {1, "0:00:01"}};
    for (const auto& c : cases) EXPECT_EQ(Spin_Gui::TimeText(c.seconds), c.text);
}

// A wheel whose weights do not sum to 1, or whose stop angle leaves its drawn sector, stops the
// start naming the file and field.
TEST(SpinContent, BadTablesNameTheFileAndField) {
    const content::Node good = content::Node::File(RIGMERGE_SOURCE_DIR "/assets/tuning.json");
    const struct {
        const char* pointer;
        double value;
        const char* field;
    } cases[] = {
        {"/SpinerManager/customSpinerPos/0/posibility", 0.2, "SpinerManager.customSpinerPos"},
        {"/SpinerManager/customSpinerPos/3/degrees", 160, "SpinerManager.customSpinerPos[3].degrees"},
        {"/SpinerManager/customSpinerPos/1/degrees", 0, "SpinerManager.customSpinerPos[1].degrees"},
        {"/SpinerManager/costGems", 0, "SpinerManager.costGems"},
        {"/SpinerManager/spinsPerPeriod", 11, "SpinerManager.spinsPerPeriod"},
    };
    for (const auto& c : cases) {
        auto doc = std::make_shared<content::json>(good.value());
        (*doc)[content::json::json_pointer(c.pointer)] = c.value;
        const content::Node bad(doc, *doc, {"tuning.json", ""});
        SpinerManager wheel;
        try {
            wheel.Load(bad);
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("tuning.json: field \"") + c.field + "\""),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(wheel.customSpinerPos.empty()) << "nothing changed";
    }
}


}  // namespace
