// The player's progress, all in the encrypting store. Ints are read with 0 when missing; doubles are
// FormatDouble texts read as 0 when missing or unreadable; date-times are local texts read as "now" when
// missing or unreadable. Flags are ints: exactly 1 is true. Nothing here flushes except Saves_Creation.
#pragma once
#include <optional>
#include <string>

#include "engine/Clock.h"

class PlayerPrefs_Saves {
public:
    static constexpr int spinsCounterStart = 3;
    static constexpr double gameMultiplier = 2.0;

    // Writes the first-run value of every missing key, then flushes (always).
    static void Saves_Creation();

    static void SavePlayerLevel(int amount);  // adds
    static int LoadPlayerLevel();
    static void SavePlayerExp(double exp);
    static double LoadPlayerExp();
    static void SaveGems(int amount);  // adds; a negative amount spends
    static int LoadGems();
    static void SaveGold(double gold);
    static double LoadGold();
    static void SaveTotalGold(double amount);  // adds
    static double LoadTotalGold();
    static void SaveGoldenPresents(int count);
    static int LoadGoldenPresents();
    static void SaveQuitTime(engine::Instant t);
    static engine::Instant LoadQuitTime();
    // The offline earnings an open dialog holds, owed until it closes (0 when none; no first-run value).
    static void SaveOfflineEarnings(double gold);
    static double LoadOfflineEarnings();

    static void SaveSpeedBoost(int level);
    static int LoadSpeedBoost();
    static float GetSpeedBoostValues(int level);
    static void SaveCostReduction(int level);
    static int LoadCostReduction();
    static float GetCostReductionValues(int level);

    // Writes 0 to each missing ParkingSlot i, i < count.
    static void SetParkingSlots(int count);
    static std::string GetParkingSlot(int slot);  // the key name
    static void SaveParkingSlot(int slot, int content);
    static int LoadParkingSlot(int slot);

    // Writes 0 to each missing MachineCost n, n = 1 .. size.
    static void SetMachineCosts(int size);
    static std::string GetMachineCost(int level);  // the key name
    static void SaveMachineCost(int level, int amount);  // adds
    static int LoadMachineCost(int level);

    static void SaveHighestMachine(int level);
    static int LoadHighestMachine();
    static void SaveRunOnlyOnce(bool value);
    static bool LoadRunOnlyOnce();
    static void SaveFacebookReward(bool value);
    static bool LoadFacebookReward();
    static void SaveTwitterReward(bool value);
    static bool LoadTwitterReward();

    static void SaveSpinsCounter(int count);
    static int LoadSpinsCounter();
    static void ResetSpinsCounter();  // back to spinsCounterStart
    static void SaveSpinTime(engine::Instant t);
    static engine::Instant LoadSpinTime();
    static void SaveTotalRewardedWatched(int count);
    static int LoadTotalRewardedWatched();

    // The daily bonus start is kept in universal time; it has no first-run value.
    static void SaveDailyBonusStartDate(engine::Instant t);
    // Nullopt while missing; an unreadable text reads as now.
    static std::optional<engine::Instant> LoadDailyBonusStartDate();
    static bool HasDailyBonusStartDate();
    static void SaveDailyBonusCollectedDays(int days);
    static int LoadDailyBonusCollectedDays();
};
