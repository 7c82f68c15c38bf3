// The settings tab's conveniences through the real binary: the save exported, played past and
// imported back, with the settings kept across the restart; and the trash asking first.
#include "RunGame.h"
#include "engine/SaveFolder.h"
#include "persistence/PlayerPrefs_Settings.h"

using namespace e2e;

namespace {

// The dump is const, so looking up a missing key is undefined rather than adding a null: name must
// be a widget the dump holds. The result refers into the dump, which must outlive it.
const nlohmann::json& W(const nlohmann::json& dump, const std::string& name) { return dump["widgets"][name]; }

// Counts the cells with a machine number above 0. The type is tested first because get<int>()
// throws on a value that is not a number, such as null; a cell with null or 0 counts as empty.
int MachinesOn(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& c : dump["cells"])
        if (c["machine"].is_number() && c["machine"].get<int>() > 0) ++n;
    return n;
}

}  // namespace

// Two runs share one folder: the first exports, plays on and imports, and the second starts on
// whatever save the import left there.
TEST(SettingsEndToEnd, AnExportedSaveImportedAfterPlayingOnBringsItsGameAndSettingsBack) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "settings_export_play_import");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto exported = ReadJson(dir / "exported.json");
    const auto played = ReadJson(dir / "played.json");
    const std::string file = (dir.path() / "data" / "before.rigsave").string();
    EXPECT_EQ(W(exported, "Career_Gui.saveFile_Txt")["text"], "Exported to " + file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // Scientific numbers at once, everywhere an amount shows.
    EXPECT_EQ(W(exported, "Game_Gui.gold_Txt")["text"], "4.000e4");
    // 4.000e4 is 40,000 to four significant digits.
    EXPECT_EQ(W(exported, "Career_Gui.totalGold_Txt")["text"], "4.000e4");
    EXPECT_EQ(W(exported, "Career_Gui.largerText_Toggle")["sprite"], "toggle_on");
    EXPECT_EQ(W(exported, "Career_Gui.confirmTrash_Toggle")["sprite"], "toggle_off");
    // The game must have moved on since the export, with two machines and less gold; otherwise the
    // later checks would pass even if the import did nothing.
    ASSERT_EQ(MachinesOn(played), 2);
    ASSERT_LT(played["gold"].get<double>(), exported["gold"].get<double>());
    // The import ends the run and says so; nothing runs after it.
    EXPECT_NE(r.output.find("Imported " + file), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Start the game again"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "unreached.json"));

    // The game it replaced, two machines and all, is kept in the backup the answer names.
    const std::string keptIn = " is kept in ";
    const size_t at = r.output.find(keptIn);
    ASSERT_NE(at, std::string::npos) << r.output;
    // Cuts the path out of the answer: from " is kept in /a/b.c. Start" it takes "/a/b.c". The end
    // mark is ". Start" and not a bare dot, since a path can hold dots itself.
    const size_t from = at + keptIn.size();
    const std::string backup = r.output.substr(from, r.output.find(". Start", from) - from);
    EXPECT_EQ(std::filesystem::path(backup).parent_path(), dir.path() / "data" / "backups");
    const std::filesystem::path peek = dir.path() / "peek";
    // EditSave opens a copy, so the peek leaves the backup itself alone.
    std::filesystem::copy(backup, peek);
    int slotsTaken = 0;
    // A fixed clock keeps the peek independent of the real time.
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    save_editing::EditSave(peek.string(), clock, [&](engine::WallClock&) {
        // The comparison is made before the addition, so a taken slot adds 1 whatever its
        // machine's number.
        for (int n = 0; n < 4; ++n) slotsTaken += PlayerPrefs_Saves::LoadParkingSlot(n) > 0;
    });
    EXPECT_EQ(slotsTaken, 2);

    RunResult again = PlayScenario(dir, "settings_after_import");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto started = ReadJson(dir / "started.json");
    const auto settings = ReadJson(dir / "settings.json");
    // Gold was lower and two machines stood in the played dump, so these values show the exported
    // game came back.
    EXPECT_EQ(started["gold"], exported["gold"]);
    EXPECT_EQ(MachinesOn(started), 0);
    EXPECT_EQ(W(started, "Game_Gui.gold_Txt")["text"], "4.000e4");
    // The settings of the save that came back.
    EXPECT_EQ(W(settings, "Career_Gui.notation_Toggle")["sprite"], "toggle_on");
    EXPECT_EQ(W(settings, "Career_Gui.largerText_Toggle")["sprite"], "toggle_on");
    EXPECT_EQ(W(settings, "Career_Gui.confirmTrash_Toggle")["sprite"], "toggle_off");
    EXPECT_TRUE(W(settings, "Career_Gui.notation_Toggle")["isOn"]);
}

TEST(SettingsEndToEnd, AFileThatIsNotASaveIsRefusedAndChangesNothing) {
    GameDir dir;
    const std::string notes = dir / "notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(notes) << "not a save";
    RunResult r = PlayScript(dir, "tap Main_Gui.career_Btn\nwait 0.5\ntap Career_Gui.settings_Btn\n"
                                  "tap Career_Gui.saveFile_ITxt\ntype " + notes + "\ntap Career_Gui.import_Btn\n"
                                  "dump " + (dir / "refused.json") + "\ntap Main_Gui.buyMachine_Btn\nquit\n");
    // Unlike an accepted import, a refusal lets the script run on to its dump and quit.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto refused = ReadJson(dir / "refused.json");
    EXPECT_EQ(W(refused, "Career_Gui.saveFile_Txt")["text"],
              "Not imported: it is not a save file of this game. Nothing was changed.");
    EXPECT_EQ(ReadBytes(notes), "not a save");
}

TEST(SettingsEndToEnd, AMachineAsksBeforeTheTrashAndStaysUntilTheAnswerIsTrash) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "trash_asks_first");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto asked = ReadJson(dir / "asked.json");
    const auto kept = ReadJson(dir / "kept.json");
    const auto trashed = ReadJson(dir / "trashed.json");
    EXPECT_TRUE(W(asked, "TrashConfirm_Gui.thisPanel")["active"]);
    EXPECT_EQ(W(asked, "TrashConfirm_Gui.title_Txt")["text"], "Trash this machine?");
    // The machine in question still counts while the dialog waits for an answer.
    EXPECT_EQ(MachinesOn(asked), 2);
    EXPECT_FALSE(W(kept, "TrashConfirm_Gui.thisPanel")["active"]);
    EXPECT_EQ(MachinesOn(kept), 2);
    // Keeping the machine pays nothing.
    EXPECT_EQ(kept["gold"], asked["gold"]);
    EXPECT_EQ(MachinesOn(trashed), 1);
    EXPECT_FALSE(W(trashed, "TrashConfirm_Gui.thisPanel")["active"]);
    // Only the rise in gold is checked, not its amount.
    EXPECT_GT(trashed["gold"].get<double>(), kept["gold"].get<double>());
}
