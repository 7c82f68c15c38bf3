// The core loop played through the real binary: buy, merge, trash, presents, restart.
#include <cmath>
#include <set>

#include "RunGame.h"

using namespace e2e;

namespace {
int MachineOn(const nlohmann::json& d, int cell) { return d["cells"][cell]["machine"].get<int>(); }
}  // namespace

TEST(CoreLoop, BuyTwiceAndMerge) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "buy_twice_and_merge");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto b = ReadJson(dir / "bought.json");
    EXPECT_EQ(MachineOn(b, 0), 1);
    EXPECT_EQ(MachineOn(b, 1), 1);
    EXPECT_LT(b["gold"].get<double>(), 40000);

    auto m = ReadJson(dir / "merged.json");
    EXPECT_EQ(MachineOn(m, 0), 0);
    EXPECT_EQ(MachineOn(m, 1), 2);
    EXPECT_EQ(m["currentcost"], 2);
    EXPECT_EQ(m["playerExp"], 0);  // the experience is still on its way

    // Both level-1 trucks leave at their next pass of the exit; one level-2 truck drives on.
    ASSERT_EQ(m["trucks"].size(), 3u);
    EXPECT_EQ(m["trucks"][2]["id"], "Truck_2");
    EXPECT_EQ(m["trucks"][2]["level"], 2);

    // A first Machine_2 is revealed; its experience waits for the new-machine dialog to close.
    auto v = ReadJson(dir / "revealed.json");
    EXPECT_EQ(v["whichGuiIsOpen"], "MachineUpgrade_Gui");
    EXPECT_EQ(v["playerExp"], 0);

    // Twice the merged machines' number.
    auto l = ReadJson(dir / "landed.json");
    EXPECT_EQ(l["playerExp"], 2);
    EXPECT_EQ(l["highestMachine"], 2);
    RunResult later = PlayScript(dir, "wait 0.1\n");  // the restart also rebuilds one truck
    ASSERT_EQ(later.exitCode, 0) << later.output;
}

TEST(CoreLoop, TrucksPayWholeLaps) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "trucks_pay_whole_laps");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto a = ReadJson(dir / "start.json");
    auto b = ReadJson(dir / "end.json");
    // Timed gifts add more Machine_1 on the way; every truck is then a level-1 truck with the same lap.
    for (const auto& t : b["trucks"]) ASSERT_EQ(t["level"], 1);
    const double lapTime = b["trucks"][0]["pathTime"].get<double>();
    ASSERT_GT(lapTime, 1.0);
    // Machine_1 makes 8 a second; the standing offline-earnings bonus adds a fifth on the road too.
    const double lapPay = std::nearbyint(8 * lapTime * static_cast<double>(1 + 0.2f));
    const double earned = b["gold"].get<double>() - a["gold"].get<double>();
    const double laps = earned / lapPay;
    EXPECT_GE(laps, 1);
    EXPECT_DOUBLE_EQ(laps, std::floor(laps)) << "earned " << earned << " at " << lapPay << " a lap";
    EXPECT_LE(laps, static_cast<double>(b["trucks"].size()) * (std::floor(120 / lapTime) + 1));
}

TEST(CoreLoop, MergedTrucksLeaveAndTheRestartRebuildsTrucksInCellOrder) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "merged_trucks_leave");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Once the merged machines' trucks have left, every machine has exactly one truck of its level.
    auto levelsOf = [](const nlohmann::json& d, const char* list, const char* field) {
        std::multiset<int> levels;
        for (const auto& e : d[list])
            if (e[field].get<int>() > 0) levels.insert(e[field].get<int>());
        return levels;
    };
    auto later = ReadJson(dir / "later.json");
    EXPECT_EQ(levelsOf(later, "trucks", "level"), levelsOf(later, "cells", "machine"));
    EXPECT_EQ(later["cells"][1]["machine"], 2);

    // After a restart the trucks come back one per machine, in cell order, numbered from Truck_0.
    RunResult again = PlayScript(dir, "dump " + dir / "again.json" + "\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    auto a = ReadJson(dir / "again.json");
    std::vector<int> byCell;
    for (const auto& c : a["cells"])
        if (c["machine"].get<int>() > 0) byCell.push_back(c["machine"].get<int>());
    ASSERT_EQ(a["trucks"].size(), byCell.size());
    for (size_t i = 0; i < byCell.size(); ++i) {
        EXPECT_EQ(a["trucks"][i]["id"], "Truck_" + std::to_string(i));
        EXPECT_EQ(a["trucks"][i]["level"], byCell[i]);
    }
}

TEST(CoreLoop, QuickBuyOnAFullGridOpensTheAlertAndSpendsNothing) {
    GameDir dir;
    std::string script;
    for (int i = 0; i < 4; ++i) script += "tap Main_Gui.buyMachine_Btn\n";
    script += "wait 1\ndump " + dir / "full.json" + "\n";
    script += "tap Main_Gui.buyMachine_Btn\ndump " + dir / "alert.json" + "\n";
    RunResult r = PlayScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto full = ReadJson(dir / "full.json");
    auto alert = ReadJson(dir / "alert.json");
    EXPECT_TRUE(alert["alertOpen"].get<bool>());
    EXPECT_EQ(alert["gold"], full["gold"]);
    EXPECT_EQ(alert["selectedCost"], full["selectedCost"]);
    EXPECT_EQ(alert["widgets"]["Main_Gui.buyMachine_Txt"]["text"], full["widgets"]["Main_Gui.buyMachine_Txt"]["text"]);
}

TEST(CoreLoop, TrashEmptiesTheCellForASmallRefundAndAWaitingGoldenPresentTakesIt) {
    GameDir dir;
    std::string fill;
    for (int i = 0; i < 4; ++i) fill += "tap Main_Gui.buyMachine_Btn\n";
    RunResult first = PlayScript(dir, fill + "wait 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // A golden present is owed while every cell is taken.
    EditSave(dir, [](engine::WallClock&) { PlayerPrefs_Saves::SaveGoldenPresents(1); });

    RunResult second = PlayScript(dir,
                                 "wait 0.1\n"
                                 "dump " + dir / "before.json" + "\n"
                                 "drag GridCell_2 Trash\n"
                                 "tap TrashConfirm_Gui.trash_Btn\n"  // the machine asks first
                                 "dump " + dir / "after.json" + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto before = ReadJson(dir / "before.json");
    auto after = ReadJson(dir / "after.json");
    EXPECT_EQ(MachineOn(after, 2), 0);
    EXPECT_EQ(MachineOn(before, 2), 1);
    EXPECT_EQ(after["currentcost"].get<int>(), before["currentcost"].get<int>() - 1);
    EXPECT_GT(after["gold"].get<double>(), before["gold"].get<double>());
    EXPECT_LE(after["gold"].get<double>() - before["gold"].get<double>(), 100000);
    // The freed cell goes to the golden present that was waiting for it.
    EXPECT_EQ(before["goldenPresentsWaiting"], 1);
    EXPECT_EQ(after["goldenPresentsWaiting"], 0);
    EXPECT_EQ(after["cells"][2]["presentType"], 2);
    EXPECT_GE(after["cells"][2]["present"].get<int>(), 1);
}

TEST(CoreLoop, ARestartKeepsEveryMachineOnItsCell) {
    GameDir dir;
    RunResult first = PlayScript(dir,
                                "tap Main_Gui.buyMachine_Btn\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "drag GridCell_0 GridCell_1\n"
                                "wait 1\n"
                                "drag GridCell_2 GridCell_3\n"
                                "wait 1\n"
                                "dump " + dir / "first.json" + "\n"
                                "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    RunResult second = PlayScript(dir, "wait 2\ndump " + dir / "second.json" + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto a = ReadJson(dir / "first.json");
    auto b = ReadJson(dir / "second.json");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(MachineOn(a, c), MachineOn(b, c)) << "GridCell_" << c;
    EXPECT_EQ(MachineOn(b, 1), 2);
    EXPECT_EQ(MachineOn(b, 3), 1);
    EXPECT_EQ(b["currentcost"], a["currentcost"]);
}
