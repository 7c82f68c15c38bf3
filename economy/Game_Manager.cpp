#include "economy/Game_Manager.h"

#include <algorithm>
#include <cmath>

#include "economy/CalculationUtility.h"
#include "economy/EconomyEvents.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "persistence/PlayerPrefs_Quests.h"

namespace {
int ClampLevel(int level) { return std::clamp(level, 1, CalculationUtility::kLevels); }

engine::Events& EventsOf(const engine::Component& c) { return c.gameObject()->scene()->events(); }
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

    // The unlocks lock what lies above the highest machine, and the display paints what was read.
    EventsOf(*this).Publish(GameLoaded{highestMachine});

    SetSelectedMachine(ClampLevel(PlayerPrefs_Settings::LoadMainMachine()));
    UpdateProduction();
}

void Game_Manager::AfterStart() {
    SetMachinesValuesPanel();
    SetMachinesValuesButton();
    // The quests' marker looks at the saved counts once.
    EventsOf(*this).Publish(QuestProgressed{});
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
    EventsOf(*this).Publish(GoldChanged{old, gold});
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
    EventsOf(*this).Publish(GemsChanged{gems});
}

void Game_Manager::IncreaseExp(double amount) {
    // The experience, a level-up and the slot it opens (with any present dropping on it) land together.
    Stores::Action action;
    playerExp += amount;
    double need = CalculationUtility::PlayerCostLevel(playerLevel);
    // At most one level per call; the rest waits for the next call.
    if (need <= playerExp) {
        playerExp -= need;
        // The level-up sound, its dialog and the grid's new slot follow.
        PlayerLevelUp();
    }
    PlayerPrefs_Saves::SavePlayerExp(playerExp);
    Stores::Flush();
    EventsOf(*this).Publish(ExperienceChanged{playerExp, playerLevel});
}

void Game_Manager::PlayerLevelUp() {
    playerLevel += 1;
    PlayerPrefs_Saves::SavePlayerLevel(1);
    Stores::Flush();
    EventsOf(*this).Publish(LeveledUp{playerLevel});
}

void Game_Manager::SetHighestMachine(int level) {
    if (highestMachine >= level) return;
    bool offer = ResetMachineForWatchAd();
    highestMachine = level;
    SetMachinesValuesPanel();
    SetMachinesValuesButton();
    if (offer) CheckGetMachineForWatchAd();
    EventsOf(*this).Publish(HighestMachineChanged{highestMachine});
    PlayerPrefs_Saves::SaveHighestMachine(highestMachine);
    Stores::Flush();
}

double Game_Manager::CalculateFinalCost(int level) const {
    return CalculationUtility::MachineFinalCost(level, PlayerPrefs_Saves::LoadMachineCost(level),
                                                costReductionSave);
}

void Game_Manager::SetSelectedMachine(int level) {
    selectedMachine = level;
    selectedCost = CalculateFinalCost(level);
    EventsOf(*this).Publish(SelectedMachineChanged{level, selectedCost});
}

void Game_Manager::UpdateSelectedMachineValues() {
    for (auto& entry : MachinesValues)
        if (entry.machineLevel == selectedMachine) entry.SetCostLevel();
}

void Game_Manager::SetSpeedBoost(float extra) {
    speedBoostSave = PlayerPrefs_Saves::GetSpeedBoostValues(PlayerPrefs_Saves::LoadSpeedBoost()) + extra;
    // The trucks speed up and the display shows the boost; the production follows.
    EventsOf(*this).Publish(SpeedBoostChanged{speedBoostSave});
    UpdateProduction();
}

void Game_Manager::SetCostReductionSave(float change) {
    costReductionSave = change;
    EventsOf(*this).Publish(CostReductionChanged{costReductionSave});
}

void Game_Manager::SetOfflineEarningsBoost(float factor) {
    offlineEarningsBoost = factor;
    UpdateProduction();
}

double Game_Manager::CalculateOfflineEarnings() {
    engine::Instant now = Stores::Clock().Now();
    double s = engine::SecondsBetween(PlayerPrefs_Saves::LoadQuitTime(), now);
    // A clock set back counts as no time away.
    s = std::clamp(s, 0.0, maxOfflineSeconds);
    return CalculateOfflineProduction(s);
}

double Game_Manager::CalculateOfflineProduction(double seconds) {
    UpdateProduction();
    return goldProductionOffline * seconds;
}

void Game_Manager::SetMachinesProduction(double machines, double machinesBoosted) {
    machinesProduction_ = machines;
    machinesProductionBoosted_ = machinesBoosted;
    UpdateProduction();
}

void Game_Manager::UpdateProduction() {
    const double before = goldProductionOffline;
    goldProduction = CalculationUtility::GoldProduction(machinesProductionBoosted_, earningsBoost5X, speedBoost2X,
                                                        speedBoostSave);
    goldProductionOffline =
        CalculationUtility::GoldProductionOffline(machinesProduction_, offlineEarningsBoost, speedBoostSave);
    EventsOf(*this).Publish(
        ProductionChanged{goldProduction, goldProductionOffline, goldProductionOffline != before});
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
    // The grid writes its waiting golden presents first.
    EventsOf(*this).Publish(Quitting{});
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

void Game_Manager::MergeMachineDailyQuest() {
    PlayerPrefs_Quests::Save_Merge_Machines(1);
    EventsOf(*this).Publish(QuestProgressed{});
}

void Game_Manager::WatchAdsDailyQuest() {
    PlayerPrefs_Quests::Save_Watch_Ads(1);
    EventsOf(*this).Publish(QuestProgressed{});
}

void Game_Manager::MergeMachinesQuest(int machineNumber) {
    switch (machineNumber) {
        case 4: PlayerPrefs_Quests::Save_Get_LvL_4_Machines(1); break;
        case 8: PlayerPrefs_Quests::Save_Get_LvL_8_Machines(1); break;
        case 12: PlayerPrefs_Quests::Save_Get_LvL_12_Machines(1); break;
        case 17: PlayerPrefs_Quests::Save_Get_LvL_17_Machines(1); break;
        case 24: PlayerPrefs_Quests::Save_Get_LvL_24_Machines(1); break;
        default: break;
    }
    EventsOf(*this).Publish(QuestProgressed{});
}
