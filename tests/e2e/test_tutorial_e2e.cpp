// The first run's tutorial through the real binary: played by taps and a drag only, with the daily
// bonus held back until its end; and a kill (SIGKILL) at each of its steps, then a restart, resumes
// at that step.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunGame.h"

using namespace e2e;
using json = nlohmann::json;

namespace {

// The player's actions, one per step, in order.
const char* const kActions[] = {
    "tap Main_Gui.buyMachine_Btn\nwait 1.5\n",
    "tap GridCell_1\nwait 1\n",
    "drag GridCell_0 GridCell_1\nwait 4\ntap MachineUpgrade_Gui.background_Btn\nwait 0.5\n",
    "tap Main_Gui.shop_Btn\nwait 1\n",
    "tap Shop_Gui.back_Btn\nwait 0.5\n",
};

int PresentsOnGrid(const json& d) {
    int n = 0;
    for (const auto& c : d["cells"]) n += c["present"].get<int>() != 0 ? 1 : 0;
    return n;
}


}  // namespace

TEST(TutorialE2E, AFirstRunPlaysTheTutorialByTapsAndADragAndTheBonusesArriveRightAfter) {
    GameDir dir;
    // A dump after each step; a tap outside the hole (the empty field, the career pill) first.
    std::string script = "wait 1.6\ntap 540,1300\ntap Main_Gui.career_Btn\nwait 0.5\ndump " + dir / "0.json" + "\n";
    for (int i = 0; i < 5; ++i) script += std::string(kActions[i]) + "dump " + dir / (std::to_string(i + 1) + ".json") + "\n";
    script += "wait 1\ndump " + dir / "after.json" + "\n";
    RunResult r = RunScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const struct {
        int progress, step;
        bool overlay;
        const char* screen;
    } steps[] = {
        {0, 1, true, "Main_Gui"},  // the taps outside the hole did nothing
        {2, 2, true, "Main_Gui"},  // quick buy: the present on GridCell_1
        {2, 3, true, "Main_Gui"},  // the present opened: the merge
        {3, 4, true, "Main_Gui"},  // merged, the reveal closed: the shop button
        {4, 5, false, "Shop_Gui"},
        {6, 6, false, "Main_Gui"},
    };
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE("after step " + std::to_string(i));
        const json d = ReadJson(dir / (std::to_string(i) + ".json"));
        EXPECT_EQ(d["tutorial"]["progress"], steps[i].progress);
        EXPECT_EQ(d["tutorial"]["step"], steps[i].step);
        EXPECT_EQ(d["tutorial"]["overlay"], steps[i].overlay);
        EXPECT_EQ(d["whichGuiIsOpen"], steps[i].screen);
        if (i < 5) {
            // No golden present and no daily gems before the end.
            EXPECT_EQ(d["gems"], 0);
            EXPECT_EQ(d["goldenPresentsWaiting"], 0);
            EXPECT_EQ(PresentsOnGrid(d), i == 1 ? 1 : 0);
        }
    }
    EXPECT_EQ(ReadJson(dir / "1.json")["cells"][1]["presentType"], 1);
    EXPECT_EQ(ReadJson(dir / "2.json")["cells"][1]["machine"], 1);
    EXPECT_EQ(ReadJson(dir / "3.json")["highestMachine"], 2);
    // Both arrive right after: the first day's gems and its golden presents.
    const json end = ReadJson(dir / "5.json");
    EXPECT_EQ(end["tutorial"]["isTutorial"], false);
    EXPECT_EQ(end["gems"], 10);
    const json after = ReadJson(dir / "after.json");
    EXPECT_GT(PresentsOnGrid(after) + after["goldenPresentsWaiting"].get<int>(), 0);
}

TEST(TutorialE2E, AKillAtEachTutorialStepThenARestartResumesAtThatStep) {
    // After k actions the saved progress is this, and a restart starts the step after it.
    const struct {
        int progress, resumedStep;
        bool overlay;
    } expected[] = {{0, 1, true}, {2, 3, true}, {2, 3, true}, {3, 4, true}, {4, 5, false}, {6, 6, false}};
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE("killed after " + std::to_string(k) + " actions");
        GameDir dir;
        std::string script = "wait 1.6\n";
        for (int i = 0; i < k; ++i) script += kActions[i];
        script += "dump -\n";
        const std::vector<json> before = RunThenKill(dir / "data", script);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0]["tutorial"]["progress"], expected[k].progress);

        RunResult r = RunScript(dir, "wait 1.6\ndump " + dir / "restart.json" + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const json d = ReadJson(dir / "restart.json");
        EXPECT_EQ(d["tutorial"]["progress"], expected[k].progress == 5 ? 6 : expected[k].progress);
        EXPECT_EQ(d["tutorial"]["step"], expected[k].resumedStep);
        EXPECT_EQ(d["tutorial"]["overlay"], expected[k].overlay);
        EXPECT_EQ(d["tutorial"]["isTutorial"], k < 5);
        // Killed at the present step, the present was kept with the other slots: GridCell_1 holds
        // its Machine_1, ready for the merge.
        if (k == 1) {
            EXPECT_EQ(d["cells"][1]["machine"], 1);
        }
    }
}
