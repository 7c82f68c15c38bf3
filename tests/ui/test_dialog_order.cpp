// Dialogs one at a time: the rate dialog never opens under another dialog's dim. Asked while a
// reveal, a level-up or a reward dialog shows, it waits until all of them are closed.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

class DialogOrderTest : public GameFixture {
protected:
    GridCell* cell(int n) { return GridController::grid.at("GridCell_" + std::to_string(n)); }
    engine::Vec2 screenOf(int n) { return game_->WorldToScreen(cell(n)->position + cell(n)->machineOffset); }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        game_->Pointer({engine::PointerEvent::Down, 0, from});
        Steps(1);
        for (int i = 1; i <= 4; ++i) {
            game_->Pointer({engine::PointerEvent::Drag, 0, from + (to - from) * (i / 4.0f)});
            Steps(1);
        }
        game_->Pointer({engine::PointerEvent::Up, 0, to});
        Steps(1);
    }
    void tap(const engine::GameObject& w) {
        const engine::Vec2 at = engine::CanvasRect(w).center();
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    bool rateShown() { return ui().rate_Gui.thisPanel->activeInHierarchy(); }
    bool anotherDialogShown() {
        return ui().machineUpgrade_Gui.thisPanel->activeInHierarchy() ||
               ui().levelUp_Gui.thisPanel->activeInHierarchy() ||
               ui().reward_Gui.thisPanel->activeInHierarchy();
    }
};

}  // namespace

TEST_F(DialogOrderTest, TheRateDialogOfTheFirstMachineAtItsLevelWaitsForTheRevealToClose) {
    const int at = ui().game_Gui.rateHighestMachine;
    ASSERT_GE(at, 2);
    ASSERT_TRUE(PlayerPrefs_Settings::LoadShowRatePopUp());
    // Two machines one below the rate level, merged by the player's drag: the reveal of the first
    // machine at the rate level opens at the moment the rate dialog would come.
    grid().AddNewMachine("GridCell_0", at - 2, false, true);
    grid().AddNewMachine("GridCell_1", at - 2, false, true);
    drag(screenOf(0), screenOf(1));
    int steps = 0;
    while (!ui().machineUpgrade_Gui.thisPanel->activeInHierarchy() && steps++ < 120) Steps(1);
    ASSERT_TRUE(ui().machineUpgrade_Gui.thisPanel->activeInHierarchy());
    ASSERT_EQ(gm().highestMachine, at);
    EXPECT_TRUE(ui().RateWaiting());
    // All through the reveal it stays away, and its flag is not spent yet.
    engine::GameObject* closer = ui().machineUpgrade_Gui.background_Btn->gameObject();
    for (steps = 0; !closer->activeSelf() && steps < 600; ++steps) {
        Steps(1);
        ASSERT_FALSE(rateShown()) << "step " << steps;
    }
    ASSERT_TRUE(closer->activeSelf());
    EXPECT_TRUE(PlayerPrefs_Settings::LoadShowRatePopUp());
    tap(*closer);
    // The reveal's experience flies to the bar and may open the level-up dialog, which is closed
    // as soon as it can be; the rate dialog shows only once nothing else is open.
    for (steps = 0; !rateShown() && steps < 1200; ++steps) {
        if (ui().levelUp_Gui.thisPanel->activeInHierarchy() && ui().levelUp_Gui.background_Btn->interactable)
            tap(*ui().levelUp_Gui.background_Btn->gameObject());
        Steps(1);
        if (rateShown()) {
            EXPECT_FALSE(anotherDialogShown());
        }
    }
    ASSERT_TRUE(rateShown());
    EXPECT_FALSE(anotherDialogShown());
    EXPECT_FALSE(ui().RateWaiting());
    EXPECT_FALSE(PlayerPrefs_Settings::LoadShowRatePopUp());
}

TEST_F(DialogOrderTest, TheRateDialogShowsAtOnceWithNoDialogOpenAndAfterTheOneThatIsOpen) {
    const int at = ui().game_Gui.rateHighestMachine;
    enum class Open { Nothing, Reward, LevelUp };
    for (Open open : {Open::Nothing, Open::Reward, Open::LevelUp}) {
        SCOPED_TRACE(static_cast<int>(open));
        PlayerPrefs_Settings::SaveCanShowRatePopUp(true);
        ui().CloseRate();
        if (open == Open::Reward) ui().OpenRewardGui(RewardGuiType::Gems, "+20");
        if (open == Open::LevelUp) ui().OpenLevelUp(5);
        ui().OpenRate(at);
        Steps(1);
        EXPECT_EQ(rateShown(), open == Open::Nothing);
        if (open == Open::Nothing) continue;
        Seconds(2);
        EXPECT_FALSE(rateShown());
        if (open == Open::Reward) ui().CloseRewardGui();
        if (open == Open::LevelUp) ui().CloseLevelUp();
        Steps(1);
        EXPECT_TRUE(rateShown());
        EXPECT_FALSE(PlayerPrefs_Settings::LoadShowRatePopUp());
        // Once shown it never comes again.
        ui().CloseRate();
        ui().OpenRate(at + 1);
        Steps(1);
        EXPECT_FALSE(rateShown());
    }
}
