/*
 * Pins the economy's formulas to exact numbers: how amounts are shortened for display, what
 * machines cost in gold and gems, what they produce, and the experience each player level takes.
 * The functions are called as statics with plain values, so the tests need no running game and can
 * run in any order. Levels outside the tables are checked as well, because each function has its
 * own fallback there.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "economy/CalculationUtility.h"

using CU = CalculationUtility;

// Digits are cut off, not rounded: 999.999 gives 999, and 2699.99 gives 2.699K. The largest double
// is 179.769 times 1000 to the 102nd; 102 - 5 = 97 = 3 * 26 + 19, which gives the letters d and t.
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

TEST(FormatNumber, TwoLetterSuffixesRunThroughTheAlphabet) {
    // k = 5 is "aa", k = 30 "az", k = 31 "ba".
    EXPECT_EQ(CU::FormatNumber(std::pow(1000.0, 30) * 2), "2.000az");
    EXPECT_EQ(CU::FormatNumber(std::pow(1000.0, 31) * 2), "2.000ba");
}

// Each purchase multiplies the price, and the result is rounded to a whole number: 200 * 1.07 =
// 214, then 228.98 becomes 229. Levels 2 and 3 grow by 1.175, as in 3000 * 1.175 = 3525.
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
    // The coefficient is widened from float so that it carries the same rounding error as the
    // expected formula; the price here is about 3.93, rounded to 4.
    EXPECT_EQ(CU::MachineCostLevel(52, 10), std::nearbyint(std::pow(static_cast<double>(1.07f), 10) * 2));
}

TEST(MachineProductionLevel, ScaledAndZeroOutside) {
    EXPECT_EQ(CU::MachineProductionLevel(1), 8);
    EXPECT_EQ(CU::MachineProductionLevel(2), 18);
    EXPECT_EQ(CU::MachineProductionLevel(51), 6.3071e16 * 2);
    EXPECT_EQ(CU::MachineProductionLevel(0), 0);
    EXPECT_EQ(CU::MachineProductionLevel(52), 0);
}

// A cost of 0 is a real entry, for level 1; the fallback outside the table is 1, so the two can be
// told apart.
TEST(MachineCostLevelGems, TableAndFallback) {
    EXPECT_EQ(CU::MachineCostLevelGems(1), 0);
    EXPECT_EQ(CU::MachineCostLevelGems(5), 4);
    EXPECT_EQ(CU::MachineCostLevelGems(50), 2200);
    EXPECT_EQ(CU::MachineCostLevelGems(51), 2400);
    EXPECT_EQ(CU::MachineCostLevelGems(0), 1);
    EXPECT_EQ(CU::MachineCostLevelGems(60), 1);
}

// The cost is 8 * 2^(level - 1). Level 30 gives 2^32, which no longer fits 32 bits.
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
