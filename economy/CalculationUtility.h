// The economy's curves (experience per level, machine production, machine prices) and the
// short number text used for every amount of gold shown. The only home of these tables.
#pragma once
#include <map>
#include <string>

// How FormatNumber writes amounts of 1000 and more: the game's letters ("1.000aa") or scientific
// ("1.000e15"); below 1000 both write the whole number.
enum class NumberNotation : int { Letters = 0, Scientific = 1 };

class CalculationUtility {
public:
    // Scales machine production, gold prices and the first-run gold; not gem prices.
    static constexpr double gameMultiplier = 2.0;
    // Named units of FormatNumber: 0 "", 1 "K", 2 "M", 3 "B", 4 "T".
    static const std::map<int, std::string> units;

    static double Lerp(double a, double b, double t);
    // Experience needed to leave a player level: 2^(level + 2).
    static double PlayerCostLevel(int playerLevel);
    // Gold per second of one machine of a level (1..51), before boosts; 0 outside the catalogue.
    static double MachineProductionLevel(int machineLevel);
    // Gold price of the next machine of a level after `purchases` bought, before the cost reduction.
    static double MachineCostLevel(int machineLevel, int purchases);
    // Gem price of a machine of a level; not scaled, not raised by purchases.
    static double MachineCostLevelGems(int machineLevel);
    // "0" below 1, whole numbers below 1000, else three cut decimals and K, M, B, T, aa, ab, ...
    static std::string FormatNumber(double value);
    // The player's choice of notation, for every amount written from now on (letters at start).
    static void SetNumberNotation(NumberNotation notation);
    static NumberNotation GetNumberNotation();
    // Changes with every change of notation: a text kept for a value that did not change is
    // written again when this moved.
    static unsigned NumberNotationVersion();

    // Boost factors are single-precision: every factor below is formed in single precision, then
    // widened to multiply the amount.
    // Gold price of the next machine of a level after the shop's cost reduction (0, or a negative fraction).
    static double MachineFinalCost(int machineLevel, int purchases, float costReduction);
    // One machine's production while its truck runs the tap boost: times (1 + instantBoost).
    static double MachineProductionBoosted(int machineLevel, float instantBoost);
    // The production shown: the machines' boosted production times (1 + earnings x5) times
    // (1 + speed x2 + the shop's speed).
    static double GoldProduction(double machinesBoosted, float earningsBoost5X, float speedBoost2X,
                                 float speedBoostSave);
    // The production while away: the machines' production times (1 + offline earnings) times
    // (1 + the shop's speed).
    static double GoldProductionOffline(double machines, float offlineEarningsBoost, float speedBoostSave);
    // One lap's pay: a machine's production for the lap's seconds at normal speed, times
    // (1 + offline earnings + earnings x5), rounded to the nearest whole number (halves to even).
    static double LapPay(int machineLevel, float lapSeconds, float offlineEarningsBoost, float earningsBoost5X);
    // Gold back for a trashed machine: a hundredth of the next price of its level, at most cap.
    static double TrashRefund(int machineLevel, int purchases, double cap);
    // Experience of merging two machines of a level: twice the level.
    static int MergeExperience(int machineLevel);

    static constexpr int kLevels = 51;
};
