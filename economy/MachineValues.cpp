/*
 * Works out one catalogue entry's production and price and writes them to whichever widgets are
 * bound. The numbers are stored even without a shop row, so the manager can compare prices.
 */
#include "economy/MachineValues.h"

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Widgets.h"

void MachineValues::InitializeValues(Game_Manager* gm, GridController* grid) {
    // Stored before SetCostLevel runs, because a gold price is asked of the manager and would be 0
    // without it.
    game_Manager = gm;
    gridController = grid;
    if (id_Txt) id_Txt->text = std::to_string(machineLevel);
    SetProduction();
    SetCostLevel();
}

void MachineValues::SetSprites(bool open) {
    if (machine_Img) machine_Img->sprite = open ? Machine_On_Sprite : Machine_Off_Sprite;
    if (truck_Img) truck_Img->sprite = open ? Truck_On_Sprite : Truck_Off_Sprite;
}

void MachineValues::SetProduction() {
    production = CalculationUtility::MachineProductionLevel(machineLevel);
    if (production_Txt) production_Txt->text = CalculationUtility::FormatNumber(production) + "/s";
}

// Prices by the current buyState, so callers set that first and call again after changing it.
void MachineValues::SetCostLevel() {
    switch (buyState) {
        case BuyState::Gold:
            costLevel = game_Manager ? game_Manager->CalculateFinalCost(machineLevel) : 0;
            if (buyCost_Txt) buyCost_Txt->text = CalculationUtility::FormatNumber(costLevel);
            break;
        case BuyState::Gems:
            costLevel = CalculationUtility::MachineCostLevelGems(machineLevel);
            if (buyCost_Txt) buyCost_Txt->text = CalculationUtility::FormatNumber(costLevel);
            break;
        case BuyState::Ad:
            // costLevel keeps its former value here; only the text is cleared.
            if (buyCost_Txt) buyCost_Txt->text.clear();
            break;
    }
}
