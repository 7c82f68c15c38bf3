// The catalogue's states follow the highest machine reached.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"

namespace {

using CatalogueTest = GameFixture;

// 'G' gold, 'E' gems, 'A' the video offer, '-' a button that cannot be used.
std::string States(Game_Manager& gm) {
    std::string out;
    for (const auto& row : gm.MachinesValues) {
        if (!row.buttonUnlocked) out += '-';
        else out += row.buyState == BuyState::Gold ? 'G' : row.buyState == BuyState::Gems ? 'E' : 'A';
        if (out.size() == 10) break;
    }
    return out;
}

}  // namespace

TEST_F(CatalogueTest, ButtonsByHighestMachine) {
    struct Case {
        int highest;
        const char* states;  // levels 1 to 10
    } cases[] = {
        {1, "G---------"}, {5, "G---------"}, {6, "GG--------"},
        {7, "GGG-------"}, {8, "GGGGEE----"}, {10, "GGGGGGEE--"},
    };
    for (const auto& c : cases) {
        gm().highestMachine = c.highest;
        gm().SetMachinesValuesPanel();
        EXPECT_EQ(States(gm()), c.states) << "highest " << c.highest;
    }
    // A gem entry shows its gem price.
    gm().highestMachine = 8;
    gm().SetMachinesValuesPanel();
    EXPECT_EQ(gm().MachinesValues[4].costLevel, CalculationUtility::MachineCostLevelGems(5));
}

TEST_F(CatalogueTest, TheVideoOfferReplacesTheGoldBuyOfFiveBelowTheHighest) {
    gm().highestMachine = 7;
    gm().SetMachinesValuesPanel();
    gm().CheckGetMachineForWatchAd();  // below the threshold: nothing
    EXPECT_EQ(States(gm()), "GGG-------");
    gm().highestMachine = 9;
    gm().SetMachinesValuesPanel();
    gm().CheckGetMachineForWatchAd();
    EXPECT_EQ(States(gm()), "GGGAGEE---");
    EXPECT_TRUE(gm().ResetMachineForWatchAd());
    EXPECT_EQ(States(gm()), "GGGGGEE---");
    EXPECT_FALSE(gm().ResetMachineForWatchAd());
}
