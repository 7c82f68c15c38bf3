// The grid as the player meets it: layout, buying, dragging, merging, trashing and presents.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Particles_Manager.h"

namespace {

// Helpers take cells counted from 0 and machines by their number, counted from 1. Input goes
// through the game's pointer events, so presses, drags and releases are tested along the player's
// own path.
class GridTest : public GameFixture {
protected:
    // High machines would bring up the rating dialog over the grid.
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
    GridCell* cell(int n) { return GridController::grid.at("GridCell_" + std::to_string(n)); }
    // Gives 0 for a cell without a machine, the same value `saved` gives for an empty slot, so the
    // live grid and the store can be compared directly.
    int machineOn(int n) { return cell(n)->currentMachine ? cell(n)->currentMachine->GetIntID() : 0; }
    int saved(int n) { return PlayerPrefs_Saves::LoadParkingSlot(n); }
    // Machines stand at the cell's position plus an offset, so a press has to aim there and not at
    // the cell's own origin.
    engine::Vec2 screenOf(int n) { return game_->WorldToScreen(cell(n)->position + cell(n)->machineOffset); }
    // AddNewMachine takes an index counted from 0, hence the minus one: place(0, 5) passes 4 and
    // puts machine 5 on the cell.
    void place(int n, int number) { grid().AddNewMachine("GridCell_" + std::to_string(n), number - 1, false, true); }

    // A press, a few drag steps and a release, one step each.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        game_->Pointer({engine::PointerEvent::Down, 0, from});
        Steps(1);
        // The pointer passes 25, 50, 75 and 100 percent of the way. Dividing by 4.0f matters:
        // integer division would keep it at the start until the last step.
        for (int i = 1; i <= 4; ++i) {
            game_->Pointer({engine::PointerEvent::Drag, 0, from + (to - from) * (i / 4.0f)});
            Steps(1);
        }
        game_->Pointer({engine::PointerEvent::Up, 0, to});
        Steps(1);
    }
    void dragCells(int from, int to) { drag(screenOf(from), screenOf(to)); }
    void tap(engine::Vec2 at) {
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    // Fills the free cells with machines 1, 11 and 21 in turn, so cells next to each other in
    // number never hold an equal pair. Occupied cells are left alone.
    void fill() {
        for (int n = 0; n < grid().parkingSlots; ++n)
            if (cell(n)->IsEmpty()) place(n, 1 + n % 3 * 10);
    }
    engine::Button& quickBuy() { return *ui().main_Gui.buyMachine_Btn; }
    engine::Vec2 trashScreen() { return game_->WorldToScreen(game_->scene().Find("Trash")->transform().position()); }
};

}  // namespace

TEST_F(GridTest, LayoutRowsForEveryGridSize) {
    // Cells per row, top to bottom, and the cell count, for every size the grid takes.
    struct Case {
        int n;
        std::vector<int> rows;
    } cases[] = {{4, {2, 2}},          {5, {2, 2, 1}},       {6, {2, 2, 2}},       {7, {2, 2, 2, 1}},
                 {8, {2, 2, 2, 2}},    {9, {2, 2, 2, 2, 1}}, {10, {2, 2, 2, 2, 2}}, {11, {3, 2, 2, 2, 2}},
                 {12, {3, 3, 2, 2, 2}}, {13, {3, 3, 3, 2, 2}}, {14, {3, 3, 3, 3, 2}}, {15, {3, 3, 3, 3, 3}}};
    for (const auto& c : cases) {
        // The cell count is set directly, without going through the player's level, so sizes can
        // be tried in any order on one grid.
        grid().parkingSlots = c.n;
        grid().CreateGrid();
        std::vector<int> rows;
        // A height no cell has, so that the first cell opens the first row. Rows are then counted
        // by changes of y, which relies on cells being numbered row by row and sharing exactly the
        // same y within a row.
        float y = 1e9f;
        for (int i = 0; i < c.n; ++i) {
            if (cell(i)->position.y != y) {
                rows.push_back(0);
                y = cell(i)->position.y;
            }
            ++rows.back();
        }
        EXPECT_EQ(rows, c.rows) << c.n << " cells";
        // Centred: the top and bottom rows sit the same distance from the grid's middle.
        const float top = cell(0)->position.y, bottom = cell(c.n - 1)->position.y;
        EXPECT_NEAR((top + bottom) / 2, grid().gridOriginY, 1e-5) << c.n << " cells";
    }
}

// Growing the grid re-centres it, so cells that already exist move. Going from two rows to three
// lifts the second row from half a cell below the middle to the middle, which is the H / 2
// expected for GridCell_2.
TEST_F(GridTest, LevelUpsGrowTheGridAndMachinesMoveWithTheirCells) {
    place(2, 3);
    const float H = grid().parkingSlotSize.y;
    const engine::Vec2 before = cell(2)->position;
    gm().playerLevel = 2;
    grid().SetParkingSlots();
    ASSERT_EQ(GridController::grid.size(), 5u);
    EXPECT_NEAR(cell(2)->position.y, before.y + H / 2, 1e-5);
    // The fifth cell is alone in its row and is centred there.
    EXPECT_FLOAT_EQ(cell(4)->position.x, 0);
    EXPECT_FLOAT_EQ(cell(2)->currentMachine->transform->position().y, cell(2)->position.y + cell(2)->machineOffset.y);

    gm().playerLevel = 8;  // 11 cells: GridCell_2 goes to the right of the top row
    grid().SetParkingSlots();
    EXPECT_EQ(GridController::grid.size(), 11u);
    EXPECT_FLOAT_EQ(cell(2)->position.y, cell(0)->position.y);
    EXPECT_FLOAT_EQ(cell(2)->position.x, grid().parkingSlotSize.x);
    EXPECT_EQ(machineOn(2), 3);

    // Level 30 would ask for more than the largest layout, so the count stops at 15.
    gm().playerLevel = 30;
    grid().SetParkingSlots();
    EXPECT_EQ(grid().parkingSlots, 15);
}

TEST_F(GridTest, QuickBuyPlacesTheMachineOnTheFirstFreeCellAndRaisesItsPrice) {
    place(0, 5);
    // Adding a negative amount leaves the gold equal to the price, so the purchase must succeed on
    // an exact match and end at 0.
    gm().AddGold(-(gm().gold - gm().MachinesValues[0].costLevel));  // exactly the price
    const double price = gm().MachinesValues[0].costLevel;
    quickBuy().Click();
    EXPECT_EQ(machineOn(1), 1);
    EXPECT_EQ(saved(1), 1);
    EXPECT_DOUBLE_EQ(gm().gold, 0);
    // What is stored under the machine's cost is the number of purchases, from which the next
    // price follows, not the price itself.
    EXPECT_EQ(PlayerPrefs_Saves::LoadMachineCost(1), 1);
    EXPECT_GT(gm().MachinesValues[0].costLevel, price);
    EXPECT_LT(cell(1)->currentMachine->transform->localScale().x, 1.0f);  // popping in
    Seconds(0.3);
    EXPECT_FLOAT_EQ(cell(1)->currentMachine->transform->localScale().x, 1.0f);
}

// The refusal must come before any side effect: the gold, the purchase count and the selected
// machine all stay as they were.
TEST_F(GridTest, AFullGridOpensTheAlertAndSpendsNothing) {
    fill();
    const double gold = gm().gold;
    quickBuy().Click();
    EXPECT_TRUE(ui().AlertIsOpen());
    EXPECT_EQ(gm().gold, gold);
    EXPECT_EQ(PlayerPrefs_Saves::LoadMachineCost(1), 0);
    EXPECT_EQ(gm().selectedMachine, 1);
    Seconds(0.9);  // an alert lives 0.8 s
    EXPECT_FALSE(ui().AlertIsOpen());

    quickBuy().Click();
    tap(screenOf(0));  // a press on the grid dismisses it at once
    EXPECT_FALSE(ui().AlertIsOpen());
}

TEST_F(GridTest, ShopGemAndVideoPurchases) {
    // A shop row drops a box holding the machine; a refused gold buy still selects the row's machine.
    grid().BuyMachine(2, BuyState::Gold, 100, true);
    ASSERT_TRUE(cell(0)->currentPresent);
    EXPECT_EQ(cell(0)->currentPresent->type, PresentType::NORMAL);
    // The slot is saved with the boxed machine's number as soon as the box is placed, before it
    // opens.
    EXPECT_EQ(saved(0), 2);
    EXPECT_EQ(gm().selectedMachine, 2);
    // The price is out of reach, so only the selection changes, and the next cell stays empty.
    grid().BuyMachine(3, BuyState::Gold, 1e12, true);
    EXPECT_EQ(gm().selectedMachine, 3);
    EXPECT_TRUE(cell(1)->IsEmpty());

    gm().AddGems(50);
    // A purchase with gems counts towards the machine's gold price like any other, but leaves the
    // quick-buy selection on machine 3.
    grid().BuyMachine(4, BuyState::Gems, 30, true);
    EXPECT_EQ(gm().gems, 20);
    EXPECT_EQ(PlayerPrefs_Saves::LoadMachineCost(4), 1);
    EXPECT_EQ(gm().selectedMachine, 3);

    // Asking for a video purchase gives nothing at this point: no present is placed and no
    // purchase is counted.
    grid().BuyMachine(5, BuyState::Ad, 0, true);
    EXPECT_TRUE(cell(2)->IsEmpty());
    EXPECT_EQ(PlayerPrefs_Saves::LoadMachineCost(5), 0);
}

TEST_F(GridTest, MergingTwoEqualMachines) {
    gm().highestMachine = 6;  // Machine_5 has been reached before: no reveal
    place(0, 4);
    place(1, 4);
    // A machine's weight doubles with its number: machine 4 weighs 8 and machine 5 weighs 16.
    // Merging two equal ones therefore leaves the total unchanged, which is checked after the
    // merge.
    const int64_t weight = grid().currentcost;
    dragCells(0, 1);
    // During the bump both cells are locked and both machines still recorded.
    EXPECT_TRUE(cell(0)->isLocked);
    EXPECT_TRUE(cell(1)->isLocked);
    EXPECT_EQ(machineOn(0), 4);
    // Long enough for the bump to end. Only then is the result recorded, the source cell cleared
    // in the grid and the store, and both locks released.
    Seconds(0.45);
    EXPECT_EQ(machineOn(1), 5);
    EXPECT_EQ(machineOn(0), 0);
    EXPECT_EQ(saved(0), 0);
    EXPECT_EQ(saved(1), 5);
    EXPECT_FALSE(cell(0)->isLocked);
    EXPECT_FALSE(cell(1)->isLocked);
    EXPECT_EQ(grid().currentcost, weight);
    EXPECT_EQ(PlayerPrefs_Quests::Load_Merge_Machines()[1], "1");

    // The experience arrives with its particle, not before.
    EXPECT_EQ(gm().playerExp, 0);
    EXPECT_EQ(game_->scene().FindWithTag("Particles_Manager")->GetComponent<Particles_Manager>()->ExpInFlight(), 1);
    Seconds(3);
    // Merging two of machine 4 pays 8, exactly what level 1 costs. If that raised the level, the 8
    // has been spent, so it is added back before comparing.
    EXPECT_EQ(gm().playerExp + (gm().playerLevel > 1 ? CalculationUtility::PlayerCostLevel(1) : 0), 8);
}

// The merge records the new highest machine at once, but the experience is held back until the
// dialog closes. Closing it twice checks that the payment is tied to the reveal and not to each
// call.
TEST_F(GridTest, ANewHighestMachineGoesThroughTheRevealAndPaysOnce) {
    place(0, 2);
    place(1, 2);
    dragCells(0, 1);
    Seconds(0.45);
    EXPECT_EQ(machineOn(1), 3);
    EXPECT_EQ(gm().highestMachine, 3);
    // The reveal plays and the new-machine dialog shows the machine; nothing is paid yet.
    Seconds(3);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::MachineUpgrade_Gui);
    EXPECT_EQ(ui().machineUpgrade_Gui.machineTitleText->text, gm().MachinesValues[2].name);
    EXPECT_TRUE(ui().machineUpgrade_Gui.background_Btn->gameObject()->activeSelf());
    EXPECT_EQ(gm().playerExp, 0);
    ui().machineUpgrade_Gui.background_Btn->Click();
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
    ui().CloseMachineUpgrade();  // a second close pays nothing more
    // Leaves time for the particles to land, so a second payment would show up in the sum.
    Seconds(6);
    // 2 x 2 experience, exactly once.
    EXPECT_DOUBLE_EQ(gm().playerExp + (gm().playerLevel > 1 ? CalculationUtility::PlayerCostLevel(1) : 0), 4);
}

// The steps build on each other: each drag starts from where the one before left the machines.
TEST_F(GridTest, ReleasesThatDoNotMerge) {
    place(0, 2);
    place(1, 3);
    dragCells(0, 1);  // another level: the two swap
    EXPECT_EQ(machineOn(1), 2);
    EXPECT_EQ(machineOn(0), 3);
    EXPECT_EQ(saved(0), 3);
    EXPECT_EQ(saved(1), 2);

    dragCells(1, 1);  // onto its own cell: stays
    EXPECT_EQ(machineOn(1), 2);

    // Both the recorded cell and the machine's position are checked, since a machine could keep
    // its cell and still be left hanging where it was let go.
    drag(screenOf(1), {540, 60});  // off the grid: glides back
    Seconds(1);
    EXPECT_EQ(machineOn(1), 2);
    const engine::Vec3 at = cell(1)->currentMachine->transform->position();
    EXPECT_NEAR(at.y, cell(1)->position.y + cell(1)->machineOffset.y, 1e-4);

    dragCells(1, 2);  // onto an empty cell: moves
    EXPECT_EQ(machineOn(2), 2);
    EXPECT_EQ(saved(1), 0);
    EXPECT_EQ(saved(2), 2);

    // Two of the last machine swap instead of merging.
    place(3, 51);
    // Index 50 is machine 51, placed on the cell that the move above has just emptied.
    grid().AddNewMachine("GridCell_1", 50, false, true);
    dragCells(3, 1);
    EXPECT_EQ(machineOn(1), 51);
    EXPECT_EQ(machineOn(3), 51);
    // A merge locks both cells while it runs, so an open cell shows that none was started.
    EXPECT_FALSE(cell(1)->isLocked);
}

TEST_F(GridTest, TrashRefundsAHundredthOfThePriceUpToACap) {
    grid().confirmTrash = false;  // the player's question switched off: every trash goes at once
    place(0, 1);
    const double gold = gm().gold;
    // With a first price of 200 the refund is 2 gold. It is computed from the price at zero
    // purchases, not from what was paid.
    const double refund = CalculationUtility::MachineCostLevel(1, 0) / 100.0;
    drag(screenOf(0), trashScreen());
    EXPECT_EQ(machineOn(0), 0);
    EXPECT_EQ(saved(0), 0);
    EXPECT_EQ(grid().currentcost, 0);
    EXPECT_DOUBLE_EQ(gm().gold, gold + refund);

    grid().AddNewMachine("GridCell_0", 29, false, true);
    // Makes sure that a hundredth of machine 30's price really exceeds the cap; otherwise the
    // check below would prove nothing about it.
    ASSERT_GT(CalculationUtility::MachineCostLevel(30, 0) / 100.0, 100000);
    const double before = gm().gold;
    drag(screenOf(0), trashScreen());
    EXPECT_DOUBLE_EQ(gm().gold, before + 100000);
}

// The question is asked from `highest - 2` upwards: with 10 as the highest, machine 8 asks and 7
// does not. With a highest of 3 or less every machine asks, because the limit falls to 1 or lower.
// Switched off, even the highest goes without a question.
TEST_F(GridTest, AMachineFromTheHighestMinusTwoUpAsksBeforeTheTrash) {
    const struct {
        bool on;
        int highest, machine;
        bool asks;
    } cases[] = {
        {true, 10, 7, false}, {true, 10, 8, true}, {true, 10, 10, true}, {true, 1, 1, true},
        {true, 3, 1, true},   {true, 4, 1, false}, {false, 10, 10, false},
    };
    for (const auto& c : cases) {
        grid().confirmTrash = c.on;
        gm().highestMachine = c.highest;
        EXPECT_EQ(grid().TrashNeedsConfirmation(c.machine), c.asks) << c.on << " " << c.highest << " " << c.machine;
    }
}

TEST_F(GridTest, AnAskedTrashWaitsOnItsCellForTheAnswer) {
    ASSERT_TRUE(grid().confirmTrash) << "on at first";
    TrashConfirm_Gui& d = ui().trashConfirm_Gui;
    place(0, 3);
    // With 4 as the highest, the question starts at machine 2, so machine 3 is asked about.
    gm().highestMachine = 4;
    const double gold = gm().gold;
    // The drop on the bin only opens the question. The machine goes back to its cell, and nothing
    // is saved or paid until the answer.
    drag(screenOf(0), trashScreen());
    Seconds(1);  // back on its cell
    EXPECT_EQ(machineOn(0), 3);
    EXPECT_EQ(saved(0), 3);
    EXPECT_EQ(gm().gold, gold);
    ASSERT_TRUE(d.thisPanel->activeSelf());
    EXPECT_EQ(d.title_Txt->text, "Trash this machine?");
    // Machine 3 costs 9600 at first, so the dialog has to name 96 gold.
    const double refund = CalculationUtility::MachineCostLevel(3, 0) / 100.0;
    EXPECT_EQ(d.body_Txt->text, gm().MachinesValues[2].name + " goes for good,\nfor " +
                                    CalculationUtility::FormatNumber(refund) + " gold back.");

    d.keep_Btn->Click();
    EXPECT_FALSE(d.thisPanel->activeSelf());
    EXPECT_EQ(machineOn(0), 3);

    drag(screenOf(0), trashScreen());
    ASSERT_TRUE(d.thisPanel->activeSelf());
    const unsigned long commits = game_->store().CommitCount();
    d.trash_Btn->Click();
    EXPECT_FALSE(d.thisPanel->activeSelf());
    EXPECT_EQ(machineOn(0), 0);
    EXPECT_EQ(saved(0), 0);
    EXPECT_DOUBLE_EQ(gm().gold, gold + refund);
    EXPECT_EQ(game_->store().CommitCount(), commits + 1) << "the cell and the refund: one commit";

    // An answer for a machine that has gone meanwhile changes nothing.
    place(1, 4);
    drag(screenOf(1), trashScreen());
    ASSERT_TRUE(d.thisPanel->activeSelf());
    // The dialog still refers to the machine on GridCell_1 when the machine changes cells, so the
    // answer must be checked against the grid as it is now.
    grid().PutMachineOnCell("GridCell_2", cell(1)->currentMachine, false);  // moved meanwhile
    const int64_t weight = grid().currentcost;
    d.trash_Btn->Click();
    // Exactly one of the two cells may hold the machine, so the sum is 4: 0 would mean it was
    // trashed, 8 that it was doubled.
    EXPECT_EQ(machineOn(2) + machineOn(1), 4);
    EXPECT_EQ(grid().currentcost, weight);
}

// Freed cells are served in a fixed order: the machine-for-ad present, the golden presents, then
// the gift. With two golden ones waiting, their count reads 2, 1, 0 over the first three cells,
// since the first present does not draw on it.
TEST_F(GridTest, WaitingPresentsDropOnFreedCellsInOrder) {
    grid().confirmTrash = false;  // the player's question switched off: every trash goes at once
    fill();
    grid().givePresent = true;
    grid().GivePresentGoldenGift(2);
    grid().GivePresentAdMachine(3);
    EXPECT_EQ(grid().goldenPresents, 2);
    EXPECT_TRUE(ui().game_Gui.goldenPresentsPanel->activeSelf());

    // Trashes the machine on a cell and returns the present that lands there within the same drag,
    // or null if none came.
    const auto freeAndLook = [&](int n) {
        drag(screenOf(n), trashScreen());
        return cell(n)->currentPresent;
    };
    CustomPresent* first = freeAndLook(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->present_level, 3);  // the machine-for-ad present first
    EXPECT_EQ(first->type, PresentType::GOLDEN_GIFT);
    ASSERT_TRUE(freeAndLook(1));
    EXPECT_EQ(grid().goldenPresents, 1);
    ASSERT_TRUE(freeAndLook(2));
    EXPECT_EQ(grid().goldenPresents, 0);
    EXPECT_FALSE(ui().game_Gui.goldenPresentsPanel->activeSelf());
    CustomPresent* gift = freeAndLook(3);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->type, PresentType::GIFT);
    // The flag stands for a single gift and is cleared once that gift has dropped.
    EXPECT_FALSE(grid().givePresent);
}

TEST_F(GridTest, PresentsOpenByThemselvesOrWhenTapped) {
    // The level passed in counts from 0, so this box holds machine 2 and the next one machine 3.
    grid().PutPresentOnCell("GridCell_0", 1, false, PresentType::NORMAL);
    grid().PutPresentOnCell("GridCell_1", 2, false, PresentType::NORMAL);
    EXPECT_TRUE(cell(0)->isLocked);  // dropping
    // A cell whose present is still dropping must not be offered as free, or a second item could
    // land on it.
    EXPECT_FALSE(grid().GetOpenCell() == "GridCell_0");
    Seconds(3);
    EXPECT_FALSE(cell(1)->isLocked);
    tap(screenOf(1));
    Seconds(0.5);
    EXPECT_EQ(machineOn(1), 3);
    EXPECT_FALSE(cell(1)->currentPresent);
    // About 3.5 seconds have passed, so the untouched present must still be closed; the tap opened
    // only its own cell.
    EXPECT_TRUE(cell(0)->currentPresent);
    Seconds(5.2);  // 8 s after it was placed
    EXPECT_EQ(machineOn(0), 2);
    EXPECT_EQ(saved(0), 2);
}

// The level is drawn at random and counts from 0, so many draws are made and 1 is added before
// comparing with machine numbers.
TEST_F(GridTest, GoldenPresentsNeverHoldMoreThanTheHighestMachine) {
    gm().highestMachine = 12;
    for (int i = 0; i < 200; ++i) EXPECT_LE(grid().GetGoldenPresentLevel() + 1, 12);
    gm().highestMachine = 6;
    for (int i = 0; i < 50; ++i) {
        const int v = grid().GetGoldenPresentLevel() + 1;
        EXPECT_GE(v, grid().currentPresentSetup->minSpawnLevel);
        // The upper bound is the smaller of the setup's own maximum and the highest machine less
        // the required distance, so a low highest machine narrows the range.
        EXPECT_LE(v, std::min(grid().currentPresentSetup->maxSpawnLevel, 6 - grid().currentPresentSetup->minSpawnLevelDistance));
    }
}

TEST_F(GridTest, ARestartBringsBackMachinesPresentsAndWaitingGoldenPresents) {
    place(0, 3);
    place(2, 7);
    grid().PutPresentOnCell("GridCell_3", 6, false, PresentType::GOLDEN_GIFT);
    // Takes the last of the four starting cells; with one still free, a golden present would drop
    // there instead of waiting.
    place(1, 1);
    grid().GivePresentGoldenGift(3);  // no free cell: all three wait
    // Quits and boots again, so everything checked below has to come from what was saved. Cell
    // pointers from before are not reused, as `cell` looks them up anew.
    game_->Quit();
    Boot();
    EXPECT_EQ(machineOn(0), 3);
    EXPECT_EQ(machineOn(1), 1);
    EXPECT_EQ(machineOn(2), 7);
    EXPECT_EQ(machineOn(3), 7);  // the unopened present stands as its machine
    EXPECT_EQ(grid().goldenPresents, 3);
    // The weights of machines 3, 1, 7 and 7, each 2^(number - 1): the former present weighs as
    // much as the machine it held, and the total is 133.
    EXPECT_EQ(grid().currentcost, 4 + 1 + 64 + 64);
}
