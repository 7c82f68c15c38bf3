// Buying machines and binding them to cells.
#include <cmath>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "grid/GridController.h"
#include "grid/GridEvents.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "services/Ads_Manager.h"
#include "services/Audio_Manager.h"
#include "services/AdsEvents.h"
#include "trucks/TruckController.h"

void GridController::BuyMachine(int tempMachineID, BuyState buyState, double cost, bool withPresent) {
    if (buyState == BuyState::Ad) {
        // Nothing is taken or placed now: the machine comes as a golden present once the video
        // has been watched to the end. The video is asked for without asking whether one is ready:
        // when none can show, nothing arrives and the offer stands.
        scene().events().Publish(RewardedVideoRequested{LastPressed_AdButton::ShopMachine});
        if (ads_Manager) ads_Manager->ShowRewardVideo();
        return;
    }
    // The slot, the purchase counter and the price paid land together.
    Stores::Action action;
    double available = 0;
    if (buyState == BuyState::Gems) available = game_Manager ? static_cast<double>(game_Manager->gems) : 0;
    else if (buyState == BuyState::Gold) available = game_Manager ? game_Manager->gold : 0;

    if (available < cost) {
        if (audio_Manager) audio_Manager->MenuBack();
    } else if (auto cell = GetOpenCell()) {
        if (audio_Manager) audio_Manager->Buy();
        if (game_Manager) {
            if (buyState == BuyState::Gems) game_Manager->AddGems(-cost);
            else {
                game_Manager->AddGold(-cost);
                game_Manager->SaveGold();
            }
        }
        if (withPresent) PutPresentOnCell(*cell, tempMachineID - 1, false, PresentType::NORMAL);
        else AddNewMachine(*cell, tempMachineID - 1, true, false);
        PlayerPrefs_Saves::SaveMachineCost(tempMachineID, 1);
        Stores::Flush();
        scene().events().Publish(MachineBought{tempMachineID, buyState, cost});
    } else {
        if (audio_Manager) audio_Manager->MenuBack();
        scene().events().Publish(NoFreeCell{});
    }
    if (!game_Manager) return;
    if (buyState == BuyState::Gold) game_Manager->SetSelectedMachine(tempMachineID);
    game_Manager->UpdateSelectedMachineValues();
}

void GridController::AddNewMachine(const std::string& cellID, int level, bool withAnimation, bool fromLoad) {
    // The slot, the highest machine and the quests it counts for land together.
    Stores::Action action;
    const int last = static_cast<int>(machineTemplates.size()) - 1;
    if (last >= 0 && level > last) level = last;  // the truck gets the same lowered level
    currentcost += MachineWeight(level);
    RefreshNextDrillBar();
    CustomMachine* machine = CreateMachine(level, withAnimation);
    if (truckController) machine->customTruck = truckController->AddTruck(machine->machine_level);
    PutMachineOnCell(cellID, machine, false);
    if (game_Manager) game_Manager->SetHighestMachine(machine->machine_level + 1);
    if (!givePresentHasStarted) InvokeNextPresent();
    if (!fromLoad) scene().events().Publish(MachineAdded{machine->machine_level + 1});
}

CustomMachine* GridController::CreateMachine(int level, bool withAnimation) {
    const int last = static_cast<int>(machineTemplates.size()) - 1;
    if (last >= 0 && level > last) level = last;
    engine::GameObject* obj = last >= 0 ? scene().Instantiate(*machineTemplates[level])
                                        : scene().CreateObject("Machine_" + std::to_string(level + 1));
    obj->SetActive(true);
    std::string sprite;
    if (game_Manager && level < static_cast<int>(game_Manager->MachinesValues.size()))
        sprite = game_Manager->MachinesValues[level].Machine_On_InGame_Sprite;
    machines_.push_back(std::make_unique<CustomMachine>(obj, level, sprite, withAnimation));
    return machines_.back().get();
}

void GridController::PutMachineOnCell(const std::string& cell_id, CustomMachine* machine, bool use_tween) {
    GridCell* cell = Cell(cell_id);
    if (!cell || !machine) return;
    // The emptied cell and the taken one land together: a machine is never on neither.
    Stores::Action action;
    cell->currentMachine = machine;
    const engine::Vec3 target = cell->position + cell->machineOffset;
    if (use_tween) {
        machine->SetPosition(target, true);
    } else {
        machine->SetPosition(target, false);
        cell->DisableSprite();
        machine->EnableSpriteMode(false);
    }
    const std::string number = std::to_string(machine->GetIntID());
    cell->SetTextLevel(&number);
    if (machine->lastCellID && *machine->lastCellID != cell_id) {
        GridCell* old = Cell(*machine->lastCellID);
        if (old && old->currentMachine == machine) {
            PlayerPrefs_Saves::SaveParkingSlot(old->GetIntID(), 0);
            Stores::Flush();
            old->DisableSprite();
            old->currentMachine = nullptr;
            old->SetTextLevel(nullptr);
        }
    }
    machine->lastCellID = cell_id;
    PlayerPrefs_Saves::SaveParkingSlot(cell->GetIntID(), machine->GetIntID());
    Stores::Flush();
    UpdateGoldPerSec();
}
