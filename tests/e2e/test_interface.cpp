// The interface shell through the real binary: loading, the back key, the reveal and its dialog,
// the level-up dialog and the gold counter.
#include "RunGame.h"

using namespace e2e;

namespace {
// The dump is const, and nlohmann's const operator[] must not be given a missing key, so the
// widget has to be one the dump lists. A value that is not a boolean makes get throw.
bool Shown(const nlohmann::json& d, const std::string& widget) { return d["widgets"][widget]["active"].get<bool>(); }
}  // namespace

TEST(Interface, TheLoadingScreenGivesWayToTheGameScreenAndBackChangesNothing) {
    GameDir dir;
    SettleDailyBonus(dir);
    // The dumps fall 0.5 and 2 seconds into the script, one on each side of the change of screen.
    // The third follows the key with no wait, so it shows the immediate effect of going back.
    RunResult r = RunScript(dir,
                            "wait 0.5\n"
                            "dump " + dir / "loading.json" + "\n"
                            "wait 1.5\n"
                            "dump " + dir / "game.json" + "\n"
                            "key escape\n"
                            "dump " + dir / "back.json" + "\n");
    // An assertion, not an expectation: after a failed run the dumps may not exist, and reading
    // them would hide the program's own output.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto loading = ReadJson(dir / "loading.json");
    auto game = ReadJson(dir / "game.json");
    auto back = ReadJson(dir / "back.json");
    EXPECT_TRUE(Shown(loading, "Loading_Gui.thisPanel"));
    EXPECT_FALSE(Shown(game, "Loading_Gui.thisPanel"));
    EXPECT_EQ(game["whichGuiIsOpen"], "Main_Gui");
    EXPECT_EQ(back["whichGuiIsOpen"], "Main_Gui");
    // The name of the open screen could stay right while the panel faded out, so its opacity is
    // checked too.
    EXPECT_EQ(back["widgets"]["Game_Gui.thisPanel"]["alpha"], 1);
    EXPECT_EQ(back["gold"], game["gold"]);
}

TEST(Interface, TheFirstMachine3IsRevealedAndItsExperienceWaitsForTheDialog) {
    GameDir dir;
    std::string script;
    // Four Machine_1 fill cells 0 to 3 in order, and the drags below count on those places.
    for (int i = 0; i < 4; ++i) script += "tap Main_Gui.buyMachine_Btn\n";
    // Each merge leaves its result in the cell dropped on: 0 onto 1 and 2 onto 3 make two
    // Machine_2, then 1 onto 3 makes the Machine_3 in cell 3. Only a reveal opens a dialog, so the
    // second merge has no tap after it.
    script +=
        "drag GridCell_0 GridCell_1\n"  // the first Machine_2: revealed
        "wait 4\n"
        "tap MachineUpgrade_Gui.background_Btn\n"
        "drag GridCell_2 GridCell_3\n"  // a second Machine_2: just experience
        "wait 4\n"
        "drag GridCell_1 GridCell_3\n"  // the first Machine_3: revealed with an unlock
        "wait 4\n"
        "dump " + dir / "revealed.json" + "\n"
        "tap MachineUpgrade_Gui.background_Btn\n"
        "dump " + dir / "closed.json" + "\n"
        "wait 4\n"
        "dump " + dir / "landed.json" + "\n";
    RunResult r = PlayScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto revealed = ReadJson(dir / "revealed.json");
    EXPECT_EQ(revealed["whichGuiIsOpen"], "MachineUpgrade_Gui");
    EXPECT_EQ(revealed["highestMachine"], 3);
    EXPECT_EQ(revealed["cells"][3]["machine"], 3);
    EXPECT_EQ(revealed["widgets"]["MachineUpgrade_Gui.unlocksGroup"]["alpha"], 1);
    EXPECT_TRUE(Shown(revealed, "Game_Gui.nextDrillBarFrame"));  // what machine 3 unlocks
    EXPECT_EQ(revealed["playerExp"], 4);  // the two earlier merges: 2 + 2

    auto closed = ReadJson(dir / "closed.json");
    EXPECT_EQ(closed["whichGuiIsOpen"], "Main_Gui");
    // Still 4 straight after the tap: closing the dialog only releases the experience, which is
    // added later.
    EXPECT_EQ(closed["playerExp"], 4);

    // 4 more arrive with the particle: 8 in all, which is level 2.
    auto landed = ReadJson(dir / "landed.json");
    EXPECT_EQ(landed["playerLevel"], 2);
    // The level uses up all 8 points, so the count starts again from 0.
    EXPECT_EQ(landed["playerExp"], 0);
}

TEST(Interface, TheLevelUpDialogClosesOnlyWhenReadyAndPaysItsGems) {
    GameDir dir;
    std::string script;
    for (int i = 0; i < 4; ++i) script += "tap Main_Gui.buyMachine_Btn\n";
    // The same merges as in the test above, but the dump comes 1.5 seconds after the reveal
    // closes, while the level-up dialog is still opening. The first tap follows at once and the
    // second 1.2 seconds later.
    script +=
        "drag GridCell_0 GridCell_1\nwait 4\ntap MachineUpgrade_Gui.background_Btn\n"
        "drag GridCell_2 GridCell_3\nwait 4\n"
        "drag GridCell_1 GridCell_3\nwait 4\ntap MachineUpgrade_Gui.background_Btn\n"
        "wait 1.5\n"  // the experience lands: level 2
        "dump " + dir / "opening.json" + "\n"
        "tap LevelUp_Gui.background_Btn\n"
        "dump " + dir / "early.json" + "\n"
        "wait 1.2\n"
        "tap LevelUp_Gui.background_Btn\n"
        "dump " + dir / "closed.json" + "\n";
    RunResult r = PlayScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto opening = ReadJson(dir / "opening.json");
    auto early = ReadJson(dir / "early.json");
    auto closed = ReadJson(dir / "closed.json");
    EXPECT_EQ(opening["playerLevel"], 2);
    EXPECT_TRUE(Shown(opening, "LevelUp_Gui.thisPanel"));
    EXPECT_TRUE(Shown(early, "LevelUp_Gui.thisPanel"));  // not ready yet: the tap does nothing
    EXPECT_FALSE(Shown(closed, "LevelUp_Gui.thisPanel"));
    EXPECT_EQ(closed["whichGuiIsOpen"], "Main_Gui");
    // Measured from the dump with the dialog already open, so gems paid on opening would give a
    // difference of 0 and fail.
    EXPECT_EQ(closed["gems"].get<int>(), opening["gems"].get<int>() + 5);  // level 2's row
}

TEST(Interface, TheGoldCounterCountsUpAndEndsOnTheAmount) {
    GameDir dir;
    // The first dump is taken 0.15 seconds after the key, during the count, and the second at 0.65
    // seconds, when it has ended.
    RunResult r = PlayScript(dir,
                             "key up\n"
                             "wait 0.15\n"
                             "dump " + dir / "counting.json" + "\n"
                             "wait 0.5\n"
                             "dump " + dir / "done.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto counting = ReadJson(dir / "counting.json");
    auto done = ReadJson(dir / "done.json");
    EXPECT_NE(counting["widgets"]["Game_Gui.gold_Txt"]["text"], done["widgets"]["Game_Gui.gold_Txt"]["text"]);
    // The other gold label serves as the reference, so no amount is written into the test.
    EXPECT_EQ(done["widgets"]["Game_Gui.gold_Txt"]["text"], done["widgets"]["Consumables_Gui.gold_Txt"]["text"]);
}
