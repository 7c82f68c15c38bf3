// Game_Manager owns the player's economy: gold, gems, experience and level, the highest machine
// reached, the quick-buy machine and its price, the boost factors and the production totals.
// Other parts change these only through the operations below.
#pragma once
#include <array>
#include <vector>

#include "economy/MachineValues.h"
#include "engine/Component.h"
#include "engine/Routines.h"

namespace content {
class Node;
}  // namespace content

// What changes is published through the scene's events (economy/EconomyEvents.h); Game_Manager
// knows no listener.
class Game_Manager : public engine::Component {
public:
    // Scene settings.
    int parkingSlots = 15;
    int highestMachineIndex = 8;
    // Seconds of play between two saves of gold while nothing else saves it.
    float goldAutosaveSeconds = 10;
    // The longest time away that earns offline gold.
    double maxOfflineSeconds = 14400;
    std::vector<MachineValues> MachinesValues;
    std::string panelLocked = "panel_locked", panelUnLocked = "panel_unlocked",
                buttonLocked = "button_locked", buttonGold = "button_gold", buttonGem = "button_gem",
                buttonAd = "button_ad", discount_10 = "discount_10", discount_25 = "discount_25",
                discount_45 = "discount_45", discount_70 = "discount_70";

    // State.
    int selectedMachine = 1;
    double selectedCost = 0;
    int highestMachine = 1;
    int playerLevel = 1;
    double playerExp = 0;
    int gems = 0;
    double gold = 0;
    double goldProduction = 0;
    double goldProductionOffline = 0;
    float speedBoostSave = 0;
    float costReductionSave = 0;
    float earningsBoost5X = 0;
    float speedBoost2X = 0;
    float offlineEarningsBoost = 0;
    bool wasPaused = false;
    int cnt = 0;
    // The earnings boost's countdown in whole seconds (it ends once below 0), and whether it runs.
    int earningBoost5XRemainingTime = 0;
    bool runningEarningBoost5XCR = false;

    // The catalogue from machines.json and this manager's part of tuning.json; throws ContentError
    // naming the file and the field, and changes nothing then.
    void Load(const content::Node& tuning, const content::Node& machines);
    // Scene start: load the saved values and push them to the display.
    void LoadAtStart();
    // After every component has started: catalogue, shop boost rows and quest marker.
    void AfterStart();
    void Update() override;

    // Production: the grid reports what its machines produce (without and with the trucks' tap
    // boosts); the totals with the boosts in force are formed here, stored and published.
    void SetMachinesProduction(double machines, double machinesBoosted);
    void UpdateProduction();

    // Currencies and progress.
    void AddGold(double amount);
    // Writes gold with the quit time, without flushing. Whatever spends or grants gold calls it inside
    // its action, so that the gold and the rest of the action commit together.
    void SaveGold();
    void AddGems(double amount);
    void IncreaseExp(double amount);
    void PlayerLevelUp();
    void SetHighestMachine(int level);
    void SetSelectedMachine(int level);
    double CalculateFinalCost(int level) const;
    void UpdateSelectedMachineValues();

    // Quest progress: every merge, and every new machine of the counted numbers. The scene calls
    // them from the grid's and the videos' events; each publishes QuestProgressed.
    void MergeMachineDailyQuest();
    // Every rewarded video watched to the end.
    void WatchAdsDailyQuest();
    void MergeMachinesQuest(int machineNumber);

    // Boost factors.
    void SetSpeedBoost(float extra);
    void SetCostReductionSave(float change);
    void SetOfflineEarningsBoost(float factor);

    // Timed boosts (Game_Manager_Boosts.cpp), never saved. The speed boost runs from
    // SetSpeedBoost2X until the timer armed by ResetSpeedBoost2X fires; each grant of the earnings
    // boost adds to one countdown.
    void SetSpeedBoost2X();
    void ResetSpeedBoost2X(float seconds);
    void SetEarningsBoost5X(int seconds);
    engine::Routine SpeedBoost2XEnd_CR(float seconds);
    engine::Routine EarningsBoost5X_CR();

    // Offline earnings.
    double CalculateOfflineEarnings();
    double CalculateOfflineProduction(double seconds);

    // Catalogue.
    void SetMachinesValuesPanel();
    void SetMachinesValuesButton();
    void SetDiscountImage(int position, bool show);
    bool ResetMachineForWatchAd();
    void CheckGetMachineForWatchAd();
    engine::Image* GetHighestGoldMachine();

    // Application life.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    // Gold with the quit time, saved and flushed every goldAutosaveSeconds of play, never while paused.
    engine::Routine GoldAutosave_CR(float seconds);

    std::unique_ptr<engine::Component> Clone() const override;

private:
    // The grid's last report.
    double machinesProduction_ = 0, machinesProductionBoosted_ = 0;
};
