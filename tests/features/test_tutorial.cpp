// The tutorial on a whole scene: where each saved progress resumes, what it hides and switches
// off, that it is played by taps and a drag, that taps outside its hole do nothing, and that a save
// from before it counts as finished.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "features/TutorialManager.h"
#include "grid/CustomMachine.h"
#include "grid/GridCell.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

class TutorialTest : public GameFixture {
protected:
    TutorialTest() {
        settleDailyBonus_ = false;
        finishTutorial_ = false;
    }
    TutorialManager& tut() { return game_->tutorial(); }
    // Starts again with this saved progress (and, optionally, a machine of this level on GridCell_0).
    void RestartWith(int progress, int machineLevel = -1) {
        game_.reset();
        save_editing::EditSave(dir_.string(), clock_, [&](engine::WallClock&) {
            PlayerPrefs_Settings::SaveTutorialProgress(progress);
        });
        if (machineLevel >= 0) {
            Boot();
            grid().AddNewMachine("GridCell_0", machineLevel, false, true);
            Stores::Flush();
            game_.reset();
            save_editing::EditSave(dir_.string(), clock_, [&](engine::WallClock&) {
                PlayerPrefs_Settings::SaveTutorialProgress(progress);
            });
        }
        Boot();
    }
    engine::Vec2 Center(const std::string& widget) {
        const engine::Rect r = engine::CanvasRect(*game_->widgets().Find(widget));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    engine::Vec2 CellOnScreen(int n) {
        return game_->WorldToScreen(GridController::grid.at("GridCell_" + std::to_string(n))->sceneObject->transform().position());
    }
    void Tap(engine::Vec2 at) {
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        game_->Pointer({engine::PointerEvent::Down, 0, from});
        Steps(1);
        for (int i = 1; i <= 10; ++i) {
            game_->Pointer({engine::PointerEvent::Drag, 0, from + (to - from) * (i / 10.0f)});
            Steps(1);
        }
        game_->Pointer({engine::PointerEvent::Up, 0, to});
        Steps(1);
    }
    bool Active(const std::string& widget) { return game_->widgets().Find(widget)->activeSelf(); }
    bool CareerOn() { return ui().main_Gui.career_Btn->interactable; }
    bool QuickBuyOn() { return ui().main_Gui.buyMachine_Btn->interactable; }
    // Only the first two cells take input: the other cells are on the "Default" layer.
    bool TwoSlotMode() {
        return GridController::grid.at("GridCell_2")->sceneObject->layer == engine::Layers::NameToLayer("Default");
    }
    // The hole ends over the target, 20 units wider than it.
    void ExpectHoleOver(const std::string& target) {
        Seconds(1.1);
        const engine::Vec2 hole = Center("TutorialManager.holeTransform");
        const engine::Vec2 at = Center(target);
        EXPECT_NEAR(hole.x, at.x, 1) << target;
        EXPECT_NEAR(hole.y, at.y, 1) << target;
        const float w = game_->widgets().Find(target)->GetComponent<engine::RectTransform>()->sizeDelta.x;
        EXPECT_NEAR(engine::CanvasRect(*game_->widgets().Find("TutorialManager.holeTransform")).w, w + 20, 1);
    }
};

TEST_F(TutorialTest, AFirstRunIsPlayedByTapsAndADragAndTheBonusesArriveRightAfter) {
    // Step 0: the overlay over the quick-buy button, both sets hidden, the career button off.
    EXPECT_TRUE(tut().isTutorial);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 0);
    EXPECT_TRUE(tut().holeShown());
    EXPECT_TRUE(Active("Tutorial_Gui.quickBuyArrow"));
    EXPECT_FALSE(Active("Main_Gui.shop_Btn"));
    EXPECT_FALSE(Active("Consumables_Gui.gems_Btn"));
    EXPECT_FALSE(CareerOn());
    EXPECT_TRUE(QuickBuyOn());
    EXPECT_TRUE(TwoSlotMode());
    ExpectHoleOver("TutorialManager.quickBuyRectTrans");
    // No golden present, no daily gems while it runs.
    EXPECT_EQ(grid().goldenPresents, 0);
    const int gemsBefore = gm().gems;
    for (const auto& [id, cell] : GridController::grid) EXPECT_FALSE(cell->HasPresent()) << id;

    // A tap outside the hole (on the empty field, on the career pill) does nothing.
    Tap({540, 900});
    Tap(Center("Main_Gui.career_Btn"));
    EXPECT_EQ(tut().step(), 1);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);

    // Quick buy: a machine on GridCell_0, the present on GridCell_1, the quick-buy button off.
    Tap(Center("Main_Gui.buyMachine_Btn"));
    EXPECT_EQ(tut().step(), 2);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 2);
    EXPECT_FALSE(QuickBuyOn());
    EXPECT_FALSE(Active("Tutorial_Gui.quickBuyArrow"));
    EXPECT_TRUE(Active("TutorialManager.unlockPresentArrow"));
    ExpectHoleOver("TutorialManager.presentRectTrans");
    ASSERT_TRUE(GridController::grid.at("GridCell_1")->HasPresent());
    EXPECT_NEAR(Center("TutorialManager.presentRectTrans").x, CellOnScreen(1).x, 2);
    EXPECT_NEAR(Center("TutorialManager.presentRectTrans").y, CellOnScreen(1).y, 2);

    // The present opened into a Machine_1.
    Tap(CellOnScreen(1));
    Seconds(1);
    EXPECT_EQ(tut().step(), 3);
    ASSERT_TRUE(grid().GetMachineOnCell("GridCell_1"));
    ExpectHoleOver("TutorialManager.mergeRectTrans");
    EXPECT_TRUE(TwoSlotMode());
    const engine::Vec2 between = (CellOnScreen(0) + CellOnScreen(1)) * 0.5f;
    EXPECT_NEAR(Center("TutorialManager.mergeRectTrans").x, between.x, 2);
    EXPECT_NEAR(Center("TutorialManager.mergeRectTrans").y, between.y, 2);

    // The merge: the overlay hides while the reveal runs; its close starts the shop step.
    Drag(CellOnScreen(0), CellOnScreen(1));
    Seconds(0.5);
    EXPECT_FALSE(tut().holeShown());
    Seconds(3);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::MachineUpgrade_Gui);
    Tap(Center("MachineUpgrade_Gui.background_Btn"));
    Seconds(0.5);
    EXPECT_EQ(tut().step(), 4);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 3);
    EXPECT_TRUE(tut().holeShown());
    EXPECT_FALSE(TwoSlotMode());
    EXPECT_TRUE(Active("Main_Gui.shop_Btn"));
    EXPECT_FALSE(Active("Consumables_Gui.gems_Btn"));
    ExpectHoleOver("TutorialManager.shopRectTrans");
    EXPECT_EQ(grid().goldenPresents, 0);
    EXPECT_EQ(gm().gems, gemsBefore);

    // The shop opens (overlay hidden, buttons on) and closes: the tutorial completes.
    Tap(Center("Main_Gui.shop_Btn"));
    Seconds(1);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 4);
    EXPECT_FALSE(tut().holeShown());
    EXPECT_TRUE(CareerOn());
    EXPECT_TRUE(QuickBuyOn());
    EXPECT_EQ(gm().gems, gemsBefore);
    ui().CloseShop();
    EXPECT_FALSE(tut().isTutorial);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 6);
    EXPECT_TRUE(Active("Consumables_Gui.gems_Btn"));
    EXPECT_GT(gm().gems, gemsBefore);  // the daily gems and golden presents, right after
    Seconds(1);
    int presents = grid().goldenPresents;
    for (const auto& [id, cell] : GridController::grid) presents += cell->HasPresent() ? 1 : 0;
    EXPECT_GT(presents, 0);
}

TEST_F(TutorialTest, TapsOutsideTheHoleHitTheOverlayAndTapsInsideReachTheWidgetOrTheGrid) {
    // Each step's hole, once it has grown to its size: its centre lets the tap through (to the
    // widget under it, or to the play area: nothing of the interface), a point just outside it and
    // far corners hit the overlay's dark sides.
    const auto overlayHit = [&](engine::Vec2 at) {
        engine::GameObject* hit = game_->scene().eventSystem().Raycast(at);
        return hit && hit->name.rfind("TutorialManager.hole", 0) == 0;
    };
    const struct {
        int saved;
        const char* target;
        const char* under;  // the widget a tap in the hole reaches; nullptr: the grid
    } cases[] = {
        {0, "TutorialManager.quickBuyRectTrans", "Main_Gui.buyMachine_Btn"},
        {2, "TutorialManager.mergeRectTrans", nullptr},
        {3, "TutorialManager.shopRectTrans", "Main_Gui.shop_Btn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        RestartWith(c.saved);
        Seconds(1.1);
        const engine::Rect r = engine::CanvasRect(*game_->widgets().Find("TutorialManager.holeTransform"));
        const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        engine::GameObject* inHole = game_->scene().eventSystem().Raycast(centre);
        if (c.under) {
            ASSERT_TRUE(inHole);
            EXPECT_TRUE(inHole == game_->widgets().Find(c.under) || inHole->transform().parent()->gameObject() ==
                                                                      game_->widgets().Find(c.under))
                << inHole->name;
        } else {
            EXPECT_FALSE(inHole) << inHole->name;
        }
        for (engine::Vec2 out : {engine::Vec2{r.x - 5, centre.y}, engine::Vec2{r.x + r.w + 5, centre.y},
                                 engine::Vec2{centre.x, r.y - 5}, engine::Vec2{centre.x, r.y + r.h + 5},
                                 engine::Vec2{2, 2}, engine::Vec2{1078, 1918}, engine::Vec2{540, 1300}})
            EXPECT_TRUE(overlayHit(out)) << out.x << "," << out.y;
    }
    // With the tutorial over nothing of it is hit.
    RestartWith(6);
    EXPECT_FALSE(overlayHit({540, 1300}));
}

TEST_F(TutorialTest, EachSavedProgressResumesWhereThePartSays) {
    const struct {
        int saved;
        bool isTutorial, hole, midShown, completeShown, career, quickBuy, twoSlots;
        int step;
        const char* holeOver;  // nullptr: no hole
    } cases[] = {
        {6, false, false, true, true, true, true, false, 6, nullptr},
        {3, true, true, true, false, false, false, false, 4, "TutorialManager.shopRectTrans"},
        {4, true, false, true, false, true, true, false, 5, nullptr},
        {5, false, false, true, true, true, true, false, 6, nullptr},
        {2, true, true, false, false, false, false, true, 3, "TutorialManager.mergeRectTrans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved));
        RestartWith(c.saved);
        EXPECT_EQ(tut().isTutorial, c.isTutorial);
        EXPECT_EQ(tut().holeShown(), c.hole);
        EXPECT_EQ(Active("Main_Gui.shop_Btn"), c.midShown);
        EXPECT_EQ(Active("Consumables_Gui.gems_Btn"), c.completeShown);
        EXPECT_EQ(CareerOn(), c.career);
        EXPECT_EQ(QuickBuyOn(), c.quickBuy);
        EXPECT_EQ(TwoSlotMode(), c.twoSlots);
        EXPECT_EQ(tut().step(), c.step);
        if (c.holeOver) ExpectHoleOver(c.holeOver);
        if (c.saved == 4) {
            // The next call completes the tutorial.
            tut().NextStep();
            EXPECT_FALSE(tut().isTutorial);
            EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 6);
        }
        if (c.saved == 5) {
            EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 6);
        }
    }
}

TEST_F(TutorialTest, AfterCompletionQuickBuyAndTheShopCallNextStepHarmlessly) {
    game_.reset();
    SettleDailyBonus();  // saves 6 as well
    Boot();
    Tap(Center("Main_Gui.buyMachine_Btn"));
    Tap(Center("Main_Gui.shop_Btn"));
    Seconds(1);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Shop_Gui);
    ui().CloseShop();
    EXPECT_FALSE(tut().isTutorial);
    EXPECT_FALSE(tut().holeShown());
    EXPECT_TRUE(CareerOn());
    EXPECT_TRUE(QuickBuyOn());
    EXPECT_EQ(tut().step(), 6);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 6);
    int machines = 0;  // the purchase went through
    for (const auto& [id, cell] : GridController::grid) machines += cell->currentMachine ? 1 : 0;
    EXPECT_EQ(machines, 1);
}

TEST_F(TutorialTest, ASaveFromBeforeTheTutorialCountsAsFinished) {
    const struct {
        int machineLevel;  // 0-based, on GridCell_0
        bool finished;
    } cases[] = {{0, false}, {1, true}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Machine_" + std::to_string(c.machineLevel + 1));
        RestartWith(2, c.machineLevel);
        EXPECT_EQ(tut().isTutorial, !c.finished);
        EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), c.finished ? 6 : 2);
    }
    // A player level above 1, with no machine.
    game_.reset();
    save_editing::EditSave(dir_.string(), clock_, [](engine::WallClock&) {
        PlayerPrefs_Settings::SaveTutorialProgress(0);
        PlayerPrefs_Saves::SavePlayerLevel(2);
    });
    Boot();
    EXPECT_FALSE(tut().isTutorial);
    EXPECT_EQ(PlayerPrefs_Settings::LoadTutorialProgress(), 6);
}

TEST_F(TutorialTest, TheTutorialsOwnStepsHoldTheOfflineEarningsBack) {
    // A Machine_1 save, left ten hours before, at the shop steps: no dialog; past them: paid.
    grid().AddNewMachine("GridCell_0", 0, false, true);
    for (int progress : {3, 4, 5}) {
        SCOPED_TRACE("progress " + std::to_string(progress));
        game_.reset();
        save_editing::EditSave(dir_.string(), clock_, [&](engine::WallClock& c) {
            PlayerPrefs_Saves::SaveQuitTime(c.Now() - int64_t{10} * 3600 * 1000000);
            PlayerPrefs_Settings::SaveTutorialProgress(progress);
        });
        Boot();
        Seconds(0.3);
        EXPECT_EQ(ui().whichGuiIsOpen == WhichGuiIsOpen::OfflineEarnings_Gui, progress > 4);
    }
}

}  // namespace
