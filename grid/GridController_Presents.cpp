// Presents: timed gifts, shop boxes, golden presents and the machine-for-ad present.
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Routines.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "grid/GridController.h"
#include "grid/GridEvents.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "services/Particles_Manager.h"

namespace {
// cellId is taken by value so that the coroutine owns it across the wait; a reference could
// outlive the caller's string.
engine::Routine AutoOpenPresentCR(GridController* grid, std::string cellId) {
    co_await engine::WaitForSeconds{grid->presentAutoOpenSeconds};
    grid->OpenPresent(cellId, false);
}
}  // namespace

// Picks the row whose range holds the highest machine: with rows 1-5 and 6-51, a highest of 6
// takes the second. The result points into presentSetups, so it must be looked up again after that
// vector grows.
void GridController::GetPresentSetup() {
    const int h = game_Manager ? game_Manager->highestMachine : 1;
    currentPresentSetup = nullptr;
    for (auto& row : presentSetups) {
        if (row.minHighestMachineLevel <= h && h <= row.maxHighestMachineLevel) {
            currentPresentSetup = &row;
            break;
        }
    }
    // Past the end of the table the last row keeps applying.
    if (!currentPresentSetup && !presentSetups.empty() && h > presentSetups.back().maxHighestMachineLevel)
        currentPresentSetup = &presentSetups.back();
    if (currentPresentSetup) currentPresentSetup->currentMaxMachineLevel = h;
}

int GridController::GetGoldenPresentLevel() {
    GetPresentSetup();
    if (!currentPresentSetup) return 1;
    const int h = game_Manager ? game_Manager->highestMachine : 1;
    int v = currentPresentSetup->GetRandomSpawnLevel(scene().random());
    if (h >= 10) v += scene().random().Range(1, 3);
    // Levels count from 0, so h - 1 is the highest machine itself. With h = 12, a draw of 13
    // becomes 11, which opens as machine number 12.
    if (v >= h) v = h - 1;
    return v;
}

// Keeps the chain of timed gifts going: the delay ends in GivePresentGift, whose present calls
// back here through withNext. The flag stops AddNewMachine from starting a second chain; without a
// setup it isn't set, so a later machine can try again.
void GridController::InvokeNextPresent() {
    GetPresentSetup();
    if (!currentPresentSetup) return;
    givePresentHasStarted = true;
    const float delay = scene().random().Range(currentPresentSetup->minTime, currentPresentSetup->maxTime);
    scene().routines().Invoke(this, delay, [this] { GivePresentGift(); }, "GivePresentGift");
}

void GridController::GivePresentGift() {
    // With no open cell the chain pauses here until PlaceWaitingPresent places the gift and
    // restarts it.
    if (auto cell = GetOpenCell()) PutPresentOnCell(*cell, -1, true, PresentType::GIFT);
    else givePresent = true;
}

CustomPresent* GridController::CreatePresent(int level, PresentType type) {
    engine::GameObject* templ = type == PresentType::NORMAL ? presentTemplate
                                : type == PresentType::GIFT ? presentGiftTemplate
                                                            : presentGoldenGiftTemplate;
    engine::GameObject* obj = templ ? scene().Instantiate(*templ) : scene().CreateObject("Present");
    obj->SetActive(true);
    // presents_ owns the present; the returned pointer stays valid when the vector grows, because
    // the vector holds unique_ptrs.
    presents_.push_back(std::make_unique<CustomPresent>(obj, level, type));
    return presents_.back().get();
}

// A level of -1 asks for a random one from the current setup; other levels are used as given,
// counted from 0.
void GridController::PutPresentOnCell(const std::string& cellId, int level, bool withNext, PresentType type) {
    GridCell* cell = Cell(cellId);
    if (!cell) return;
    if (level == -1) {
        if (!currentPresentSetup) GetPresentSetup();
        level = currentPresentSetup ? currentPresentSetup->GetRandomSpawnLevel(scene().random()) : 0;
    }
    CustomPresent* present = CreatePresent(level, type);
    // The handle is kept so that a tap can stop the timer before it fires.
    present->autoOpenPresentCR = scene().routines().Start(present, AutoOpenPresentCR(this, cellId));
    cell->currentPresent = present;
    present->SetPosition(cell->position + presentOffset, cellId, false);
    // Saves the number of the machine inside: level 4 is stored as 5. The shift keeps level 0
    // apart from the 0 saved for an emptied slot.
    PlayerPrefs_Saves::SaveParkingSlot(cell->GetIntID(), level + 1);
    Stores::Flush();
    if (withNext) InvokeNextPresent();
}

void GridController::SaveGoldenPresents() { PlayerPrefs_Saves::SaveGoldenPresents(goldenPresents); }

// Fills open cells first and counts the rest. With count 3 and one open cell, one present is
// placed and goldenPresents grows by 2.
void GridController::GivePresentGoldenGift(int count) {
    if (count <= 0) return;
    // The presents that fit and the count of those that wait land together.
    Stores::Action action;
    auto cell = GetOpenCell();
    for (int i = 0; i < count; ++i) {
        if (cell) {
            PutPresentOnCell(*cell, GetGoldenPresentLevel(), false, PresentType::GOLDEN_GIFT);
            // Looked up again after each placement, since the previous cell is now taken.
            cell = GetOpenCell();
        } else {
            ++goldenPresents;
            scene().events().Publish(GoldenPresentsWaiting{goldenPresents});
        }
    }
    SaveGoldenPresents();
    Stores::Flush();
}

void GridController::GivePresentAdMachine(int level) {
    if (auto cell = GetOpenCell()) PutPresentOnCell(*cell, level, false, PresentType::GOLDEN_GIFT);
    else adMachinePresent = level;
}

// One freed cell takes at most one present: the ad machine first, then a golden present, then the
// timed gift. The gift passes withNext as true, which restarts the paused chain.
void GridController::PlaceWaitingPresent(const std::string& cellId) {
    // The present on the freed cell and the count it leaves: one commit.
    Stores::Action action;
    if (adMachinePresent > 0) {
        PutPresentOnCell(cellId, adMachinePresent, false, PresentType::GOLDEN_GIFT);
        adMachinePresent = 0;
    } else if (goldenPresents > 0) {
        --goldenPresents;
        SaveGoldenPresents();
        PutPresentOnCell(cellId, GetGoldenPresentLevel(), false, PresentType::GOLDEN_GIFT);
        scene().events().Publish(GoldenPresentsWaiting{goldenPresents});
    } else if (givePresent) {
        givePresent = false;
        PutPresentOnCell(cellId, -1, true, PresentType::GIFT);
    }
}

// Plays the opening and leaves the swap for a machine to OpenPresentLogic. The timer passes
// stopTimer as false because it is itself the routine that is running.
void GridController::OpenPresent(const std::string& cellId, bool stopTimer) {
    GridCell* cell = Cell(cellId);
    if (!cell || !cell->currentPresent) return;
    CustomPresent* p = cell->currentPresent;
    // A tap and the timer can both arrive here; the flag lets just the first start the animation.
    if (p->isOpening) return;
    p->isOpening = true;
    if (stopTimer) scene().routines().Stop(p->autoOpenPresentCR);
    if (audio_Manager) audio_Manager->UnlockPresent();
    auto& tweens = scene().tweens();
    tweens.KillTarget(p->transform);
    p->transform->SetRotationZ(5);
    using engine::Ease;
    // Four swings of 0.05 seconds and a 0.1 second shrink put the machine on the cell about 0.3
    // seconds later. Until then currentPresent stays set, so OnPointerUp refuses drops there.
    tweens.Rotate(*p->transform, -10, 0.05f)
        .SetEase(Ease::InOutSine)
        .SetLoops(4, engine::LoopType::Yoyo)
        .OnComplete([this, p, cellId] {
            scene().tweens().Scale(*p->transform, {0, 0, 0}, 0.1f).SetEase(Ease::OutQuad).OnComplete([this, cellId] {
                OpenPresentLogic(cellId);
            });
        });
}

void GridController::OpenPresentLogic(const std::string& cellId) {
    GridCell* cell = Cell(cellId);
    if (!cell || !cell->currentPresent) return;
    CustomPresent* p = cell->currentPresent;
    // Read before DestroyPresent, as the new machine and the event both need it.
    const int level = p->present_level;
    Stores::Action action;
    // The cell must look free of its present before the machine takes it.
    cell->currentPresent = nullptr;
    DestroyPresent(p);
    AddNewMachine(cellId, level, false, false);
    if (particleManager) particleManager->PlayGlowParticle(cell->position + cell->machineOffset);
    scene().events().Publish(PresentOpened{cell->GetIntID(), level + 1});
}
