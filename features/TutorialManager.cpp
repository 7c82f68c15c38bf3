/*
 * Leads the player through a fixed sequence of steps, each pointing at its target with an arrow or
 * a hole that shrinks onto it, while buttons and groups of objects stay locked. StartTutorial
 * comes first: it loads the saved progress, applies the locks and runs the step it finds. After
 * that, each NextStep call runs the step held in step_, which saves the progress, clears the
 * previous step's pointers, sets up its own and counts step_ up. The saved number is where a
 * restart resumes, so it can differ from step_.
 */
#include "features/TutorialManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "grid/CustomMachine.h"
#include "grid/CustomPresent.h"
#include "grid/GridCell.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"

void UnlockTutorialData::Unlock() {
    for (engine::GameObject* go : unlockGOs)
        if (go) go->SetActive(true);
}

void UnlockTutorialData::Lock() {
    for (engine::GameObject* go : unlockGOs)
        if (go) go->SetActive(false);
}

namespace {

// A save made before the tutorial existed (its progress stayed at the first run's 0): a machine
// above level 1 on the grid, or a player level above 1. A tutorial killed between its merge and the
// reveal's close counts so as well: nothing is left to merge.
bool PlayedBeforeTutorial() {
    if (PlayerPrefs_Saves::LoadPlayerLevel() > 1) return true;
    // Cells without a machine are skipped, and machine_level counts from 0, so a value above 0
    // means level 2 or higher.
    for (const auto& [id, cell] : GridController::grid)
        if (cell->currentMachine && cell->currentMachine->machine_level > 0) return true;
    return false;
}

}  // namespace

void TutorialManager::StartTutorial() {
    step_ = PlayerPrefs_Settings::LoadTutorialProgress();
    // Only before the merge is done: from the shop steps on, the tutorial's own Machine_2 stands there.
    if (step_ <= 2 && PlayedBeforeTutorial()) {
        step_ = maxSteps;
        SaveTutorialProgress(maxSteps);
    }
    // Keeps a saved number outside the known range from reaching the switch: a negative one starts
    // from the beginning, one that is too large counts as finished.
    if (step_ < 0) step_ = 0;
    if (step_ > maxSteps) step_ = maxSteps;
    // NextStep reads this as the sign of its first call after a start, and only then sets the
    // grid's tutorial layer.
    isTutorial = false;
    // The arrows bob for as long as the scene lives; they show only when their step shows them.
    if (engine::Scene* scene = gameObject()->scene()) {
        for (engine::GameObject* arrow :
             {tutorial_Gui.quickBuyArrow, tutorial_Gui.openShopArrow, unlockPresentArrow, mergeArrow}) {
            auto* rt = arrow ? arrow->GetComponent<engine::RectTransform>() : nullptr;
            if (!rt) continue;
            // The y found here is one end of the movement and arrowBob below it the other; the
            // endless yoyo runs between them.
            scene->tweens()
                .Float(rt, [rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; },
                       rt->anchoredPosition.y - arrowBob, arrowBobSeconds)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
    LockEverything();
    NextStep();
}

// Locks only what the resumed step has not yet opened: up to step 2 both groups, at steps 3 and 4
// just the last one, which Completed opens.
void TutorialManager::LockEverything() {
    if (step_ <= 2) {
        unlockTutorialMid.Lock();
        unlockTutorialComplete.Lock();
    } else if (step_ <= 4) {
        unlockTutorialComplete.Lock();
    }
}

void TutorialManager::NextStep() {
    if (step_ >= maxSteps) {
        LiftRestrictions();
        return;
    }
    // Step 5 only finishes the tutorial, and step 4 has already closed the hole.
    if (step_ != 5) EnableHole(true);
    if (!isTutorial && step_ <= 2 && gridController) gridController->SetTutorialModeLayer(true);
    isTutorial = true;
    // Must come before NextStepLogic, since step 4 and Completed turn both buttons back on there;
    // in the other order they would end up disabled. Quick buy stays usable at step 0, where it is
    // the thing to press.
    SetButtons(false, !(step_ >= 1 && step_ <= 4));
    NextStepLogic();
}

void TutorialManager::NextStepLogic() {
    switch (step_) {
        case 0:
            SaveTutorialProgress(0);
            StartStep_QuickBuy();
            break;
        case 1:
            // Saved as 2 rather than 1, so that a restart goes on with the merge and does not put
            // down a second present.
            SaveTutorialProgress(2);
            StopStep_QuickBuy();
            StartStep_PresentArrow();
            break;
        case 2:
            SaveTutorialProgress(2);
            StopStep_PresentArrow();
            StartStep_MergeArrow();
            break;
        case 3:
            SaveTutorialProgress(3);
            StopStep_MergeArrow();
            StartStep_ShopArrow();
            break;
        case 4:
            SaveTutorialProgress(4);
            StopStep_ShopArrow();
            break;
        case 5:
            SaveTutorialProgress(5);
            Completed();
            break;
        default: break;
    }
    // From here step_ names the step that the next NextStep call will run, one ahead of the one
    // now on screen.
    ++step_;
}

void TutorialManager::StartStep_QuickBuy() {
    if (quickBuyRectTrans) HoleAnimation(*quickBuyRectTrans);
    ShowArrow(tutorial_Gui.quickBuyArrow, true);
}

void TutorialManager::StopStep_QuickBuy() { ShowArrow(tutorial_Gui.quickBuyArrow, false); }

void TutorialManager::StartStep_PresentArrow() {
    if (presentRectTrans) HoleAnimation(*presentRectTrans);
    ShowArrow(unlockPresentArrow, true);
    if (gridController) {
        gridController->GetPresentSetup();
        gridController->PutPresentOnCell("GridCell_1", 0, false, PresentType::GIFT);
        Stores::Flush();  // the present is kept with the slots: a restart finds it there
    }
}

void TutorialManager::StopStep_PresentArrow() { ShowArrow(unlockPresentArrow, false); }

void TutorialManager::StartStep_MergeArrow() {
    if (mergeRectTrans) HoleAnimation(*mergeRectTrans);
    ShowArrow(mergeArrow, true);
}

void TutorialManager::StopStep_MergeArrow() {
    ShowArrow(mergeArrow, false);
    // Ends the layer mode that NextStep switched on for steps 0 to 2.
    if (gridController) gridController->SetTutorialModeLayer(false);
}

void TutorialManager::StartStep_ShopArrow() {
    if (shopRectTrans) HoleAnimation(*shopRectTrans);
    ShowArrow(tutorial_Gui.openShopArrow, true);
    unlockTutorialMid.Unlock();
}

void TutorialManager::StopStep_ShopArrow() {
    EnableHole(false);
    ShowArrow(tutorial_Gui.openShopArrow, false);
    SetButtons(true, true);
}

void TutorialManager::Completed() {
    isTutorial = false;
    // Replaces the 5 saved just before, so a later start goes straight to the finished branch of
    // NextStep and does not come through here again.
    SaveTutorialProgress(maxSteps);
    unlockTutorialComplete.Unlock();
    LiftRestrictions();
    if (applyStandingBonuses) applyStandingBonuses();
}

void TutorialManager::LiftRestrictions() {
    EnableHole(false);
    SetButtons(true, true);
}

void TutorialManager::SetButtons(bool career, bool quickBuy) {
    if (careerButton) careerButton->interactable = career;
    if (quickBuyButton) quickBuyButton->interactable = quickBuy;
}

void TutorialManager::ShowArrow(engine::GameObject* arrow, bool on) {
    if (arrow) arrow->SetActive(on);
}

// Switches the hole's parent, so everything under that parent shows or hides with it; holeShown
// reads the same object's own flag.
void TutorialManager::EnableHole(bool enable) {
    if (!holeTransform) return;
    engine::Transform* parent = holeTransform->gameObject()->transform().parent();
    if (parent) parent->gameObject()->SetActive(enable);
}

bool TutorialManager::holeShown() const {
    if (!holeTransform) return false;
    engine::Transform* parent = holeTransform->gameObject()->transform().parent();
    return parent && parent->gameObject()->activeSelf();
}

void TutorialManager::HoleAnimation(engine::RectTransform& target) {
    if (!holeTransform) return;
    engine::Transform& hole = holeTransform->gameObject()->transform();
    // The position is copied as it is, so the hole and the target need matching anchors to
    // coincide.
    holeTransform->anchoredPosition = target.anchoredPosition;
    hole.SetLocalScale({15, 15, 1});
    // Only the width counts and the scale is the same both ways: a target 180 wide gives (180 +
    // 20) / 100 = 2, and the hole shrinks from 15 to 2 in one second.
    const float s = (target.sizeDelta.x + 20) / 100;
    if (engine::Scene* scene = gameObject()->scene()) {
        // A shrink from the step before may still be running; left alive, it would write the same
        // scale as the new one.
        scene->tweens().KillTarget(&hole);
        scene->tweens().Scale(hole, {s, s, 1}, 1.0f);
    }
}

// Flushed at once, so an app closed in the middle of a step resumes from the number just saved.
void TutorialManager::SaveTutorialProgress(int step) {
    PlayerPrefs_Settings::SaveTutorialProgress(step);
    Stores::Flush();
}
