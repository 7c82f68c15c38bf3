/*
 * Checks the static functions of CalculationUtility: how numbers are written, the price and
 * production tables, and the amounts built from them. Most tests are tables of inputs with their
 * expected results, compared with EXPECT_EQ even for doubles, so a change of rounding or of float
 * width shows up. The tests share one piece of state, the number notation, which belongs to the
 * class and not to a test. The test that switches it must switch it back, because the others
 * expect letters.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <gtest/gtest.h>

#include "economy/CalculationUtility.h"

using CU = CalculationUtility;

// Digits are cut, never rounded up: 999999.9 stays 999.999K and does not become 1.000M. Below 1000
// only the whole part is written, and a negative amount reads as 0. The largest double checks the
// far end of the suffixes: 1000^102 is 1e306, which leaves 179.769.
TEST(FormatNumber, ShortForms) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {-5, "0"},          {0, "0"},           {0.5, "0"},          {1, "1"},
        {999.99, "999"},    {999.999, "999"},   {1000, "1.000K"},    {40000, "40.000K"},
        {1234567, "1.234M"}, {999999.9, "999.999K"}, {1e9, "1.000B"}, {1e12, "1.000T"},
        {1e15, "1.000aa"},  {2.5e18, "2.500ab"}, {1e27, "1.000ae"},   {2699.9999284744263, "2.699K"},
        {1.7976931348623157e308, "179.769dt"},
    };
    for (const auto& c : cases) EXPECT_EQ(CU::FormatNumber(c.value), c.text) << c.value;
}

// The digits are written by integer arithmetic; they must be the ones printf's "%.3f" of the
// cut-down mantissa gives, at every magnitude and right at the thousandths' edges.
TEST(FormatNumber, DigitsMatchPrintfAcrossMagnitudes) {
    // A fixed start makes the sequence the same on each run, so a failing value can be met again.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^53 give a double from 0 up to, but not including, 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int n = 0; n < 20000; ++n) {
        // The random number is the exponent, which spreads the values evenly over the magnitudes
        // from 1 to 1e300. The half thousandth added to each seventh value matters for the small
        // ones; a large double swallows it.
        const double value = std::pow(10.0, next() * 300.0) + (n % 7 == 0 ? 0.0005 : 0.0);
        // The number of whole groups of three digits: for 1234567 the quotient is about 2.03, so k
        // is 2.
        const int k = static_cast<int>(std::log(value) / std::log(1000.0));
        char expected[64];
        if (value >= 1000) {
            // The floor comes before printing because "%.3f" rounds by itself. 1234567 becomes
            // 1.234567, then 1234.567, cut to 1234, and prints as 1.234; without the floor it
            // would print 1.235.
            std::snprintf(expected, sizeof expected, "%.3f",
                          std::floor((value / std::pow(1000.0, k)) * 1000) / 1000);
        } else {
            std::snprintf(expected, sizeof expected, "%.0f", std::floor(value));
        }
        const std::string text = CU::FormatNumber(value);
        // Only the leading digits are compared, since the expected text has no suffix. The
        // suffixes are covered by the tables of the other tests.
        EXPECT_EQ(text.substr(0, std::strlen(expected)), expected) << value;
    }
}

TEST(FormatNumber, TwoLetterSuffixesRunThroughTheAlphabet) {
    // k = 5 is "aa", k = 30 "az", k = 31 "ba".
    EXPECT_EQ(CU::FormatNumber(std::pow(1000.0, 30) * 2), "2.000az");
    // Counting from "aa" at k = 5, k = 31 is number 26: 26 / 26 gives the second first letter, b,
    // and the remainder 0 gives a.
    EXPECT_EQ(CU::FormatNumber(std::pow(1000.0, 31) * 2), "2.000ba");
}

TEST(FormatNumber, ScientificNotationCutsTheMantissaLikeTheLetters) {
    // This setting outlives the test. The checks up to the switch back are EXPECT and not ASSERT,
    // so a failure among them cannot leave the later tests in scientific notation.
    CU::SetNumberNotation(NumberNotation::Scientific);
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {-5, "0"},           {0.5, "0"},           {999.999, "999"},         {1000, "1.000e3"},
        {40000, "4.000e4"},  {1234567, "1.234e6"}, {999999.9, "9.999e5"},    {1e15, "1.000e15"},
        {2.5e18, "2.500e18"}, {2699.9999284744263, "2.699e3"}, {1.7976931348623157e308, "1.797e308"},
    };
    for (const auto& c : cases) EXPECT_EQ(CU::FormatNumber(c.value), c.text) << c.value;
    // Every power of ten lands on a mantissa of 1, whatever the logarithm rounds to.
    for (int e = 3; e <= 300; ++e) EXPECT_EQ(CU::FormatNumber(std::pow(10.0, e)), "1.000e" + std::to_string(e));
    // Read before the switch and compared only for being different, so the test does not fix how
    // the version counts.
    const unsigned version = CU::NumberNotationVersion();
    CU::SetNumberNotation(NumberNotation::Letters);
    EXPECT_NE(CU::NumberNotationVersion(), version);
    EXPECT_EQ(CU::FormatNumber(1e15), "1.000aa");
}

// The arguments are the level and the purchases already made. Level 1 grows by 1.07 a purchase and
// levels 2 and 3 by 1.175, rounded to whole gold: 200 * 1.07 * 1.07 is 228.98, so 229.
TEST(MachineCostLevel, PricesRiseWithPurchasesOfThatLevel) {
    EXPECT_EQ(CU::MachineCostLevel(1, 0), 200);
    EXPECT_EQ(CU::MachineCostLevel(1, 1), 214);
    EXPECT_EQ(CU::MachineCostLevel(1, 2), 229);
    EXPECT_EQ(CU::MachineCostLevel(2, 0), 3000);
    EXPECT_EQ(CU::MachineCostLevel(2, 1), 3525);
    EXPECT_EQ(CU::MachineCostLevel(3, 0), 9600);
    EXPECT_EQ(CU::MachineCostLevel(3, 1), 11280);
    EXPECT_EQ(CU::MachineCostLevel(3, 2), 13254);
    // Outside the catalogue: base 1, coefficient 1.07 in single precision.
    EXPECT_EQ(CU::MachineCostLevel(0, 0), 2);
    // The factor must be widened from the float 1.07f to match. The result is about 3.93, which
    // rounds to 4.
    EXPECT_EQ(CU::MachineCostLevel(52, 10), std::nearbyint(std::pow(static_cast<double>(1.07f), 10) * 2));
}

TEST(MachineProductionLevel, ScaledAndZeroOutside) {
    EXPECT_EQ(CU::MachineProductionLevel(1), 8);
    EXPECT_EQ(CU::MachineProductionLevel(2), 18);
    // The last level of the catalogue. One level further the production is 0, while the price
    // above still falls back to a small amount.
    EXPECT_EQ(CU::MachineProductionLevel(51), 6.3071e16 * 2);
    EXPECT_EQ(CU::MachineProductionLevel(0), 0);
    EXPECT_EQ(CU::MachineProductionLevel(52), 0);
}

// Level 1 costs 0 gems by the table, but a level outside the table costs 1, so 0 does not mean an
// unknown level.
TEST(MachineCostLevelGems, TableAndFallback) {
    EXPECT_EQ(CU::MachineCostLevelGems(1), 0);
    EXPECT_EQ(CU::MachineCostLevelGems(5), 4);
    EXPECT_EQ(CU::MachineCostLevelGems(50), 2200);
    EXPECT_EQ(CU::MachineCostLevelGems(51), 2400);
    EXPECT_EQ(CU::MachineCostLevelGems(0), 1);
    EXPECT_EQ(CU::MachineCostLevelGems(60), 1);
}

// The cost is 2 to the power of level + 2. Level 30 needs 2^32, which no longer fits in 32 bits.
TEST(PlayerCostLevel, DoublesEachLevel) {
    EXPECT_EQ(CU::PlayerCostLevel(1), 8);
    EXPECT_EQ(CU::PlayerCostLevel(2), 16);
    EXPECT_EQ(CU::PlayerCostLevel(10), 4096);
    EXPECT_EQ(CU::PlayerCostLevel(30), 4294967296.0);
}

TEST(Lerp, Endpoints) {
    EXPECT_EQ(CU::Lerp(2, 10, 0), 2);
    EXPECT_EQ(CU::Lerp(2, 10, 1), 10);
    EXPECT_EQ(CU::Lerp(2, 10, 0.5), 6);
}

// The amounts the grid, the trucks and the shop take from here. Boost factors are single-precision
// and each factor is formed in single precision before it multiplies an amount: at the top level a
// lap paid with a fifth more earns 1513704060149192704, where a factor of exactly 1.2 would give
// 1.513704e18.
TEST(EconomyAmounts, LapPayProductionRefundAndExperience) {
    // Boosts are passed as what they add to 1, so 4 means five times. Speed boosts add up before
    // they multiply: 8 * (1 + 4) * (1 + 1 + 0.5) is 100. A lap is production times seconds,
    // rounded with halves to even: 8 * 0.3125 is 2.5 and pays 2. A refund is a hundredth of the
    // next price, so 3525 returns 35.25.
    struct Case {
        const char* what;
        double got, expected;
    } cases[] = {
        {"a level-1 lap of 10 s", CU::LapPay(1, 10, 0, 0), 80},
        {"a lap paying 2.5 rounds to even", CU::LapPay(1, 0.3125f, 0, 0), 2},
        {"a lap paying 3.5 rounds to even", CU::LapPay(1, 0.4375f, 0, 0), 4},
        {"earnings x5 pay five times", CU::LapPay(1, 10, 0, 4), 400},
        {"a fifth more, lap of 9.7 s", CU::LapPay(2, 9.7f, 0.2f, 0), 210},
        {"a fifth more at the top level", CU::LapPay(51, 10, 0.2f, 0), 1513704060149192704.0},
        {"outside the catalogue a lap pays nothing", CU::LapPay(52, 10, 0, 0), 0},
        {"a tapped truck's machine", CU::MachineProductionBoosted(1, 0.5f), 12},
        {"an untapped one", CU::MachineProductionBoosted(2, 0), 18},
        {"shown with the standing speed", CU::GoldProduction(8, 0, 0, 0.5f), 12},
        {"shown with every boost", CU::GoldProduction(8, 4, 1, 0.5f), 100},
        {"away with both standing bonuses", CU::GoldProductionOffline(8, 0.2f, 0.5f), 14.40000057220459},
        {"away with none", CU::GoldProductionOffline(26, 0, 0), 26},
        {"a trashed Machine_1 returns a hundredth", CU::TrashRefund(1, 0, 100000), 2},
        {"after purchases, of the next price", CU::TrashRefund(2, 1, 100000), 35.25},
        {"at most the cap", CU::TrashRefund(20, 0, 100000), 100000},
        {"ten off the price", CU::MachineFinalCost(2, 0, -0.1f), 2699.9999284744263},
        {"no reduction", CU::MachineFinalCost(3, 2, 0), 13254},
        {"merging two Machine_1", static_cast<double>(CU::MergeExperience(1)), 2},
        {"merging two Machine_7", static_cast<double>(CU::MergeExperience(7)), 14},
    };
    // Compared exactly: the odd tails such as 14.40000057220459 come from the single-precision
    // factors and are part of the expected result.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}
