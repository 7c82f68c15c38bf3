// The mouse wheel through the real binary: the script's wheel command scrolls the shop's list, and
// a wheel line of any other shape stops the run before anything happens.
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

TEST(WheelEndToEnd, ABadWheelLineStopsTheRun) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\nwheel sideways Shop_Gui.machines_Scroll\n", "line 2"},
        {"wheel down\n", "usage: wheel up|down TARGET"},
        {"wheel up 5,-1\n", "\"5,-1\""},
        {"wheel#1 up Shop_Gui.machines_Scroll\n", "usage: wheel up|down TARGET"},  // the mouse's own, no pointer mark
    };
    for (const auto& c : cases) {
        GameDir dir;
        RunResult r = RunScript(dir, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db")) << "the run started anyway";
    }
}
