// GridController owns the parking cells and is the only writer of what stands where.
// It also sums the production of the machines on the grid.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "grid/CustomMachine.h"
#include "grid/GridCell.h"

class Game_Manager;
class Ui_Manager;
class TruckController;

class GridController : public engine::Component {
public:
    // Every cell by id, scanned by ascending cell number (the ids sort that way through the key).
    struct CellOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    static std::map<std::string, GridCell*, CellOrder> grid;

    Game_Manager* game_Manager = nullptr;
    Ui_Manager* ui_Manager = nullptr;
    TruckController* truckController = nullptr;

    engine::Vec2 parkingSlotSize{2, 2};
    float gridOriginY = 0;
    int parkingSlots = 4;
    engine::Vec2 machineOffset;
    engine::Vec2 presentOffset;
    int64_t currentcost = 0;  // grid weight: sum of 2^machine_level, wide enough for every level
    engine::GameObject* parkingSlotTemplate = nullptr;
    std::string parkingSlotSprite = "parking_slot";

    void SetParkingSlots();
    void CreateGrid();
    std::optional<std::string> GetOpenCell() const;
    CustomMachine* GetMachineOnCell(const std::string& id) const;
    void UpdateGoldPerSec();
    // Golden presents still owed to the grid.
    int WaitingGoldenPresents() const { return goldenPresentsWaiting_; }

    std::unique_ptr<engine::Component> Clone() const override;
    ~GridController() override;

private:
    std::vector<std::unique_ptr<GridCell>> cells_;
    int goldenPresentsWaiting_ = 0;
};
