/*
 * Builds and grows the parking grid, restores its machines from the save, and answers what stands
 * on which cell. The controller owns cells, machines and presents through its three vectors, while
 * the static map holds plain pointers to the cells for lookup by id. SetParkingSlots fixes the
 * size and CreateGrid lays it out, so the cells must exist before LoadParkingSlotSaves can fill
 * them. Production and weight are passed on to Game_Manager and to event listeners.
 */
#include "grid/GridController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/Tags.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Camera.h"
#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "grid/GridEvents.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "trucks/CustomTruck.h"

namespace {
// Must stay the same as the prefix GridCell::GetIntID skips.
const std::string kCellPrefix = "GridCell_";

// An id without the prefix gives -1 and so sorts ahead of the numbered cells.
long CellNumber(const std::string& id) {
    if (id.compare(0, kCellPrefix.size(), kCellPrefix) != 0) return -1;
    // A cell's own id, digits to its end, is read here: every lookup in the grid compares a few.
    // Anything else is read as strtol reads it.
    const size_t first = kCellPrefix.size();
    long n = 0;
    size_t i = first;
    // Stopping at 18 digits keeps the sum within a 64-bit long; a longer number falls through to
    // strtol.
    for (; i < id.size() && i - first < 18 && id[i] >= '0' && id[i] <= '9'; ++i) n = n * 10 + (id[i] - '0');
    if (i > first && i == id.size()) return n;
    return std::strtol(id.c_str() + first, nullptr, 10);
}
}  // namespace

// Shared by all controllers and owns nothing: each pointer is valid only while the controller
// holding that cell lives.
std::map<std::string, GridCell*, GridController::CellOrder> GridController::grid;

// Compares by number, so "GridCell_2" comes before "GridCell_10", which plain text order would
// reverse. The text decides only between equal numbers, keeping "GridCell_7" and "GridCell_07"
// apart as keys.
bool GridController::CellOrder::operator()(const std::string& a, const std::string& b) const {
    long na = CellNumber(a), nb = CellNumber(b);
    if (na != nb) return na < nb;
    return a < b;
}

// The clone starts with default settings and an empty grid; references, tuning and cells are not
// carried over.
std::unique_ptr<engine::Component> GridController::Clone() const { return std::make_unique<GridController>(); }

// The static map outlives this object, so its entries are removed while the cells still exist to
// give their ids.
GridController::~GridController() {
    for (auto& cell : cells_) grid.erase(cell->id);
}

engine::Scene& GridController::scene() const { return *gameObject()->scene(); }

GridCell* GridController::Cell(const std::string& id) const {
    auto it = grid.find(id);
    return it == grid.end() ? nullptr : it->second;
}

// Doubling per level means a merge keeps the total: two machines of level 3 weigh 8 + 8 = 16, the
// weight of one of level 4. Levels from 62 up are held at INT64_MAX instead of shifting out of
// range.
int64_t GridController::MachineWeight(int level) {
    return level <= 0 ? 1 : (level >= 62 ? INT64_MAX : (int64_t{1} << level));
}

void GridController::SetParkingSlots() {
    const int old = parkingSlots;
    if (old > 14) return;  // full size already
    const int level = game_Manager ? game_Manager->playerLevel : 1;
    // Set before CreateGrid, which reads it. CreateGrid runs even when the size stays the same: at
    // level 1 the default 4 is already right, yet the cells still have to be made.
    parkingSlots = ParkingSlotsAt(level);
    CreateGrid();
    if (parkingSlots == old) return;
    // However many cells were added, at most one waiting present drops.
    if (auto open = GetOpenCell()) PlaceWaitingPresent(*open);
}

// Fills rows from the top with two or three cells. Up to ten cells go in pairs, with an odd last
// one centred: 7 gives 2, 2, 2, 1. Beyond ten the rows stay at five and the upper ones take three:
// 13 gives 3, 3, 3, 2, 2.
void GridController::CreateGrid() {
    const int N = parkingSlots;
    const float W = parkingSlotSize.x, H = parkingSlotSize.y;
    const int rows = std::clamp(static_cast<int>(std::ceil(N * 0.5)), 2, 5);
    int triples = std::clamp(N - 2 * rows, 0, 5);
    const bool single = triples == 0 && N % 2 == 1;
    // Centres the rows on gridOriginY: four rows of height 2 start 3 above it and end 3 below.
    float y = gridOriginY + (H * rows * 0.5f - H * 0.5f);

    int n = 0;
    while (n < N) {
        float xs[3];
        int count;
        if (triples > 0) {
            xs[0] = -W, xs[1] = 0, xs[2] = W;
            count = 3;
            --triples;
        } else if (single && n == N - 1) {
            xs[0] = 0;
            count = 1;
        } else {
            xs[0] = -W / 2, xs[1] = W / 2;
            count = 2;
        }
        for (int i = 0; i < count && n < N; ++i, ++n) {
            const std::string id = kCellPrefix + std::to_string(n);
            const engine::Vec2 pos{xs[i], y};
            // A known cell is only moved, so it keeps its scene object and whatever stands on it
            // while the grid grows.
            if (GridCell* cell = Cell(id)) {
                cell->SetPosition(pos);
                // A present still dropping lands at once at the new place.
                if (cell->currentPresent && cell->currentPresent->isAnimating)
                    cell->currentPresent->SetPosition(pos + presentOffset, id, true);
                continue;
            }
            engine::GameObject* obj =
                parkingSlotTemplate ? scene().Instantiate(*parkingSlotTemplate) : scene().CreateObject(id);
            obj->SetActive(true);
            cells_.push_back(std::make_unique<GridCell>(id, obj, pos, machineOffset, parkingSlotSprite));
            // cells_ keeps the ownership; the map gets the bare pointer.
            grid[id] = cells_.back().get();
        }
        y -= H;
    }
}

void GridController::LoadParkingSlotSaves() {
    Stores::Action action;
    for (const auto& [id, cell] : grid) {
        // The save holds the machine number counted from 1, with 0 or less for no machine, so a
        // stored 3 becomes level 2.
        const int k = PlayerPrefs_Saves::LoadParkingSlot(cell->GetIntID());
        if (k > 0) AddNewMachine(id, k - 1, false, true);
    }
    // Sent after the last machine is placed, so listeners find the whole grid restored.
    scene().events().Publish(GridRestored{});
}

// The map's order makes this the empty cell with the lowest number. A cell whose present is still
// falling already counts as taken.
std::optional<std::string> GridController::GetOpenCell() const {
    for (const auto& [id, cell] : grid)
        if (cell->IsEmpty()) return id;
    return std::nullopt;
}

CustomMachine* GridController::GetMachineOnCell(const std::string& id) const {
    GridCell* cell = Cell(id);
    return cell ? cell->currentMachine : nullptr;
}

// Adds up afresh on each call, so machines that left need no subtraction and an empty grid reports
// zero for both sums.
void GridController::UpdateGoldPerSec() {
    if (!game_Manager) return;
    double sum = 0, boosted = 0;
    for (const auto& [id, cell] : grid) {
        const CustomMachine* m = cell->currentMachine;
        if (!m) continue;
        sum += CalculationUtility::MachineProductionLevel(m->GetIntID());
        boosted += CalculationUtility::MachineProductionBoosted(m->GetIntID(),
                                                                m->customTruck ? m->customTruck->instantBoost : 0);
    }
    game_Manager->SetMachinesProduction(sum, boosted);
}

// Cells 0 and 1 keep their layer in both modes. The others change layer, which decides whether the
// mask given to PointerTest can find them.
void GridController::SetTutorialModeLayer(bool on) {
    const int layer = engine::Layers::NameToLayer(on ? "Default" : "Obstacle");
    for (const auto& [id, cell] : grid) {
        if (cell->GetIntID() < 2) continue;
        cell->sceneObject->layer = layer;
    }
}

// Visits every cell, not just the partners, so highlights from an earlier selection go out. With
// no machine in hand all of them are switched off.
void GridController::EnableSelectedSprites() {
    for (const auto& [id, cell] : grid) {
        const bool partner = currentSelectedMachine && cell->currentMachine &&
                             cell->currentMachine != currentSelectedMachine &&
                             cell->currentMachine->machine_level == currentSelectedMachine->machine_level;
        cell->EnableSelectedSprite(partner);
    }
    // The bin lights up under the machine in hand, where a release would trash it.
    bool overTrash = false;
    if (currentSelectedMachine && currentSelectedMachine->transform && physics) {
        static std::vector<engine::Collider2D*> hits;
        const engine::Vec3 at = currentSelectedMachine->transform->position();
        physics->OverlapPointAll({at.x, at.y}, parkingSlotMask, hits);
        // Several colliders can lie under the same point, so all hits are searched for the bin.
        overTrash = std::any_of(hits.begin(), hits.end(),
                                [](const engine::Collider2D* c) { return c->gameObject()->tag == tag::Trash; });
    }
    // The glow and size are touched only when the state changes, not on each call while the
    // machine is held.
    if (overTrash == trashHighlighted) return;
    trashHighlighted = overTrash;
    if (trashGlow) trashGlow->SetActive(overTrash);
    const float size = overTrash ? 1.15f : 1.0f;
    if (trashObject) trashObject->transform().SetLocalScale({size, size, 1});
}

void GridController::RefreshNextDrillBar() { scene().events().Publish(GridWeightChanged{currentcost}); }

// Returns null without physics or a camera, just as when nothing is hit.
engine::Collider2D* GridController::PointerTest(engine::Vec2 screen, engine::LayerMask mask) const {
    if (!physics || !camera) return nullptr;
    const engine::Vec3 world = camera->ScreenToWorld(screen);
    return physics->OverlapPoint({world.x, world.y}, mask);
}

// The record is freed last, because the steps before it still read its transform and scene object;
// m is invalid afterwards. The cell's currentMachine is not cleared here, so the caller has to do
// that.
void GridController::DestroyMachine(CustomMachine* m) {
    if (!m) return;
    if (currentSelectedMachine == m) currentSelectedMachine = nullptr;
    // Its tweens hold the record; they stop now, not at the end of the step.
    scene().tweens().KillTarget(m->transform);
    scene().Destroy(m->sceneObject);
    std::erase_if(machines_, [m](const std::unique_ptr<CustomMachine>& p) { return p.get() == m; });
}

void GridController::DestroyPresent(CustomPresent* p) {
    if (!p) return;
    // The timer that opens the present by itself must not fire once the record is gone.
    scene().routines().Stop(p->autoOpenPresentCR);
    scene().tweens().KillTarget(p->transform);
    scene().Destroy(p->sceneObject);
    std::erase_if(presents_, [p](const std::unique_ptr<CustomPresent>& q) { return q.get() == p; });
}
