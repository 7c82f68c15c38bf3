#include "grid/GridController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "trucks/CustomTruck.h"
#include "ui/Ui_Manager.h"

namespace {
const std::string kCellPrefix = "GridCell_";

long CellNumber(const std::string& id) {
    if (id.compare(0, kCellPrefix.size(), kCellPrefix) != 0) return -1;
    return std::strtol(id.c_str() + kCellPrefix.size(), nullptr, 10);
}
}  // namespace

std::map<std::string, GridCell*, GridController::CellOrder> GridController::grid;

bool GridController::CellOrder::operator()(const std::string& a, const std::string& b) const {
    long na = CellNumber(a), nb = CellNumber(b);
    if (na != nb) return na < nb;
    return a < b;
}

std::unique_ptr<engine::Component> GridController::Clone() const {
    return std::make_unique<GridController>();
}

GridController::~GridController() {
    for (auto& cell : cells_) grid.erase(cell->id);
}

void GridController::SetParkingSlots() {
    int old = parkingSlots;
    if (old > 14) return;  // full size already
    int level = game_Manager ? game_Manager->playerLevel : 1;
    parkingSlots = std::min(level + 3, 15);
    CreateGrid();
    (void)old;  // a grown grid will drop one waiting present here once presents exist
}

void GridController::CreateGrid() {
    const int N = parkingSlots;
    const float W = parkingSlotSize.x, H = parkingSlotSize.y;
    int rows = std::clamp(static_cast<int>(std::ceil(N * 0.5)), 2, 5);
    int triples = std::clamp(N - 2 * rows, 0, 5);
    bool single = triples == 0 && N % 2 == 1;
    float y = gridOriginY + (H * rows * 0.5f - H * 0.5f);

    int n = 0;
    while (n < N) {
        std::vector<float> xs;
        if (triples > 0) {
            xs = {-W, 0, W};
            --triples;
        } else if (single && n == N - 1) {
            xs = {0};
        } else {
            xs = {-W / 2, W / 2};
        }
        for (float x : xs) {
            if (n >= N) break;
            std::string id = kCellPrefix + std::to_string(n);
            engine::Vec2 pos{x, y};
            auto it = grid.find(id);
            if (it != grid.end()) {
                it->second->SetPosition(pos);
            } else {
                engine::Scene* scene = gameObject()->scene();
                engine::GameObject* obj = parkingSlotTemplate ? scene->Instantiate(*parkingSlotTemplate)
                                                              : scene->CreateObject(id);
                obj->SetActive(true);
                cells_.push_back(std::make_unique<GridCell>(id, obj, pos, machineOffset, parkingSlotSprite));
                grid[id] = cells_.back().get();
            }
            ++n;
        }
        y -= H;
    }
}

std::optional<std::string> GridController::GetOpenCell() const {
    for (const auto& [id, cell] : grid)
        if (cell->IsEmpty()) return id;
    return std::nullopt;
}

CustomMachine* GridController::GetMachineOnCell(const std::string& id) const {
    auto it = grid.find(id);
    return it == grid.end() ? nullptr : it->second->currentMachine;
}

void GridController::UpdateGoldPerSec() {
    if (!game_Manager) return;
    Game_Manager& gm = *game_Manager;
    double before = gm.goldProductionOffline;
    double sum = 0, boosted = 0;
    for (const auto& [id, cell] : grid) {
        if (!cell->currentMachine) continue;
        double p = CalculationUtility::MachineProductionLevel(cell->currentMachine->GetIntID());
        sum += p;
        float instant = cell->currentMachine->customTruck ? cell->currentMachine->customTruck->instantBoost : 0;
        boosted += p * (1 + instant);
    }
    float shown = (1 + gm.earningsBoost5X) * (1 + gm.speedBoost2X + gm.speedBoostSave);
    float offline = (1 + gm.offlineEarningsBoost) * (1 + gm.speedBoostSave);
    gm.goldProduction = boosted * static_cast<double>(shown);
    gm.goldProductionOffline = sum * static_cast<double>(offline);
    if (ui_Manager) {
        ui_Manager->SetProductionText(gm.goldProduction);
        if (gm.goldProductionOffline != before) ui_Manager->SetTimeWarpsRewardTexts(false);
    }
}
