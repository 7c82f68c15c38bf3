// The economy's curves (experience per level, machine production, machine prices) and the
// short number text used for every amount of gold shown. The only home of these tables.
#pragma once
#include <map>
#include <string>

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

    static constexpr int kLevels = 51;
};
