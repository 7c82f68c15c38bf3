// The mouse wheel through the real binary: the script's wheel command scrolls the shop's list (its
// bad lines are in the bad-input table).
#include "RunGame.h"

using namespace e2e;

TEST(WheelEndToEnd, ScrollsTheShopListANotchALine) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "shop_wheel");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto top = [&](const char* dump) {
        return ReadJson(dir / dump)["widgets"]["Shop_Gui.machinesContent"]["rect"][1].get<double>();
    };
    const double open = top("open.json"), down = top("down.json"), up = top("up.json");
    // Down moves the rows up the screen, showing the ones below; a notch is the same distance each way.
    EXPECT_LT(down, open);
    EXPECT_NEAR(up - down, (open - down) / 3, 0.5);
    EXPECT_GT(ReadJson(dir / "down.json")["shop"]["firstRowInView"].get<int>(),
              ReadJson(dir / "open.json")["shop"]["firstRowInView"].get<int>());
}
