/*
 * Turns machine levels, purchase counts and boost fractions into production, prices, lap pay and
 * refunds, and turns amounts into short text. The per-level tables feed the base curves, which
 * scale by gameMultiplier and round to a whole number; the boosted, discounted, lap and refund
 * formulas call those curves, so a table edit reaches them too. Apart from the number notation and
 * its version counter, which the whole program shares, the functions keep no state and can be
 * called in any order.
 */
#include "economy/CalculationUtility.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Gold per second of one machine, before gameMultiplier.
constexpr double kProduction[CalculationUtility::kLevels] = {
    4, 9, 19, 40, 85, 178, 375, 790, 1663, 3502,
    7372, 15520, 32673, 68785, 144811, 304865, 641822, 1351000, 2845000, 5989000,
    12608000, 26543000, 55880000, 117641000, 247665000, 521401000, 1098000000, 2311000000,
    4865000000, 10242000000, 21563000000, 45395000000, 95569000000, 201198000000,
    423574000000, 891735000000, 1877000000000, 3952000000000, 8321000000000,
    17517000000000, 36878000000000, 77638000000000, 163448000000000, 344102000000000,
    724425000000000, 1.525e15, 3.211e15, 6.759e15, 1.423e16, 2.9959e16, 6.3071e16};

// Gold price of the first machine of a level, before gameMultiplier.
constexpr double kBaseCost[CalculationUtility::kLevels] = {
    100, 1500, 4800, 14880, 46130, 143000, 443300, 1374000, 4398000, 14512000,
    49340000, 172691000, 621689000, 2238000000, 6714000000, 18800000000, 52640000000,
    157919000000, 489549000000, 1567000000000, 5170000000000, 17577000000000,
    59761000000000, 179283000000000, 573705000000000, 1.434e15, 3.012e15, 7.53e15,
    1.6566e16, 4.3071e16, 1.3352e17, 3.47152e17, 7.63734e17, 1.527e18, 3.819e18, 8.401e18,
    2.1843e19, 6.7713e19, 1.35425e20, 4.46903e20, 9.38497e20, 1.877e21, 7.508e21,
    1.6518e22, 3.4687e22, 7.6311e22, 1.67884e23, 3.69346e23, 7.38691e23, 1.625e24,
    3.575e24};

// Indexed by level - 1 like the two tables above, so a new level needs an entry in all three and a
// larger kLevels.
constexpr double kGemPrice[CalculationUtility::kLevels] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 25, 35, 45, 60, 80, 100, 130, 160,
    200, 250, 300, 400, 500, 620, 750, 800, 850, 900, 950, 1000, 1050, 1100, 1150, 1200,
    1250, 1300, 1350, 1400, 1450, 1550, 1650, 1750, 1850, 2000, 2200, 2400};

// Halves go to the even neighbour (the default floating-point rounding mode).
double RoundHalfEven(double v) { return std::nearbyint(v); }

// Guards the table lookups: levels count from 1, so level - 1 stays within 0..50.
bool InCatalogue(int level) { return level >= 1 && level <= CalculationUtility::kLevels; }

}  // namespace

// FormatNumber takes the size of this map as the first power of a thousand without a name, and
// looks names up with at(). The keys must therefore run from 0 without a gap; adding a fifth unit
// would move "aa" from 1e15 to 1e18.
const std::map<int, std::string> CalculationUtility::units = {
    {0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};

// t is not clamped: values outside 0..1 extrapolate beyond a and b.
double CalculationUtility::Lerp(double a, double b, double t) { return b * t + (1 - t) * a; }

double CalculationUtility::PlayerCostLevel(int playerLevel) {
    return RoundHalfEven(std::pow(2.0, playerLevel + 2));
}

double CalculationUtility::MachineProductionLevel(int machineLevel) {
    double x = InCatalogue(machineLevel) ? kProduction[machineLevel - 1] : 0.0;
    return RoundHalfEven(x * gameMultiplier);
}

double CalculationUtility::MachineCostLevel(int machineLevel, int purchases) {
    double base = 1.0;
    // Levels outside the catalogue still get a price, growing from a base of 1. The
    // single-precision 1.07 widened to double differs slightly from the 1.07 used for level 1.
    double coefficient = static_cast<double>(1.07f);
    if (InCatalogue(machineLevel)) {
        base = kBaseCost[machineLevel - 1];
        coefficient = machineLevel == 1 ? 1.07 : 1.175;
    }
    double p = std::pow(coefficient, purchases);
    // Rounded once, after scaling, so fractions do not build up over purchases. Level 1 after 2
    // purchases: 100 * 1.1449 * 2 = 228.98, giving 229.
    return RoundHalfEven((base * p) * gameMultiplier);
}

double CalculationUtility::MachineCostLevelGems(int machineLevel) {
    // Outside the catalogue the price is 1, not 0, which is the price of level 1.
    return InCatalogue(machineLevel) ? kGemPrice[machineLevel - 1] : 1.0;
}

namespace {
NumberNotation g_notation = NumberNotation::Letters;
unsigned g_notationVersion = 0;

// m x 10^e with m from 1 to under 10, the mantissa cut (never rounded) to three decimals.
std::string Scientific(double value) {
    int e = static_cast<int>(std::floor(std::log10(value)));
    double m = value / std::pow(10.0, e);
    // The logarithm can land one off next to a power of ten.
    if (m >= 10) m /= 10, ++e;
    if (m < 1) m *= 10, --e;
    // Cut before printing because %.3f rounds: 9.9996 would otherwise come out as 10.000. For
    // example, 1234567 gives e = 6 and m = 1.234567, written "1.234e6".
    m = std::floor(m * 1000) / 1000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3fe%d", m, e);
    return buf;
}
}  // namespace

void CalculationUtility::SetNumberNotation(NumberNotation notation) {
    // Setting the same notation again leaves the version alone, so texts already kept stay valid.
    if (notation == g_notation) return;
    g_notation = notation;
    ++g_notationVersion;
}

NumberNotation CalculationUtility::GetNumberNotation() { return g_notation; }

unsigned CalculationUtility::NumberNotationVersion() { return g_notationVersion; }

std::string CalculationUtility::FormatNumber(double value) {
    if (!(value >= 1)) return "0";  // also catches NaN
    char buf[64];
    // Below a thousand the whole number alone, whatever unit the logarithm would pick.
    if (value < 1000) {
        // to_chars writes no terminating zero, so the string is built from the range up to end.
        // 999.9 gives "999".
        char* end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::floor(value))).ptr;
        return std::string(buf, end);
    }
    if (g_notation == NumberNotation::Scientific) return Scientific(value);
    // The number of whole thousands-steps in the value: 1234567 gives k = 2, then 1234
    // thousandths, and finally "1.234M".
    int k = static_cast<int>(std::log(value) / std::log(1000.0));
    // The powers of a thousand a double holds exactly, as pow gives them; pow for the rest.
    static constexpr double kExactPowers[] = {1, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21};
    const bool exact = k >= 0 && k < static_cast<int>(std::size(kExactPowers));
    const double p = exact ? kExactPowers[k] : std::pow(1000.0, k);
    // Digits by integer arithmetic: the gold counter writes an amount on most steps, and printf's
    // float formatting was most of a step's cost. Thousandths cut down, as the counter always did.
    const long long thousandths = std::llround(std::floor((value / p) * 1000));
    char* end = std::to_chars(buf, buf + sizeof buf, thousandths / 1000).ptr;
    // The three digits are written one by one to keep leading zeros: 7 becomes "007".
    const int frac = static_cast<int>(thousandths % 1000);
    *end++ = '.';
    *end++ = static_cast<char>('0' + frac / 100);
    *end++ = static_cast<char>('0' + frac / 10 % 10);
    *end++ = static_cast<char>('0' + frac % 10);
    const int named = static_cast<int>(units.size());
    if (k < named) {
        const std::string& suffix = units.at(k);
        end = std::copy(suffix.begin(), suffix.end(), end);
    } else {
        // Letter pairs count in base 26 from the first unnamed power: k = 5 is "aa", k = 30 "az",
        // k = 31 "ba". The largest finite double has k = 102, so two letters are enough.
        const int j = k - named;
        *end++ = static_cast<char>('a' + j / 26);
        *end++ = static_cast<char>('a' + j % 26);
    }
    return std::string(buf, end);
}

double CalculationUtility::MachineFinalCost(int machineLevel, int purchases, float costReduction) {
    const float factor = 1.0f + costReduction;
    return MachineCostLevel(machineLevel, purchases) * static_cast<double>(factor);
}

double CalculationUtility::MachineProductionBoosted(int machineLevel, float instantBoost) {
    const float factor = 1.0f + instantBoost;
    return MachineProductionLevel(machineLevel) * static_cast<double>(factor);
}

double CalculationUtility::GoldProduction(double machinesBoosted, float earningsBoost5X, float speedBoost2X,
                                          float speedBoostSave) {
    // The two speed boosts add up before multiplying the earnings boost: 4, 1 and 0.5 give 5 * 2.5
    // = 12.5.
    const float factor = (1.0f + earningsBoost5X) * (1.0f + speedBoost2X + speedBoostSave);
    return machinesBoosted * static_cast<double>(factor);
}

double CalculationUtility::GoldProductionOffline(double machines, float offlineEarningsBoost, float speedBoostSave) {
    const float factor = (1.0f + offlineEarningsBoost) * (1.0f + speedBoostSave);
    return machines * static_cast<double>(factor);
}

double CalculationUtility::LapPay(int machineLevel, float lapSeconds, float offlineEarningsBoost,
                                  float earningsBoost5X) {
    // Here the two earnings boosts add up in one factor instead of multiplying. Level 1 over 10
    // seconds with 0.5 and 4 pays 8 * 10 * 5.5 = 440.
    const float factor = 1.0f + offlineEarningsBoost + earningsBoost5X;
    return std::nearbyint(MachineProductionLevel(machineLevel) * static_cast<double>(lapSeconds) *
                          static_cast<double>(factor));
}

double CalculationUtility::TrashRefund(int machineLevel, int purchases, double cap) {
    // Based on the price before any cost reduction, and left unrounded: level 1 after 2 purchases
    // refunds 2.29 unless cap is lower.
    return std::min(MachineCostLevel(machineLevel, purchases) / 100.0, cap);
}

int CalculationUtility::MergeExperience(int machineLevel) { return 2 * machineLevel; }
