// The player's hand on the grid: pick up, drag, and what a release does.
#include <algorithm>
#include <vector>

#include "content/Tags.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Camera.h"
#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "grid/GridController.h"
#include "grid/GridEvents.h"
#include "grid/MergeAnimation.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"

namespace {
// The wandering gift floats above the cells: a press or a tap where it is belongs to it, whatever
// lies beneath.
bool HitsExtraGift(engine::Physics2D* physics, const engine::Camera* camera, engine::Vec2 screen,
                   engine::LayerMask mask) {
    if (!physics || !camera) return false;
    static std::vector<engine::Collider2D*> hits;
    const engine::Vec3 world = camera->ScreenToWorld(screen);
    physics->OverlapPointAll({world.x, world.y}, mask, hits);
    // Checks every collider under the point, since the gift can lie over a cell and a single hit
    // might report the cell instead.
    return std::any_of(hits.begin(), hits.end(),
                       [](const engine::Collider2D* c) { return c->gameObject()->tag == tag::ExtraGift; });
}
}  // namespace

// A press chooses what the later calls act on: the machine on the pressed cell becomes
// currentSelectedMachine, which OnDrag moves and OnPointerUp drops. Presents start opening and
// trucks get their boost on the press itself.
void GridController::OnPointerDown(engine::Vec2 screen) {
    if (HitsExtraGift(physics, camera, screen, parkingSlotAndTruckMask)) return;
    engine::Collider2D* hit = PointerTest(screen, parkingSlotAndTruckMask);
    if (!hit) return;
    engine::GameObject* obj = hit->gameObject();
    if (obj->tag == tag::ParkingSlot) {
        GridCell* c = Cell(obj->name);
        // Both cells of a running merge stay locked until CompleteMergeAnimation, so a machine
        // about to be destroyed can't be picked up.
        if (!c || c->isLocked) return;
        if (c->currentPresent) {
            OpenPresent(c->id, true);
            return;
        }
        // The cell keeps its machine while it is carried, and lastCellID still names that cell, so
        // a failed drop can put it back. An empty cell sets the selection to null, and OnDrag then
        // does nothing.
        currentSelectedMachine = c->currentMachine;
        if (CustomMachine* m = currentSelectedMachine) {
            const size_t level = static_cast<size_t>(m->machine_level);
            // machine_level counts from 0 and indexes the list directly; the bounds check keeps a
            // level without a picture from reading past the end.
            c->SetDisabledSprite(level < disabledSprites.size() ? disabledSprites[level] : std::string());
            m->EnableSpriteMode(true);
        }
    } else if (obj->tag == tag::Truck) {
        if (truckController) truckController->InstantSpeedBoost(obj->name);
    }
}

void GridController::OnDrag(engine::Vec2 screen) {
    CustomMachine* m = currentSelectedMachine;
    if (!m || !camera) return;
    const engine::Vec3 world = camera->ScreenToWorld(screen);
    // Only x and y follow the pointer; z is kept so that dragging doesn't change the machine's
    // depth.
    m->transform->SetPosition({world.x, world.y, m->transform->position().z});
    EnableSelectedSprites();
}

// Tries the trash, then a merge, then a swap or move, and at last a return to the home cell. Each
// way out leaves currentSelectedMachine null; otherwise the next OnDrag would move a machine that
// was already dropped.
void GridController::OnPointerUp(engine::Vec2 screen) {
    engine::Collider2D* hit = PointerTest(screen, parkingSlotMask);
    CustomMachine* m = currentSelectedMachine;
    if (!m) {
        // A tap on the wandering extra gift opens its dialog.
        if (HitsExtraGift(physics, camera, screen, parkingSlotMask)) scene().events().Publish(ExtraGiftTapped{});
        EnableSelectedSprites();
        return;
    }
    // A copy, because PutMachineOnCell overwrites lastCellID.
    const std::string home = m->lastCellID.value_or(std::string());
    engine::GameObject* obj = hit ? hit->gameObject() : nullptr;
    // A move, a swap (both cells) or a trash (the cell, the refund, a present taking its place) is
    // one commit.
    Stores::Action action;

    if (obj && obj->tag == tag::Trash) {
        GridCell* c = Cell(home);
        const int k = m->GetIntID();
        if (c && TrashNeedsConfirmation(k)) {
            // Nothing goes yet: the machine waits on its cell for the player's answer.
            PutMachineOnCell(home, m, true);
            currentSelectedMachine = nullptr;
            EnableSelectedSprites();
            // Worked out the same way as in TrashMachine, so the question shows the amount that
            // trashing would pay at this moment.
            const double refund =
                CalculationUtility::TrashRefund(k, PlayerPrefs_Saves::LoadMachineCost(k), trashRefundCap);
            scene().events().Publish(TrashConfirmationAsked{c->GetIntID(), k, refund});
            return;
        }
        TrashMachine(c, m);
        return;
    }

    GridCell* t = obj && obj->tag == tag::ParkingSlot ? Cell(obj->name) : nullptr;
    // A locked cell or one holding a present is no target: the machine falls through to the glide
    // home at the end.
    if (t && !t->isLocked && !t->currentPresent) {
        CustomMachine* T = t->currentMachine;
        const int topLevel = static_cast<int>(machineTemplates.size()) - 1;
        // Without T != m, a machine dropped on its own cell would match its own level and merge
        // with itself. The top level has nothing to merge into: with 51 templates topLevel is 50,
        // and two machines of level 50 swap instead.
        if (T && T != m && T->machine_level == m->machine_level && m->machine_level < topLevel) {
            GridCell* o = Cell(home);
            if (o) o->DisableSprite();
            if (truckController) {
                // Both trucks leave as the bump starts; the merged machine's truck comes from
                // AddNewMachine once the animation is done.
                truckController->RemoveTruck(T->machine_level);
                truckController->RemoveTruck(m->machine_level);
            }
            const engine::Vec3 at = t->position + t->machineOffset;
            T->transform->SetPosition(at);
            m->transform->SetPosition(at);
            // The machines stay set on their cells during the bump, so the locks are what make
            // presses, drops and TrashMachineOnCell refuse them.
            t->isLocked = true;
            if (o) o->isLocked = true;
            auto& tweens = scene().tweens();
            // A glide still running on either machine would fight the bump over its position.
            tweens.KillTarget(T->transform);
            tweens.KillTarget(m->transform);
            tweens.MoveX(*T->transform, at.x + mergeBumpOffset, mergeBumpSeconds)
                .SetLoops(2, engine::LoopType::Yoyo);
            const std::string tid = t->id, oid = home;
            // Two yoyo loops go out and back, so a mergeBumpSeconds of 0.1 means 0.2 seconds until
            // the merge. Only this tween has a completion, so the merge runs once; the cells are
            // looked up again there by their copied ids.
            tweens.MoveX(*m->transform, at.x - mergeBumpOffset, mergeBumpSeconds)
                .SetLoops(2, engine::LoopType::Yoyo)
                .OnComplete([this, tid, oid, m] { CompleteMergeAnimation(tid, oid, m); });
            currentSelectedMachine = nullptr;
            EnableSelectedSprites();
            return;
        }
        // Say m from cell A lands on T in cell B. T goes to A, which empties B; then m takes B,
        // and A is not cleared because it now holds T.
        if (T) PutMachineOnCell(home, T, true);  // swap, or back onto its own cell
        PutMachineOnCell(t->id, m, false);
        currentSelectedMachine = nullptr;
        EnableSelectedSprites();
        return;
    }

    PutMachineOnCell(home, m, true);  // glides back
    currentSelectedMachine = nullptr;
    EnableSelectedSprites();
}

// With a highest machine of 10, numbers 8, 9 and 10 ask first and 7 does not. Nothing asks while
// confirmTrash is off.
bool GridController::TrashNeedsConfirmation(int machineNumber) const {
    const int highest = game_Manager ? game_Manager->highestMachine : 1;
    return confirmTrash && machineNumber >= highest - 2;
}

bool GridController::TrashMachineOnCell(int cell, int machineNumber) {
    GridCell* c = Cell("GridCell_" + std::to_string(cell));
    CustomMachine* m = c ? c->currentMachine : nullptr;
    // The grid may have changed since the question was asked. A different machine, a running merge
    // or a machine in the player's hand returns false with nothing changed.
    if (!m || c->isLocked || m->GetIntID() != machineNumber || currentSelectedMachine == m) return false;
    Stores::Action action;  // the cell, the refund and a present taking its place: one commit
    TrashMachine(c, m);
    return true;
}

// Opens no Stores::Action of its own: both callers hold one around it. When c is null, the
// machine, its truck and the refund are still handled and the cell steps are skipped.
void GridController::TrashMachine(GridCell* c, CustomMachine* m) {
    if (c) {
        PlayerPrefs_Saves::SaveParkingSlot(c->GetIntID(), 0);
        Stores::Flush();
    }
    if (truckController) truckController->RemoveTruck(m->machine_level);
    currentcost -= MachineWeight(m->machine_level);
    RefreshNextDrillBar();
    // Read before DestroyMachine, because the refund needs the number after the machine is gone.
    const int k = m->GetIntID();
    if (c) {
        c->DisableSprite();
        c->currentMachine = nullptr;
        c->SetTextLevel(nullptr);
    }
    DestroyMachine(m);
    UpdateGoldPerSec();
    // Comes after currentMachine is cleared, so the present lands on an empty cell.
    if (c) PlaceWaitingPresent(c->id);
    const double refund = CalculationUtility::TrashRefund(k, PlayerPrefs_Saves::LoadMachineCost(k), trashRefundCap);
    if (game_Manager) {
        game_Manager->AddGold(refund);
        game_Manager->SaveGold();
    }
    if (particleManager) particleManager->PlayTrashParticle();
    currentSelectedMachine = nullptr;
    EnableSelectedSprites();
}

void GridController::CompleteMergeAnimation(const std::string& tid, const std::string& oid, CustomMachine* m) {
    GridCell* t = Cell(tid);
    GridCell* o = Cell(oid);
    if (!t) return;
    // Both cells, the new highest machine, the quests and a waiting present dropping on the freed
    // cell: one commit.
    Stores::Action action;
    const int L = m->machine_level;
    // Takes off both old weights; AddNewMachine adds the new one. For L = 3, two weights of level
    // 3 go and one of level 4 comes.
    currentcost -= 2 * MachineWeight(L);
    const int exp = CalculationUtility::MergeExperience(L + 1);
    const engine::Vec3 at{t->position.x, t->position.y, 0};
    // Decided before AddNewMachine reports the result to SetHighestMachine. For L = 3 the result
    // is number 5: a highest of 5 gives just the particle, while a highest of 4 makes it a record
    // and plays the merge animation.
    if (game_Manager && game_Manager->highestMachine > L + 1) {
        if (particleManager) particleManager->PlayExpParticle(t->position, exp);
    } else if (mergeAnimation && game_Manager) {
        const auto& values = game_Manager->MachinesValues;
        const size_t next = static_cast<size_t>(L + 1);
        mergeAnimation->Animation1(values.at(static_cast<size_t>(L)).Machine_On_Sprite,
                                   next < values.size() ? values[next].Machine_On_Sprite : std::string(), at, exp,
                                   L + 1);
    } else if (game_Manager) {
        game_Manager->IncreaseExp(exp);
    }

    CustomMachine* T = t->currentMachine;
    t->currentMachine = nullptr;
    // The check against m prevents destroying the same machine twice.
    if (T && T != m) DestroyMachine(T);
    DestroyMachine(m);
    if (o && o != t) {
        o->currentMachine = nullptr;
        PlayerPrefs_Saves::SaveParkingSlot(o->GetIntID(), 0);
        Stores::Flush();
    }
    AddNewMachine(tid, L + 1, true, false);
    // Runs after AddNewMachine, so a golden present's level is drawn once the merged machine has
    // been reported as a possible new highest.
    if (o && o != t) PlaceWaitingPresent(oid);
    t->isLocked = false;
    if (o) {
        o->isLocked = false;
        // A waiting present may have just taken this cell, so its text is cleared only if the cell
        // is still empty.
        if (o != t && !o->currentMachine && !o->currentPresent) o->SetTextLevel(nullptr);
    }
    UpdateGoldPerSec();
    if (particleManager) particleManager->PlayGlowParticle(t->position + t->machineOffset);
    if (audio_Manager) audio_Manager->Merge();
    // The next-machine pictures follow a new record.
    scene().events().Publish(MachinesMerged{t->GetIntID(), L + 2});
}
