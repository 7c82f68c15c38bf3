// The shop through the real binary: opened from the game screen, scrolled to the best machine
// the player can buy with gold, buying from a row, and the back key closing it at once.
#include "RunGame.h"

using namespace e2e;

namespace {

// A player who has reached Machine_10 and has gold to spend.
void SeedProgress(const GameDir& dir) {
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(10);
        PlayerPrefs_Saves::SaveGold(1e9);
    });
}

}  // namespace

TEST(ShopEndToEnd, OpensScrolledToTheBestGoldRowBuysAPresentAndClosesWithTheBackKey) {
    GameDir dir;
    SeedProgress(dir);
    RunResult r = PlayScenario(dir, "shop_buy_a_present");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto before = ReadJson(dir / "before.json");
    auto fading = ReadJson(dir / "fading.json");
    auto open = ReadJson(dir / "open.json");
    auto bought = ReadJson(dir / "bought.json");
    auto closed = ReadJson(dir / "closed.json");

    EXPECT_EQ(fading["whichGuiIsOpen"], "Between");
    EXPECT_EQ(open["whichGuiIsOpen"], "Shop_Gui");
    EXPECT_EQ(open["shop"]["rows"], 51);
    // Machine_10 reached: machine 6 is the best one gold buys, and its row is at the top.
    EXPECT_EQ(open["shop"]["firstRowInView"], 6);
    EXPECT_EQ(open["widgets"]["Shop_Gui.thisCanvas"]["alpha"], 1);

    // The row's purchase: a normal present holding Machine_6 on the first free cell, paid in gold.
    EXPECT_EQ(bought["cells"][0]["presentType"], 0);
    EXPECT_EQ(bought["cells"][0]["present"], 6);
    EXPECT_LT(bought["gold"].get<double>(), before["gold"].get<double>());

    // The back key: the game screen at once, at full alpha.
    EXPECT_EQ(closed["whichGuiIsOpen"], "Main_Gui");
    EXPECT_EQ(closed["widgets"]["Main_Gui.thisPanel"]["alpha"], 1);
    EXPECT_EQ(closed["widgets"]["Game_Gui.thisPanel"]["alpha"], 1);
    EXPECT_FALSE(closed["widgets"]["Shop_Gui.shopPanel"]["active"].get<bool>() &&
                 closed["widgets"]["Shop_Gui.thisCanvas"]["alpha"].get<double>() > 0);
}
