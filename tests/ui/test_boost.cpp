// The speed-boost dialog and the shop's upgrade rows in the whole scene: the offers up to the cap,
// the countdown's text, twice the speed on the road, and the rows bought in order, saved whole.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "engine/SpriteRenderer.h"
#include "trucks/TruckController.h"

namespace {

using ID = BoostValuesComponents::BoostID;

// Each test drives the live scene through these helpers, which look the dialog and the rows up
// again at every call and keep no copy of their state.
class BoostTest : public GameFixture {
protected:
    Boost_Gui& boost() { return ui().boost_Gui; }
    // The id's numeric value is the index into the shop's rows, so the enum and the rows must stay
    // in the same order.
    BoostValuesComponents& row(ID id) { return ui().shop_Gui.BoostsValuesComponents[static_cast<size_t>(id)]; }
    void Press(engine::Button* b) { b->Click(); }
    // Sets the balance to an exact count by adding the difference, which may be negative: with 50
    // held, asking for 9 adds -41.
    void GiveGems(int gems) { gm().AddGems(gems - gm().gems); }
    // The shop open on its upgrades tab, where the rows' buttons can be pressed.
    void OpenUpgrades() {
        ui().OpenScreen(WhichGuiIsOpen::Shop_Gui);
        Seconds(0.5);
        ui().OpenOtherPanel();
    }
};

}  // namespace

TEST_F(BoostTest, TheCountdownReadsMinutesAndRoundedSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{65, "1:05"}, {59.6f, "0:60"}, {0, "0:00"}, {1080, "18:00"}, {119.4f, "1:59"}};
    // Minutes are cut from the unrounded time and the rest is rounded without a carry: 59.6 gives
    // 0 minutes and 60 seconds, 119.4 gives 1 minute and 59.4, shown as 59.
    for (const auto& c : cases) EXPECT_EQ(Boost_Gui::TimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(BoostTest, TheDialogsFixedTextsAndTheMainButtonAtZero) {
    EXPECT_EQ(boost().extraTitle_Txt->text, "Add  Extra  120  Seconds");
    EXPECT_EQ(boost().price_Txt->text, "10");
    // The full scale is one period above the 1080 s where offers stop, so an offer taken just
    // below that limit still fits: 1079 + 120 = 1199.
    EXPECT_FLOAT_EQ(boost().maxSeconds, 1200);
    EXPECT_EQ(boost().timeRemainingOut_Txt->text, "Speed x2");
    EXPECT_FALSE(boost().enabled);
}

TEST_F(BoostTest, EachGemOfferAddsOnePeriodUntilTheCapThenNothing) {
    // Eleven offers at 10 gems cost 110 at most, so a refusal here can only come from the time
    // cap.
    GiveGems(1000);
    // Offers work while less than 1080 s remain: nine periods of 120 s, then nothing is spent or added.
    for (int k = 1; k <= 11; ++k) {
        const int gems = gm().gems;
        boost().CheckCanAddExtraTime(BoostButtonPressed::Gems_Btn);
        ui().CloseRewardGui();
        // Offer 9 starts at 960 s and ends at 1080; offers 10 and 11 find 1080, which is no longer
        // below the limit. No frame runs inside the loop, so the countdown takes nothing off.
        const int periods = std::min(k, 9);
        EXPECT_FLOAT_EQ(boost().currentSeconds, 120.0f * periods) << "offer " << k;
        EXPECT_EQ(gm().gems, k <= 9 ? gems - 10 : gems) << "offer " << k;
    }
    EXPECT_EQ(boost().timeRemainingOut_Txt->text, "18:00");
    // Stacked periods lengthen the boost but do not strengthen it: after nine of them the bonus is
    // still 1.
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 1);
    EXPECT_TRUE(PlayerPrefs_Saves::LoadGems() == gm().gems);
}

TEST_F(BoostTest, TooFewGemsAndTheVideoAtTheCapGrantNothing) {
    // One gem short of the price of 10.
    GiveGems(9);
    boost().CheckCanAddExtraTime(BoostButtonPressed::Gems_Btn);
    EXPECT_EQ(gm().gems, 9);
    EXPECT_FLOAT_EQ(boost().currentSeconds, 0);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 0);
    EXPECT_FALSE(ui().reward_Gui.thisPanel->activeSelf());

    // A video asked for at the cap is not asked for: the origin stays what it was.
    boost().currentSeconds = 1080;
    // Spin serves as a marker: a request for the boost video would overwrite it with SpeedBoost2X,
    // as happens below at 1079 s.
    ui().Last_AdButton = LastPressed_AdButton::Spin;
    boost().CheckCanAddExtraTime(BoostButtonPressed::WatchAds_Btn);
    EXPECT_EQ(ui().Last_AdButton, LastPressed_AdButton::Spin);
    boost().currentSeconds = 1079;
    boost().CheckCanAddExtraTime(BoostButtonPressed::WatchAds_Btn);
    EXPECT_EQ(ui().Last_AdButton, LastPressed_AdButton::SpeedBoost2X);
}

TEST_F(BoostTest, TheCountdownRunsDownToSpeedX2AndTheBoostEndsWithIt) {
    boost().AddExtraTime();
    EXPECT_EQ(ui().reward_Gui.reward_Text->text, " Speed Boost X2");
    EXPECT_EQ(boost().timeRemainingOut_Txt->text, "2:00");
    // The extra 0.05 s carries the run past the 55th whole second, leaving 65 s on the countdown.
    Seconds(55.05);
    EXPECT_EQ(boost().timeRemainingOut_Txt->text, "1:05");
    // 119.05 s have now passed in all, so the boost must still hold; the next wait brings it to
    // 120.15 s, just past the end.
    Seconds(64);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 1);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 0);
    // The countdown steps by whole seconds gathered, so it reaches 0 within a second of the end.
    Seconds(1);
    EXPECT_EQ(boost().timeRemainingOut_Txt->text, "Speed x2");
    EXPECT_FALSE(boost().enabled);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 0);
}

TEST_F(BoostTest, TheDialogShowsTheTimeLeftAndItsBarWhileOpen) {
    boost().AddExtraTime();
    ui().CloseRewardGui();
    ui().OpenScreen(WhichGuiIsOpen::Boost_Gui);
    Seconds(5.05);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Boost_Gui);
    // The countdown moves in whole seconds, so it may be up to one second away from 120 - 5.
    EXPECT_NEAR(boost().currentSeconds, 115, 1);
    EXPECT_EQ(boost().timeRemaining_Txt->text, Boost_Gui::TimeText(boost().currentSeconds));
    // The bar is a share of the 1200 s maximum, not of the time granted: 115 s fills a little
    // under a tenth.
    EXPECT_FLOAT_EQ(boost().bar_Img->fillAmount, boost().currentSeconds / 1200);
    ui().Android_BackButton();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    EXPECT_FALSE(boost().thisPanel->activeSelf());
}

// Laps of the game's own road take half the time while the boost runs, with no other speed bonus.
TEST_F(BoostTest, LapsTakeHalfTheTimeWhileTheBoostRuns) {
    gm().SetSpeedBoost(0);  // no standing bonus
    TruckController& tc = game_->trucks();
    CustomTruck* truck = tc.AddTruck(19);
    // This amount is how the truck's lap is recognised, compared exactly, so it must repeat the
    // game's own arithmetic and rounding. The same amount is awaited with and without the boost:
    // the boost shortens the lap and leaves its pay alone.
    const double pay = std::nearbyint(CalculationUtility::MachineProductionLevel(20) *
                                      static_cast<double>(TruckController::CalculateTime(tc.path, 3)) *
                                      static_cast<double>(1 + gm().offlineEarningsBoost));
    // Frames between two pays of this truck.
    auto lapFrames = [&] {
        auto nextPay = [&] {
            // Gold is read again before every frame, so the difference is one frame's income.
            // Another payment landing in the same frame would hide the lap.
            for (double gold = gm().gold;; gold = gm().gold) {
                Steps(1);
                if (gm().gold - gold == pay) return game_->scene().time().frameCount();
            }
        };
        // The first pay only marks the end of a lap already under way; the count runs from there
        // to the next pay, one whole lap.
        const uint64_t a = nextPay();
        return static_cast<double>(nextPay() - a);
    };
    const double plain = lapFrames();
    boost().AddExtraTime();
    const double boosted = lapFrames();
    // Laps end on whole frames, so half of an odd count needs the tolerance: 301 frames halve to
    // 150.5, and 150 or 151 both pass.
    EXPECT_NEAR(boosted, plain / 2, 1);
    EXPECT_TRUE(truck->trail->enabled);
}

TEST_F(BoostTest, TheRowsReadTheirLevelsAndOnlyTheNextLevelOfAKindIsForSale) {
    const struct {
        ID id;
        const char* bonus;
        const char* info;
        bool unlocked;
    } cases[] = {
        {ID::Speed_Boost_LvL_1, "+10%", "All  Machines\n+10%  Speed", true},
        {ID::Speed_Boost_LvL_2, "+25%", "All  Machines\n+25%  Speed", false},
        {ID::Speed_Boost_LvL_3, "+60%", "All  Machines\n+60%  Speed", false},
        {ID::Speed_Boost_LvL_4, "+100%", "All  Machines\n+100%  Speed", false},
        {ID::Cost_Reduction_Lvl_1, "-10%", "All  Machines\n-10%  off", true},
        {ID::Cost_Reduction_Lvl_2, "-25%", "All  Machines\n-25%  off", false},
        {ID::Cost_Reduction_Lvl_3, "-45%", "All  Machines\n-45%  off", false},
        {ID::Cost_Reduction_Lvl_4, "-70%", "All  Machines\n-70%  off", false},
    };
    // Nothing has been bought yet, so the first level of both kinds is open at once: speed and
    // cost advance independently.
    for (const auto& c : cases) {
        BoostValuesComponents& r = row(c.id);
        SCOPED_TRACE(r.tempGO->name);
        EXPECT_EQ(r.bonus_Txt->text, c.bonus);
        EXPECT_EQ(r.info_Txt->text, c.info);
        EXPECT_EQ(r.boostUnlocked, c.unlocked);
        auto* face = r.buy_Btn->gameObject()->GetComponent<engine::Image>();
        EXPECT_EQ(face->sprite, c.unlocked ? "button_gold" : "button_locked");
        EXPECT_EQ(r.price_Txt->text, c.unlocked ? CalculationUtility::FormatNumber(r.price) : "");
    }
}

TEST_F(BoostTest, ARowPricedAtTheGoldIsDimmedAndOneBelowItIsNot) {
    BoostValuesComponents& speed1 = row(ID::Speed_Boost_LvL_1);
    // Brings the gold to exactly the price, which is not enough: the button needs strictly more,
    // hence the single coin added next.
    gm().AddGold(speed1.price - gm().gold);
    EXPECT_FALSE(speed1.buy_Btn->interactable);
    EXPECT_FLOAT_EQ(speed1.buyButton_Group->alpha, 0.5f);
    gm().AddGold(1);
    EXPECT_TRUE(speed1.buy_Btn->interactable);
    EXPECT_FLOAT_EQ(speed1.buyButton_Group->alpha, 1);
    // A locked row is pressable whatever the gold: it only says the level before comes first.
    EXPECT_TRUE(row(ID::Speed_Boost_LvL_4).buy_Btn->interactable);
}

TEST_F(BoostTest, OutOfOrderIsRefusedInOrderSavesEachLevelWithItsGoldInOneCommit) {
    gm().AddGold(1e12);
    OpenUpgrades();
    const double gold = gm().gold;
    // Counted after the gold is given and the shop opened, so their own writes cannot be mistaken
    // for the refused purchase's.
    const uint64_t commits = game_->store().CommitCount();
    Press(row(ID::Speed_Boost_LvL_2).buy_Btn);
    EXPECT_TRUE(engine::Log::Contains("Buy Previous Boost"));
    EXPECT_EQ(PlayerPrefs_Saves::LoadSpeedBoost(), 0);
    EXPECT_EQ(gm().gold, gold);
    EXPECT_EQ(game_->store().CommitCount(), commits);

    // Buying level 1 is what opens level 2, so the button refused above works on the second pass.
    for (ID id : {ID::Speed_Boost_LvL_1, ID::Speed_Boost_LvL_2}) {
        BoostValuesComponents& r = row(id);
        const double before = gm().gold;
        const uint64_t c = game_->store().CommitCount();
        Press(r.buy_Btn);
        // Level and gold go out together, so a stop between two writes cannot leave the upgrade
        // saved with its price unpaid, or the reverse.
        EXPECT_EQ(game_->store().CommitCount(), c + 1) << "one commit";
        EXPECT_EQ(PlayerPrefs_Saves::LoadSpeedBoost(), r.boostLevel);
        EXPECT_EQ(gm().gold, before - r.price);
        EXPECT_DOUBLE_EQ(PlayerPrefs_Saves::LoadGold(), gm().gold);
        EXPECT_TRUE(r.boostDone);
        EXPECT_TRUE(r.boostDoneGO->activeSelf());
        EXPECT_FALSE(r.buy_Btn->gameObject()->activeSelf());
    }
    // The speed bonus is the saved level's alone, the standing extra of this run dropped.
    EXPECT_FLOAT_EQ(gm().speedBoostSave, 0.25f);
    EXPECT_TRUE(row(ID::Speed_Boost_LvL_3).boostUnlocked);
}

TEST_F(BoostTest, ACostReductionRepricesTheQuickBuy) {
    gm().AddGold(1e12);
    OpenUpgrades();
    // Picks the machine the quick buy offers; the cost computed below must be asked for the same
    // number.
    PlayerPrefs_Settings::SaveMainMachine(1);
    const double before = gm().selectedCost;
    Press(row(ID::Cost_Reduction_Lvl_1).buy_Btn);
    EXPECT_EQ(PlayerPrefs_Saves::LoadCostReduction(), 1);
    // The reduction is kept as a negative fraction, so 10% off is -0.1.
    EXPECT_FLOAT_EQ(gm().costReductionSave, -0.1f);
    // No frame runs after the press, so the purchase itself must refresh both the cost and the
    // button's text.
    EXPECT_DOUBLE_EQ(gm().selectedCost, gm().CalculateFinalCost(1));
    EXPECT_LT(gm().selectedCost, before);
    EXPECT_EQ(ui().main_Gui.buyMachine_Txt->text, CalculationUtility::FormatNumber(gm().selectedCost));
}
