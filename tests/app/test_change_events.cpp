// The changes the game publishes, heard as a later listener (quests, analytics, the tutorial) will
// hear them: after the scene's own listeners, in the order the changes happen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "economy/EconomyEvents.h"
#include "grid/GridEvents.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

// Boots the game, then subscribes one handler per published event, each turning its event into a
// line of text in a shared log. The handlers go in after the fixture's own start-up, so they run
// behind listeners the scene already has. The test plays through real clicks, pointer events and
// grid calls, and at the end compares the whole log with the expected order.
class ChangeEventsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
        engine::Events& on = game_->scene().events();
        on.Subscribe<MachineBought>(this, [this](const MachineBought& e) {
            log.push_back("bought " + std::to_string(e.machineNumber) + " for " + std::to_string(int(e.price)));
        });
        on.Subscribe<RevealStarted>(this, [this](const RevealStarted&) { log.push_back("reveal"); });
        on.Subscribe<HighestMachineChanged>(this, [this](const HighestMachineChanged& e) {
            log.push_back("highest " + std::to_string(e.highestMachine));
        });
        on.Subscribe<MachinesMerged>(this, [this](const MachinesMerged& e) {
            log.push_back("merged " + std::to_string(e.machineNumber) + " on " + std::to_string(e.cell));
        });
        on.Subscribe<RevealShown>(this, [this](const RevealShown& e) {
            log.push_back("shown " + std::to_string(e.machineNumber) + (e.hasUnlock ? " with unlock" : ""));
        });
        on.Subscribe<PresentOpened>(this, [this](const PresentOpened& e) {
            log.push_back("present " + std::to_string(e.machineNumber) + " on " + std::to_string(e.cell));
        });
        // By the time a level-up reaches a later listener, its dialog is open and the grid has grown.
        on.Subscribe<LeveledUp>(this, [this](const LeveledUp& e) {
            // The slots and the dialog are read from the live game, not from the event, so the
            // line shows what has already happened when the event arrives.
            log.push_back("level " + std::to_string(e.level) + ", " + std::to_string(grid().parkingSlots) +
                          " slots" + (ui().levelUp_Gui.thisPanel->activeSelf() ? ", dialog open" : ""));
        });
    }
    void TearDown() override {
        // The handlers capture this, so they are dropped before the base teardown can publish
        // anything into them.
        game_->scene().events().Disconnect(this);
        GameFixture::TearDown();
    }
    engine::Vec2 screenOf(int n) {
        GridCell* c = GridController::grid.at("GridCell_" + std::to_string(n));
        return game_->WorldToScreen(c->position + c->machineOffset);
    }
    // A step after each event lets the game handle press, move and release separately.
    void drag(int from, int to) {
        game_->Pointer({engine::PointerEvent::Down, 0, screenOf(from)});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Drag, 0, screenOf(to)});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, screenOf(to)});
        Steps(1);
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ChangeEventsTest, PurchasesAMergeItsRevealAPresentAndALevelUpInTheirOrder) {
    ui().main_Gui.buyMachine_Btn->Click();
    ui().main_Gui.buyMachine_Btn->Click();
    // The purchases filled cells 0 and 1; the second cost 214, not 200, because the first raised
    // the price.
    drag(1, 0);
    Seconds(3);  // the bump, then the reveal to its dialog
    ui().machineUpgrade_Gui.background_Btn->Click();
    // The 2 counts from zero, so the present holds machine 3, as "highest 3" and "present 3 on 3"
    // show.
    grid().PutPresentOnCell("GridCell_3", 2, false, PresentType::NORMAL);
    grid().OpenPresent("GridCell_3", true);
    Seconds(0.5);
    gm().IncreaseExp(8);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "bought 1 for 200", "bought 1 for 214", "reveal", "highest 2", "merged 2 on 0", "shown 2",
                       "highest 3", "present 3 on 3", "level 2, 5 slots, dialog open"}));
}
