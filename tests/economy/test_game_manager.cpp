/*
 * Drives the game manager inside the whole game that the fixture starts: experience, gold and
 * gems, time away, quitting and the level-up dialog. A test acts through the manager, the grid or
 * the whole game and then reads the manager's fields, the screens or the saved values. Calling
 * Boot() again restarts the game on the same saves, so a value read after it has been stored.
 * Steps and Seconds move the scene on, while advancing the clock makes the time that quit times
 * are measured against pass.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

using GameManagerTest = GameFixture;

// Other tests here count from these values, above all the 40000 gold and the 4 parking slots.
TEST_F(GameManagerTest, FirstRunValues) {
    EXPECT_EQ(gm().gold, 40000);
    EXPECT_EQ(gm().gems, 0);
    EXPECT_EQ(gm().playerLevel, 1);
    EXPECT_EQ(gm().playerExp, 0);
    EXPECT_EQ(gm().highestMachine, 1);
    EXPECT_EQ(gm().selectedMachine, 1);
    EXPECT_EQ(gm().selectedCost, 200);
    EXPECT_EQ(grid().parkingSlots, 4);
    EXPECT_EQ(GridController::grid.size(), 4u);
}

// Level 1 needs 8 experience: 7 changes nothing, and the eighth point raises the level and leaves
// 0.
TEST_F(GameManagerTest, ExperienceLevelsUpAtMostOncePerCall) {
    gm().IncreaseExp(7);
    EXPECT_EQ(gm().playerLevel, 1);
    EXPECT_EQ(gm().playerExp, 7);
    gm().IncreaseExp(1);
    EXPECT_EQ(gm().playerLevel, 2);
    EXPECT_EQ(gm().playerExp, 0);
    EXPECT_EQ(grid().parkingSlots, 5);  // the grid grows with the level

    // Level 2 needs 16: 40 gives level 3 with 24 kept, short of the 32 that level 3 needs.
    gm().IncreaseExp(40);
    EXPECT_EQ(gm().playerLevel, 3);
    EXPECT_EQ(gm().playerExp, 24);
    // Adding 0 still runs the level check, but 24 is below 32, so nothing moves.
    gm().IncreaseExp(0);
    EXPECT_EQ(gm().playerLevel, 3);
    EXPECT_EQ(gm().playerExp, 24);
}

// One call takes one level even when the experience would pay for more. 40 - 8 leaves 32 at level
// 2, though that level needs only 16. The next call, even with 0, takes it: 32 - 16 leaves 16 at
// level 3.
TEST_F(GameManagerTest, ExperienceCarriesOverFromLevelOne) {
    gm().IncreaseExp(40);
    EXPECT_EQ(gm().playerLevel, 2);
    EXPECT_EQ(gm().playerExp, 32);
    gm().IncreaseExp(0);
    EXPECT_EQ(gm().playerLevel, 3);
    EXPECT_EQ(gm().playerExp, 16);
    // Saved at once: a restart sees the same level and experience.
    Boot();
    EXPECT_EQ(gm().playerLevel, 3);
    EXPECT_EQ(gm().playerExp, 16);
    // 4 slots at level 1 and one more for each of the two levels gained.
    EXPECT_EQ(grid().parkingSlots, 6);
}

// Spent gold is added to the total as a positive amount, and earning it back does not lower the
// total.
TEST_F(GameManagerTest, TotalGoldCountsOnlySpending) {
    gm().AddGold(-1000);
    EXPECT_EQ(PlayerPrefs_Saves::LoadTotalGold(), 1000);
    gm().AddGold(1000);
    EXPECT_EQ(PlayerPrefs_Saves::LoadTotalGold(), 1000);
    EXPECT_EQ(gm().gold, 40000);
}

TEST_F(GameManagerTest, GemsTruncateTowardZeroAndAreSavedAtOnce) {
    gm().AddGems(2.9);
    EXPECT_EQ(gm().gems, 2);
    gm().AddGems(10);
    // -2.9 takes away 2, so 12 becomes 10. Rounding down would take 3 and leave 9.
    gm().AddGems(-2.9);
    EXPECT_EQ(gm().gems, 10);
    EXPECT_EQ(Stores::Plain().PendingCount(), 0u);
    Boot();
    EXPECT_EQ(gm().gems, 10);
}

TEST_F(GameManagerTest, HighestMachineOnlyRisesAndFlushes) {
    PlayerPrefs_Saves::SaveSpinsCounter(2);  // something pending
    // Counted first, so that the next check can tell that setting the same level leaves the
    // waiting save alone.
    size_t pending = Stores::Plain().PendingCount();
    gm().SetHighestMachine(1);
    EXPECT_EQ(gm().highestMachine, 1);
    EXPECT_EQ(Stores::Plain().PendingCount(), pending);  // no flush
    gm().SetHighestMachine(6);
    EXPECT_EQ(gm().highestMachine, 6);
    // The flush writes out everything that was waiting, the spins counter too.
    EXPECT_EQ(Stores::Plain().PendingCount(), 0u);
    EXPECT_EQ(PlayerPrefs_Saves::LoadHighestMachine(), 6);
    // The catalogue follows: level 2 opens for gold at 6.
    EXPECT_TRUE(gm().MachinesValues[1].buttonUnlocked);
    // The list counts from 0, so this is level 3, still closed at 6.
    EXPECT_FALSE(gm().MachinesValues[2].buttonUnlocked);
}

TEST_F(GameManagerTest, CostReductionIsSinglePrecision) {
    // The factor 1 - 0.1 is formed as a float, about 0.89999998, so 3000 becomes a little less
    // than 2700. As digits are cut, the player reads 2.699K and not 2.700K.
    gm().SetCostReductionSave(PlayerPrefs_Saves::GetCostReductionValues(1));
    EXPECT_DOUBLE_EQ(gm().CalculateFinalCost(2), 2699.9999284744263);
    EXPECT_EQ(CalculationUtility::FormatNumber(gm().CalculateFinalCost(2)), "2.699K");
}

// The first press adds 1e27 and the second 2e27. Each needs a step after it for the game to act on
// the key.
TEST_F(GameManagerTest, UpArrowAddsGrowingGold) {
    game_->scene().input().PressKey(engine::Key::Up);
    Steps(1);
    EXPECT_DOUBLE_EQ(gm().gold, 40000 + 1e27);
    game_->scene().input().PressKey(engine::Key::Up);
    Steps(1);
    EXPECT_DOUBLE_EQ(gm().gold, 40000 + 3e27);
}

TEST_F(GameManagerTest, ReturnFromPausePaysTheTimeAwayWithoutDialog) {
    grid().AddNewMachine("GridCell_0", 0, false, true);
    grid().UpdateGoldPerSec();
    // The standing bonuses: half again as fast, and a fifth more while away.
    const double offline = 8 * static_cast<double>((1 + 0.2f) * (1 + 0.5f));
    // The production shown has the standing speed but not the bonus for being away.
    EXPECT_EQ(gm().goldProduction, 8 * 1.5);
    EXPECT_DOUBLE_EQ(gm().goldProductionOffline, offline);
    // The quit time is kept to the whole second, so the time away counts the fraction dropped.
    const double away = 600 + static_cast<double>(clock_.Now() % 1000000) / 1e6;
    // Pausing stores the quit time and resuming pays from it. The fraction of a second had to be
    // read from the clock before this: a pause at 0.25 s past the second counts as 600.25 s away.
    game_->Pause();
    clock_.Advance(600);
    game_->Resume();
    EXPECT_DOUBLE_EQ(gm().gold, 40000 + away * offline);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    // A return without a pause pays nothing.
    clock_.Advance(600);
    game_->Resume();
    EXPECT_DOUBLE_EQ(gm().gold, 40000 + away * offline);
}

TEST_F(GameManagerTest, OfflineEarningsAreCappedAndIgnoreAClockSetBack) {
    grid().AddNewMachine("GridCell_0", 0, false, true);
    gm().SetOfflineEarningsBoost(0.2f);
    const double offline = 8 * static_cast<double>((1 + 0.2f) * (1 + 0.5f));  // with the standing speed
    EXPECT_DOUBLE_EQ(gm().goldProductionOffline, offline);
    // The clock counts microseconds. Ten hours away are paid as 14400 seconds, which is four
    // hours.
    PlayerPrefs_Saves::SaveQuitTime(clock_.Now() - 10 * 3600 * 1000000LL);
    EXPECT_DOUBLE_EQ(gm().CalculateOfflineEarnings(), 14400 * offline);
    // A quit time an hour ahead would make the time away negative; it pays 0 and takes nothing.
    PlayerPrefs_Saves::SaveQuitTime(clock_.Now() + 3600 * 1000000LL);
    EXPECT_EQ(gm().CalculateOfflineEarnings(), 0);
}

TEST_F(GameManagerTest, QuitSavesGoldAndQuitTime) {
    gm().AddGold(1234.5);
    clock_.Advance(3.75);
    game_->Quit();
    EXPECT_EQ(Stores::Plain().PendingCount(), 0u);
    // The whole-number division cuts to the second: 5750000 becomes 5000000.
    engine::Instant expected = clock_.Now() / 1000000 * 1000000;  // fractions are dropped
    EXPECT_EQ(PlayerPrefs_Saves::LoadQuitTime(), expected);
    Boot();
    EXPECT_EQ(gm().gold, 41234.5);
}

TEST_F(GameManagerTest, LevelUpDialogOpensReadyAfterItsDelayAndPaysGemsOnClose) {
    // Exactly what level 1 needs. The panel shows at once, but the screen stays Between and the
    // button is off until one second has passed, so the checks stand at 0.9 and 1.1 seconds.
    gm().IncreaseExp(8);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    EXPECT_TRUE(ui().levelUp_Gui.thisPanel->activeSelf());
    EXPECT_FALSE(ui().levelUp_Gui.background_Btn->interactable);
    Seconds(0.9);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    Seconds(0.2);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::LevelUp_Gui);
    EXPECT_TRUE(ui().levelUp_Gui.background_Btn->interactable);
    EXPECT_EQ(ui().levelUp_Gui.levelText->text, "2");
    Seconds(0.5);  // the bar fills for half a second after its one-second delay
    EXPECT_FLOAT_EQ(ui().levelUp_Gui.barImage->fillAmount, 2 / 15.0f);

    ui().CloseLevelUp();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    EXPECT_FALSE(ui().levelUp_Gui.thisPanel->activeSelf());
    // The expected amount is read from the row of level 2 and not written here, so the reward can
    // change without breaking the test as long as that row pays gems.
    auto row = ui().levelUp_Gui.ClaimReward(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(gm().gems, row->rewardValue);
}

TEST_F(GameManagerTest, GoldRowOfALevelGrantsNothing) {
    // A reference, so the new row goes into the dialog's own table. It has to be there before the
    // level rises.
    auto& rows = ui().levelUp_Gui.RewardsValues;
    rows = {{2, RewardType::Gold, 50}};
    gm().IncreaseExp(8);
    // Past the one-second delay, so that the dialog is ready when it is closed.
    Seconds(1.1);
    ui().CloseLevelUp();
    EXPECT_EQ(gm().gems, 0);
    EXPECT_EQ(gm().gold, 40000);
}
