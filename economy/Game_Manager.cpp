#include "economy/Game_Manager.h"

#include <algorithm>
#include <cmath>

#include "economy/CalculationUtility.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "trucks/TruckController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "services/Audio_Manager.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr double kMaxOfflineSeconds = 14400;  // four hours

int ClampLevel(int level) { return std::clamp(level, 1, CalculationUtility::kLevels); }
}  // namespace

std::unique_ptr<engine::Component> Game_Manager::Clone() const {
    return std::make_unique<Game_Manager>(*this);
}

void Game_Manager::LoadAtStart() {
    // A damaged or tampered value reads as missing (0); keep the levels inside the catalogue.
    highestMachine = ClampLevel(PlayerPrefs_Saves::LoadHighestMachine());
    playerLevel = std::max(1, PlayerPrefs_Saves::LoadPlayerLevel());
    playerExp = PlayerPrefs_Saves::LoadPlayerExp();
    gems = PlayerPrefs_Saves::LoadGems();
    gold = PlayerPrefs_Saves::LoadGold();

    speedBoostSave = PlayerPrefs_Saves::GetSpeedBoostValues(PlayerPrefs_Saves::LoadSpeedBoost());
    costReductionSave = PlayerPrefs_Saves::GetCostReductionValues(PlayerPrefs_Saves::LoadCostReduction());

    if (mergeAnimation) mergeAnimation->LockEverything(highestMachine);

    if (ui_Manager) {
        ui_Manager->SetGoldText({gold, gold});
        ui_Manager->SetConsumablesGoldText(gold);
        ui_Manager->SetConsumablesGemsText(gems);
        ui_Manager->SetBoostPanel(speedBoostSave);
        ui_Manager->SetDiscountPanel(costReductionSave);
        ui_Manager->SetEarningsPanel(-1);
        ui_Manager->SetGoldenPresentsPanel(PlayerPrefs_Saves::LoadGoldenPresents());
        ui_Manager->SetBackgroundInfoFilledImage(playerExp, playerLevel);
        ui_Manager->SetLevelText(playerLevel);
    }

    SetSelectedMachine(ClampLevel(PlayerPrefs_Settings::LoadMainMachine()));
    if (gridController) gridController->UpdateGoldPerSec();
}

void Game_Manager::AfterStart() {
    SetMachinesValuesPanel();
    SetMachinesValuesButton();
    SetBoostsValuesButton();
    gameObject()->scene()->routines().Start(this, "GoldAutosave_CR", GoldAutosave_CR(goldAutosaveSeconds));
}

void Game_Manager::Update() {
    if (gameObject()->scene()->input().GetKeyDown(engine::Key::Up)) {
        cnt += 1;
        AddGold(cnt * 1e27);
    }
}

void Game_Manager::AddGold(double amount) {
    double old = gold;
    gold = old + amount;
    SetMachinesValuesButton();
    SetBoostsValuesButton();
    if (ui_Manager) {
        ui_Manager->SetGoldText({old, gold});
        ui_Manager->SetConsumablesGoldText(gold);
        ui_Manager->CanBuyMachine();
    }
    // TotalGold counts gold spent, never gold earned.
    if (amount < 0) PlayerPrefs_Saves::SaveTotalGold(-amount);
}

void Game_Manager::SaveGold() {
    PlayerPrefs_Saves::SaveQuitTime(Stores::Clock().Now());
    PlayerPrefs_Saves::SaveGold(gold);
}

void Game_Manager::AddGems(double amount) {
    PlayerPrefs_Saves::SaveGems(static_cast<int>(std::trunc(amount)));
    Stores::Flush();
    gems = PlayerPrefs_Saves::LoadGems();
    if (ui_Manager) ui_Manager->SetConsumablesGemsText(gems);
    SetMachinesValuesButton();
}

void Game_Manager::IncreaseExp(double amount) {
    // The experience, a level-up and the slot it opens (with any present dropping on it) land together.
    Stores::Action action;
    playerExp += amount;
    double need = CalculationUtility::PlayerCostLevel(playerLevel);
    // At most one level per call; the rest waits for the next call.
    if (need <= playerExp) {
        playerExp -= need;
        PlayerLevelUp();
        if (gridController) gridController->SetParkingSlots();
    }
    PlayerPrefs_Saves::SavePlayerExp(playerExp);
    Stores::Flush();
    if (ui_Manager) {
        ui_Manager->SetBackgroundInfoFilledImage(playerExp, playerLevel);
        ui_Manager->SetLevelText(playerLevel);
    }
}

void Game_Manager::PlayerLevelUp() {
    playerLevel += 1;
    PlayerPrefs_Saves::SavePlayerLevel(1);
    Stores::Flush();
    if (audio_Manager) audio_Manager->LevelUp();
    if (ui_Manager) ui_Manager->OpenLevelUp(playerLevel);
}

void Game_Manager::SetHighestMachine(int level) {
    if (highestMachine >= level) return;
    bool offer = ResetMachineForWatchAd();
    highestMachine = level;
    SetMachinesValuesPanel();
    SetMachinesValuesButton();
    if (offer) CheckGetMachineForWatchAd();
    if (ui_Manager) ui_Manager->OpenRate(level);
    PlayerPrefs_Saves::SaveHighestMachine(highestMachine);
    Stores::Flush();
}

double Game_Manager::CalculateFinalCost(int level) const {
    // The factor is formed in single precision, then widened.
    float f = 1.0f + costReductionSave;
    return CalculationUtility::MachineCostLevel(level, PlayerPrefs_Saves::LoadMachineCost(level)) *
           static_cast<double>(f);
}

void Game_Manager::SetSelectedMachine(int level) {
    selectedMachine = level;
    selectedCost = CalculateFinalCost(level);
    if (!ui_Manager) return;
    if (level >= 1 && level <= static_cast<int>(MachinesValues.size()))
        ui_Manager->SetBuyMachineImage(MachinesValues[level - 1].Machine_On_InGame_Sprite);
    ui_Manager->SetBuyMachineText(selectedCost);
    ui_Manager->CanBuyMachine();
}

void Game_Manager::UpdateSelectedMachineValues() {
    for (auto& entry : MachinesValues)
        if (entry.machineLevel == selectedMachine) entry.SetCostLevel();
}

void Game_Manager::SetSpeedBoost(float extra) {
    speedBoostSave = PlayerPrefs_Saves::GetSpeedBoostValues(PlayerPrefs_Saves::LoadSpeedBoost()) + extra;
    if (truckController) truckController->UpdateSpeedBoost();
    if (gridController) gridController->UpdateGoldPerSec();
    if (ui_Manager) ui_Manager->SetBoostPanel(speedBoostSave);
}

void Game_Manager::SetCostReductionSave(float change) {
    costReductionSave = change;
    if (ui_Manager) ui_Manager->SetDiscountPanel(costReductionSave);
}

void Game_Manager::SetOfflineEarningsBoost(float factor) {
    offlineEarningsBoost = factor;
    if (gridController) gridController->UpdateGoldPerSec();
}

double Game_Manager::CalculateOfflineEarnings() {
    engine::Instant now = Stores::Clock().Now();
    double s = engine::SecondsBetween(PlayerPrefs_Saves::LoadQuitTime(), now);
    // A clock set back counts as no time away.
    s = std::clamp(s, 0.0, kMaxOfflineSeconds);
    return CalculateOfflineProduction(s);
}

double Game_Manager::CalculateOfflineProduction(double seconds) {
    if (gridController) gridController->UpdateGoldPerSec();
    return goldProductionOffline * seconds;
}

void Game_Manager::OnApplicationPause(bool paused) {
    Stores::Action action;
    if (paused) {
        wasPaused = true;
        SaveGold();
        Stores::Flush();
        return;
    }
    if (!wasPaused) return;
    wasPaused = false;
    AddGold(CalculateOfflineEarnings());
    // The time away is paid once: the quit time moves to now with the gold that includes it.
    SaveGold();
    Stores::Flush();
    // The next autosave comes a whole period after the return.
    gameObject()->scene()->routines().Start(this, "GoldAutosave_CR", GoldAutosave_CR(goldAutosaveSeconds));
}

void Game_Manager::OnApplicationQuit() {
    Stores::Action action;
    PlayerPrefs_Saves::SaveGoldenPresents(gridController ? gridController->WaitingGoldenPresents() : 0);
    SaveGold();
    Stores::Flush();
}

engine::Routine Game_Manager::GoldAutosave_CR(float seconds) {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{seconds};
        // While paused the pause's own save stands; the return restarts the count.
        if (wasPaused) continue;
        SaveGold();
        Stores::Flush();
    }
}

void Game_Manager::MergeMachineDailyQuest() { PlayerPrefs_Quests::Save_Merge_Machines(1); }

void Game_Manager::MergeMachinesQuest(int machineNumber) {
    switch (machineNumber) {
        case 4: PlayerPrefs_Quests::Save_Get_LvL_4_Machines(1); break;
        case 8: PlayerPrefs_Quests::Save_Get_LvL_8_Machines(1); break;
        case 12: PlayerPrefs_Quests::Save_Get_LvL_12_Machines(1); break;
        case 17: PlayerPrefs_Quests::Save_Get_LvL_17_Machines(1); break;
        case 24: PlayerPrefs_Quests::Save_Get_LvL_24_Machines(1); break;
        default: break;
    }
}
