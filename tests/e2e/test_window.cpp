// The real window under a virtual X display: a synthetic click on the quick-buy button buys a
// machine, and a synthetic drag merges two. The window runs on real time, so the script leaves
// generous pauses; what happened is read back from the save afterwards. And a script shown in the
// window ends exactly where the same script ends headless.
#include <cstdlib>

#include "RunGame.h"

using namespace e2e;

namespace {

bool Have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

std::string At(const nlohmann::json& xy) {
    // Canvas pixels to the 540 x 960 window, which shows the 1080 x 1920 canvas at half size.
    return std::to_string(static_cast<int>(xy[0].get<double>() / 2)) + " " +
           std::to_string(static_cast<int>(xy[1].get<double>() / 2));
}

}  // namespace

TEST(Window, ASyntheticClickBuysAndASyntheticDragMerges) {
    if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool (./test installs them)";
    GameDir dir;
    // Where things are, from the same layout run headless.
    RunResult look = PlayScript(dir, "dump " + dir / "layout.json" + "\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    auto layout = ReadJson(dir / "layout.json");
    const auto& b = layout["widgets"]["Main_Gui.buyMachine_Btn"]["rect"];
    const nlohmann::json buy = {b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2};
    const std::string cell0 = At(layout["cells"][0]["screen"]), cell1 = At(layout["cells"][1]["screen"]);
    const std::string mid = At(nlohmann::json::array({(layout["cells"][0]["screen"][0].get<double>() + layout["cells"][1]["screen"][0].get<double>()) / 2,
                                                      (layout["cells"][0]["screen"][1].get<double>() + layout["cells"][1]["screen"][1].get<double>()) / 2}));

    const std::string script = dir / "window.sh";
    std::ofstream(script) << "set -e\n"
                             "TZ=UTC " << Quote(RIGMERGE_BINARY) << " --data-dir " << Quote(dir / "data")
                          << " --seed 7 --now '2026-03-01 12:00:30' > " << Quote(dir / "window.log") << " 2>&1 &\n"
                             "game=$!\n"
                             "w=$(timeout 20 xdotool search --sync --onlyvisible --name rigmerge | head -1)\n"
                             "sleep 3\n"  // past the loading screen
                             "xdotool mousemove --window $w " << At(buy) << " click 1\n"
                             "sleep 0.7\n"
                             "xdotool mousemove --window $w " << At(buy) << " click 1\n"
                             "sleep 1.5\n"
                             "xdotool mousemove --window $w " << cell0 << " mousedown 1\n"
                             "sleep 0.2\n"
                             "xdotool mousemove --window $w " << mid << "\n"
                             "sleep 0.2\n"
                             "xdotool mousemove --window $w " << cell1 << "\n"
                             "sleep 0.2\n"
                             "xdotool mouseup 1\n"
                             "sleep 1.5\n"
                             "kill -TERM $game\n"
                             "wait $game\n";
    const int rc = std::system(("xvfb-run -a -s '-screen 0 1280x1024x24' bash " + Quote(script) + " > " +
                                Quote(dir / "xvfb.log") + " 2>&1").c_str());
    ASSERT_EQ(rc, 0) << ReadBytes(dir / "xvfb.log") << ReadBytes(dir / "window.log");

    RunResult after = RunScript(dir, "dump " + dir / "after.json" + "\n", "", "2026-03-01 12:01:30");
    ASSERT_EQ(after.exitCode, 0) << after.output;
    auto state = ReadJson(dir / "after.json");
    EXPECT_EQ(state["cells"][0]["machine"], 0) << ReadBytes(dir / "window.log");
    EXPECT_EQ(state["cells"][1]["machine"], 2);
    EXPECT_EQ(state["highestMachine"], 2);
    EXPECT_LT(state["gold"].get<double>(), layout["gold"].get<double>());  // two machines paid for
}

TEST(Window, AScriptShownInTheWindowEndsWhereItEndsHeadless) {
    if (!Have("xvfb-run")) GTEST_SKIP() << "needs xvfb-run (./test installs it)";
    const std::string script =
        "tap Main_Gui.buyMachine_Btn\n"
        "tap#1 Main_Gui.buyMachine_Btn\n"
        "drag#2 GridCell_0 GridCell_1\n"
        "wait 0.5\n";
    GameDir headless, shown;
    auto endsIn = [&](const GameDir& dir) {
        return "dump " + dir / "end.json" + "\nscreenshot " + dir / "end.png" + "\n";
    };
    RunResult h = PlayScript(headless, script + endsIn(headless));
    ASSERT_EQ(h.exitCode, 0) << h.output;

    SettleDailyBonus(shown);
    std::ofstream(shown / "window.script") << "wait 1.6\n" << script << endsIn(shown);
    const std::string run = "xvfb-run -a -s '-screen 0 1280x1024x24' env TZ=UTC " + Quote(RIGMERGE_BINARY) +
                            " --data-dir " + Quote(shown / "data") + " --script " + Quote(shown / "window.script") +
                            " --seed 7 --now '2026-03-01 12:00:00' > " + Quote(shown / "window.log") + " 2>&1";
    const int rc = std::system(run.c_str());
    ASSERT_EQ(rc, 0) << ReadBytes(shown / "window.log");

    auto a = ReadJson(headless / "end.json"), b = ReadJson(shown / "end.json");
    EXPECT_EQ(b["highestMachine"], 2) << ReadBytes(shown / "window.log");
    // The window says what it opened on in the log; everything else is the same state.
    EXPECT_TRUE(LogHas(b, "window:")) << "not shown in a window";
    a.erase("log");
    b.erase("log");
    EXPECT_EQ(a, b);
    EXPECT_EQ(ReadBytes(headless / "end.png"), ReadBytes(shown / "end.png"))
        << "the same renderer draws both";
}
