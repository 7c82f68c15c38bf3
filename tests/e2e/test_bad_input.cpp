// Bad options, bad script lines and bad content stop clearly and lose nothing.
#include "RunGame.h"

using namespace e2e;

// A row passes when the program exits with 2 and prints a single line holding the option's name.
// The rows cover an unknown option, a value that does not parse, a date that does not exist (30
// February) and an option with nothing after it.
TEST(BadInput, OptionsExitTwoNamingTheOption) {
    struct Case {
        const char* args;
        const char* names;
    } cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--seed abc", "--seed"},
        {"--seed", "--seed"},
        {"--now 2026-13-01", "--now"},
        {"--now \"2026-02-30 10:00:00\"", "--now"},
        {"--data-dir", "--data-dir"},
    };
    for (const auto& c : cases) {
        RunResult r = RunCommand(c.args);
        // RunShell joins standard error to the output, so the two checks after this one hold
        // whichever stream the message goes to. It reports -1 when the shell cannot be started or
        // is itself killed, which cannot pass for a refusal.
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output;
        // Exactly one newline means one complete line of output: a usage text printed after the
        // message, or a message without its line end, fails here.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    // The counterpart to the rows above: an option that is known and complete ends with 0, so 2 is
    // not simply what every run without a game gives.
    EXPECT_EQ(RunCommand("--help").exitCode, 0);
}

TEST(BadInput, AScriptLineStopsTheRunWithItsNumberBeforeAnythingHappens) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\nfly away\n", "line 2"},
        {"wait soon\n", "line 1"},
        {"# comment\n\nclock 5\n", "line 3"},
        {"key space\n", "line 1"},
        {"tap\n", "line 1"},
    };
    for (const auto& c : cases) {
        // A new folder for each row, removed when the iteration ends, so that a settings.db found
        // below can only come from this row's run.
        GameDir dir;
        // RunScript and not PlayScript: PlayScript puts "wait 1.6" in front, which would shift
        // each line number by one, and it first writes a save for the daily bonus, which would
        // defeat the check for settings.db.
        RunResult r = RunScript(dir, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // RunScript gives the game dir / "data" as its data directory, so a save would appear at
        // this path. If the script's location or the data folder's name changes in RunScript, this
        // check must follow, or it would pass without looking at anything.
        EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db")) << "the run started anyway";
    }
}

// Here the script's syntax is good and the fault lies in the widget it names. The exit code is
// still 2, but the test does not look for settings.db, so it leaves open whether the game had
// already started.
TEST(BadInput, ATargetThatDoesNotExistFailsClearly) {
    GameDir dir;
    RunResult r = RunScript(dir, "wait 0.1\ntap Garage_Gui.back_Btn\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    // The message has to carry the target as well as the line, so that a mistyped widget name can
    // be told from the output alone.
    EXPECT_NE(r.output.find("Garage_Gui.back_Btn"), std::string::npos) << r.output;
    // A widget that exists but is not shown cannot be tapped either.
    RunResult hidden = RunScript(dir, "wait 2\ntap LevelUp_Gui.background_Btn\n");
    // This second run uses the same folder: script.txt is overwritten, and the data directory is
    // the one the first run was given. Waiting 2 seconds goes past the loading screen, for which
    // the play helpers allow 1.6.
    EXPECT_EQ(hidden.exitCode, 2);
    // The wording sets this case apart from the one above: the widget is known and merely hidden,
    // so a message that it does not exist would be wrong.
    EXPECT_NE(hidden.output.find("is not shown"), std::string::npos) << hidden.output;
}

TEST(BadInput, TypingWithNoFieldInFocusFailsClearly) {
    GameDir dir;
    // The two bytes after "Zo" form one valid UTF-8 character, so the line cannot be refused for
    // its encoding and the missing focus is the one reason left. The wait takes the game past the
    // loading screen first.
    RunResult r = RunScript(dir, "wait 2\ntype Zo\xC3\xAB\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no input field has focus"), std::string::npos) << r.output;
}

TEST(BadInput, ABadContentFileNamesTheFileAndField) {
    GameDir dir;
    // Without the recursive option this copies the files directly inside assets and leaves its
    // subfolders, such as screens, behind. The value broken below is in tuning.json, at the top
    // level.
    std::filesystem::copy(RIGMERGE_SOURCE_DIR "/assets", dir / "assets");
    std::string tuning = ReadBytes(dir / "assets/tuning.json");
    // The file is edited as text, not as parsed JSON, so the key is searched for with its quotes.
    // ReadBytes gives an empty string for a file it cannot open, and the assertion below stops the
    // test then too.
    auto at = tuning.find("\"parkingSlots\"");
    ASSERT_NE(at, std::string::npos);
    // The length replaced is that of the text "parkingSlots": 15 with its quotes, 18 characters,
    // so the shipped file must have this spacing and a value of two digits. With a value of 9 the
    // replacement would also swallow the comma after it, and the result would be broken JSON in
    // place of a field of the wrong type. Change this line together with the shipped value.
    tuning.replace(at, std::string("\"parkingSlots\": 15").size(), "\"parkingSlots\": \"many\"");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the program below opens it.
    std::ofstream(dir / "assets/tuning.json") << tuning;
    RunResult r = RunCommand("--check-assets --assets " + Quote(dir / "assets"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("tuning.json"), std::string::npos) << r.output;
    // The field is named by its path, section first and then key, since a bare key would not tell
    // in which section to look.
    EXPECT_NE(r.output.find("Game_Manager.parkingSlots"), std::string::npos) << r.output;
    // Without --assets the check runs on content this test has not touched. Its success shows that
    // the failure above comes from the edited value and not from the check itself.
    EXPECT_EQ(RunCommand("--check-assets").exitCode, 0);
}

namespace {

// "$DIR" in a case stands for the test's own scratch folder.
std::string WithDir(std::string s, const GameDir& dir) {
    const std::string key = "$DIR";
    // The search resumes where the path was just inserted, not after it, so the loop ends only
    // because the folder's path does not itself contain the key. Several occurrences in one string
    // are each replaced, and a string without the key comes back unchanged.
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at))
        s.replace(at, key.size(), dir.path().string());
    return s;
}

}  // namespace

// One table serves two kinds of rows: those with a script go through RunScript, those without hand
// their options straight to the program. The s suffix on a literal keeps a NUL byte inside the
// string, where a plain literal would be cut off at it.
TEST(BadInput, BadScriptsAndOptionsAreRefusedWithTheirExitCodeAndWhy) {
    using namespace std::string_literals;
    // Nine characters and 4096 more make a line of 4105 bytes. The excess sits in a comment, so
    // the limit is shown to apply to the line as written, not to the command left once the comment
    // is dropped.
    const std::string longLine = "wait 1 # " + std::string(4096, 'x') + "\n";
    struct Case {
        std::string script;  // empty: the options alone, without a script
        // This text reaches the shell unquoted, so quotes inside a row belong to the shell: --seed
        // ' 7' hands the program a value with a leading space.
        std::string args;
        // 2 is for input refused before the game starts, 1 for a run that started and then could
        // not write a file.
        int exitCode;
        // All of these must appear in the output, in any order. $DIR is replaced in them too, so a
        // row can ask for the full path of its file.
        std::vector<std::string> says;
    } cases[] = {
        // The script file itself.
        {"", "--script $DIR", 2, {"--script", "is a folder"}},
        {"", "--script /dev/null", 2, {"--script", "/dev/null", "not a regular file"}},
        {"", "--script $DIR/none.script", 2, {"--script", "none.script", "does not exist"}},
        // Its lines.
        {"wait 1\n" + longLine, "", 2, {"line 2", "longer than 4096 bytes"}},
        {"wait 1\nwait\0 2\n"s, "", 2, {"line 2", "NUL"}},
        // Plain numbers only, within their limits.
        {"wait -1\n", "", 2, {"line 1", "\"-1\""}},
        {"wait +1\n", "", 2, {"line 1", "\"+1\""}},
        {"wait 1e3\n", "", 2, {"line 1", "\"1e3\""}},
        {"wait 0x10\n", "", 2, {"line 1", "\"0x10\""}},
        {"wait inf\n", "", 2, {"line 1", "\"inf\""}},
        {"wait nan\n", "", 2, {"line 1", "\"nan\""}},
        {"wait .5\n", "", 2, {"line 1", "\".5\""}},
        {"wait 1,5\n", "", 2, {"line 1", "\"1,5\""}},
        {"wait 1 000\n", "", 2, {"line 1", "usage: wait SECONDS"}},
        {"wait 1000000.5\n", "", 2, {"line 1", "more than 1000000 s"}},
        {"clock +-5\n", "", 2, {"line 1", "\"+-5\""}},
        {"clock +1e3\n", "", 2, {"line 1", "\"+1e3\""}},
        {"clock ++5\n", "", 2, {"line 1", "\"++5\""}},
        {"clock +3155760001\n", "", 2, {"line 1", "more than 100 years"}},
        {"clock +3000000000\nclock +3000000000\n", "", 2, {"line 2", "add up to more than 100 years"}},
        {"tap -5,10\n", "", 2, {"line 1", "\"-5,10\"", "x,y"}},
        {"tap 1e2,10\n", "", 2, {"line 1", "\"1e2,10\""}},
        {"wait 1\ndrag GridCell_0 0x10,5\n", "", 2, {"line 2", "\"0x10,5\""}},
        {"tap 1081,10\n", "", 2, {"line 1", "outside the 1080 x 1920 canvas"}},
        {"tap 10,1920.5\n", "", 2, {"line 1", "outside the 1080 x 1920 canvas"}},
        // Pointer ids: digits right after the verb's mark, within their limit.
        {"tap#-1 GridCell_0\n", "", 2, {"line 1", "\"-1\"", "pointer id"}},
        {"tap#+2 GridCell_0\n", "", 2, {"line 1", "\"+2\""}},
        {"tap#0x2 GridCell_0\n", "", 2, {"line 1", "\"0x2\""}},
        {"tap#1e1 GridCell_0\n", "", 2, {"line 1", "\"1e1\""}},
        {"tap#2.5 GridCell_0\n", "", 2, {"line 1", "\"2.5\""}},
        {"tap#100 GridCell_0\n", "", 2, {"line 1", "\"100\"", "0 to 99"}},
        {"tap# 2 GridCell_0\n", "", 2, {"line 1", "\"\"", "pointer id"}},
        {"tap #2 GridCell_0\n", "", 2, {"line 1", "usage: tap TARGET"}},
        {"drag#3 GridCell_0\n", "", 2, {"line 1", "usage: drag FROM TO"}},
        {"drag#3 GridCell_0 -1,5\n", "", 2, {"line 1", "\"-1,5\""}},
        {"wait#2 1\n", "", 2, {"line 1", "usage: wait SECONDS"}},  // elsewhere # starts a comment
        // What the advertising service reports: one of its words, nothing more.
        {"wait 1\nad\n", "", 2, {"line 2", "usage: ad finish|skip|fail, or ad ready on|off"}},
        {"ad watch\n", "", 2, {"line 1", "usage: ad"}},
        {"ad Finish\n", "", 2, {"line 1", "usage: ad"}},
        {"ad finish now\n", "", 2, {"line 1", "usage: ad"}},
        {"ad ready\n", "", 2, {"line 1", "usage: ad"}},
        {"ad ready yes\n", "", 2, {"line 1", "usage: ad"}},
        {"ad ready on off\n", "", 2, {"line 1", "usage: ad"}},
        {"ad on\n", "", 2, {"line 1", "usage: ad"}},
        // Keys by their names, one at a time.
        {"key Backspace\n", "", 2, {"line 1", "\"Backspace\"", "backspace or return"}},
        {"key enter\n", "", 2, {"line 1", "\"enter\""}},
        {"key return return\n", "", 2, {"line 1", "usage: key escape|up|down|backspace|return"}},
        // Typed text: at least one character, whole UTF-8, nothing that is not text.
        {"type\n", "", 2, {"line 1", "usage: type TEXT"}},
        {"wait 1\ntype \r\n", "", 2, {"line 2", "usage: type TEXT"}},
        {"type \xFF\n", "", 2, {"line 1", "not UTF-8"}},
        {"type Zo\xC3\n", "", 2, {"line 1", "not UTF-8"}},                 // cut short
        {"type \xC0\xAF\n", "", 2, {"line 1", "not UTF-8"}},              // an overlong slash
        {"type \xED\xA0\x80\n", "", 2, {"line 1", "not UTF-8"}},          // a lone surrogate
        {"type \xF4\x90\x80\x80\n", "", 2, {"line 1", "not UTF-8"}},     // beyond U+10FFFF
        {"type a\tb\n", "", 2, {"line 1", "control character"}},
        {"type a\x1B[2J\n", "", 2, {"line 1", "control character"}},
        {"type a\x7F\n", "", 2, {"line 1", "control character"}},
        // Options.
        {"", "--seed -1", 2, {"--seed", "\"-1\""}},
        {"", "--seed +7", 2, {"--seed", "\"+7\""}},
        {"", "--seed 0x10", 2, {"--seed", "\"0x10\""}},
        {"", "--seed 1e3", 2, {"--seed", "\"1e3\""}},
        {"", "--seed ' 7'", 2, {"--seed", "\" 7\""}},
        {"", "--seed 18446744073709551616", 2, {"--seed", "18446744073709551616"}},
        {"", "--now '2026-03-01T12:00:00'", 2, {"--now", "YYYY-MM-DD HH:MM:SS"}},
        {"", "--now '2026-3-1 12:00:00'", 2, {"--now", "2026-3-1"}},
        {"", "--now '03/01/2026 12:00:00'", 2, {"--now", "03/01/2026"}},
        {"", "--now '2026-03-01 12:00'", 2, {"--now"}},
        {"", "--now ' 2026-03-01 12:00:00'", 2, {"--now"}},
        {"", "--now '2026-03-01 12:00:00.5'", 2, {"--now"}},
        {"", "--now '2026-02-29 12:00:00'", 2, {"--now", "2026-02-29"}},
        {"", "--now '2026-03-01 12:00:60'", 2, {"--now"}},
        {"", "--now '+2026-03-01 12:00:0'", 2, {"--now"}},
        {"", "--now '1969-12-31 23:59:59'", 2, {"--now", "1970"}},
        // A dump, screenshot or machine sheet that cannot be written fails the run, naming the file.
        {"wait 0.1\ndump $DIR/missing/state.json\n", "", 1, {"line 2", "dump", "$DIR/missing/state.json"}},
        {"wait 0.1\ndump $DIR\n", "", 1, {"line 2", "dump", "\"$DIR\""}},
        {"wait 0.1\ndump /dev/full\n", "", 1, {"line 2", "dump", "/dev/full"}},
        {"wait 0.1\nscreenshot $DIR/missing/shot.png\n", "", 1,
         {"line 2", "screenshot", "$DIR/missing/shot.png"}},
        {"wait 0.1\nscreenshot $DIR\n", "", 1, {"line 2", "screenshot", "\"$DIR\""}},
        {"wait 0.1\nscreenshot /dev/full\n", "", 1, {"line 2", "screenshot", "/dev/full"}},
        {"wait 0.1\nsheet $DIR/missing/machines.png\n", "", 1, {"line 2", "sheet", "$DIR/missing/machines.png"}},
        {"wait 0.1\nsheet /dev/full\n", "", 1, {"line 2", "sheet", "/dev/full"}},
        {"sheet\n", "", 2, {"line 1", "usage: sheet FILE"}},
        // A wheel notch: up or down, over a widget; the mouse's own, with no pointer mark.
        {"wait 1\nwheel sideways Shop_Gui.machines_Scroll\n", "", 2, {"line 2"}},
        {"wheel down\n", "", 2, {"line 1", "usage: wheel up|down TARGET"}},
        {"wheel up 5,-1\n", "", 2, {"line 1", "\"5,-1\""}},
        {"wheel#1 up Shop_Gui.machines_Scroll\n", "", 2, {"line 1", "usage: wheel up|down TARGET"}},
        // A screenshot's size: width x height in digits, within the sizes a picture can take.
        {"screenshot\n", "", 2, {"line 1", "usage: screenshot FILE [WIDTHxHEIGHT]"}},
        {"screenshot a.png 540x960 x\n", "", 2, {"line 1", "usage: screenshot FILE [WIDTHxHEIGHT]"}},
        {"screenshot a.png 540*960\n", "", 2, {"line 1", "\"540*960\"", "90x160 to 2160x3840"}},
        {"screenshot a.png 54x960\n", "", 2, {"line 1", "\"54x960\""}},
        {"screenshot a.png 540x+960\n", "", 2, {"line 1", "\"540x+960\""}},
        {"screenshot a.png 4320x7680\n", "", 2, {"line 1", "\"4320x7680\""}},
    };
    for (const auto& c : cases) {
        GameDir dir;
        // The folder is known only once dir exists, so the table holds the placeholder and it is
        // filled in here. Left in place, $DIR in an option would be expanded by the shell as a
        // variable of its own.
        const std::string args = WithDir(c.args, dir);
        // /dev/full takes the open and refuses every write, as a full disk does.
        if (c.script.find("/dev/full") != std::string::npos && !std::filesystem::exists("/dev/full"))
            continue;
        // RunScript adds its own --script, --seed and --now, which would stand beside the very
        // options the rows without a script put to the test. Those rows therefore use RunCommand,
        // with the same data directory, so that the check for settings.db below looks in the right
        // place for both.
        RunResult r = c.script.empty()
                          ? RunCommand("--headless --data-dir " + Quote(dir / "data") + " " + args)
                          : RunScript(dir, WithDir(c.script, dir), args);
        // Names the row in a failure message. The cut at 60 characters keeps the line of more than
        // 4096 bytes from filling the log.
        const std::string shown = c.script.empty() ? c.args : c.script.substr(0, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << shown << "\n" << r.output;
        for (const auto& word : c.says)
            EXPECT_NE(r.output.find(WithDir(word, dir)), std::string::npos) << shown << "\n" << r.output;
        // Rows that expect 1 are left out: they play "wait 0.1" before the write fails, so a save
        // may rightly exist by then.
        if (c.exitCode == 2) {
            EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db"))
                << shown << ": the run started anyway";
        }
    }
}

// The accepting side of the limits in the table above. A clock step of 3155760000 seconds is 100
// years of 365.25 days, and one second more is refused there; the canvas includes its corner
// 1080,1920, while 1081 and 1920.5 are outside; pointer 99 is the last id, and 07 shows that a
// leading zero is allowed.
TEST(BadInput, PlainNumbersAtTheirLimitsAreAccepted) {
    GameDir dir;
    // In the argument, / binds tighter than +, so dir / "state.json" becomes a path before the
    // pieces are joined. The seed is the largest 64-bit value and follows RunScript's own --seed 7
    // on the command line. 29 February is accepted here because 2024 is a leap year; the same day
    // in 2026 is refused above.
    RunResult r = RunScript(dir,
                            "wait 0.05\nwait 0\nclock +3155760000\ntap 1080,1920\ntap 0,0.5\n"
                            "tap#0 0,0\ntap#99 1,1 # pointer 99\ndrag#07 0,0 2,2\n"
                            "dump " + dir / "state.json" + "\n",
                            "--seed 18446744073709551615", "2024-02-29 23:59:59");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The dump is the script's last line, so its file shows that the lines before it were accepted
    // and played through.
    EXPECT_TRUE(std::filesystem::exists(dir / "state.json"));
}

// Every numeric content value has a range; a value outside it stops the start naming the file
// and the field, while the content as shipped loads.
TEST(BadInput, ContentOutOfRangeNamesTheFileAndField) {
    struct Case {
        const char* file;
        // A JSON pointer to a value the shipped file already has; PatchContent replaces values and
        // refuses to add one. It may name a whole pair, as parkingSlotSize does.
        const char* pointer;
        // A braced pair such as {50, 0} becomes a JSON array, and the field beside it then names
        // the element out of range: trashPosition[0] for {50, 0}, machineOffset[1] for {0, -9}.
        nlohmann::json value;
        // The same place as the pointer, written as the message writes it:
        // /Shop_Gui/boostPrices/speed/1 becomes Shop_Gui.boostPrices.speed[1].
        const char* field;
    } cases[] = {
        {"tuning.json", "/LevelUp_Gui/RewardsValues/0/rewardValue", -1000000000,
         "LevelUp_Gui.RewardsValues[0].rewardValue"},
        {"tuning.json", "/LevelUp_Gui/RewardsValues/0/levelIndex", 0,
         "LevelUp_Gui.RewardsValues[0].levelIndex"},
        {"tuning.json", "/Game_Manager/highestMachineIndex", 999, "Game_Manager.highestMachineIndex"},
        {"tuning.json", "/Game_Gui/rateHighestMachine", 52, "Game_Gui.rateHighestMachine"},
        {"tuning.json", "/Loading_Gui/Loading_Delay", 0, "Loading_Gui.Loading_Delay"},
        {"tuning.json", "/GridController/parkingSlotSize", {0, 0}, "GridController.parkingSlotSize[0]"},
        {"tuning.json", "/GridController/gridOriginY", 1e9, "GridController.gridOriginY"},
        {"tuning.json", "/GridController/trashPosition", {50, 0}, "GridController.trashPosition[0]"},
        {"tuning.json", "/GridController/machineOffset", {0, -9}, "GridController.machineOffset[1]"},
        {"tuning.json", "/GridController/presentSetups/0/maxTime", 1e9,
         "GridController.presentSetups[0].maxTime"},
        {"tuning.json", "/GridController/presentSetups/2/minSpawnLevelDistance", -1,
         "GridController.presentSetups[2].minSpawnLevelDistance"},
        {"tuning.json", "/Game_Manager/maxOfflineSeconds", 1e9, "Game_Manager.maxOfflineSeconds"},
        {"tuning.json", "/GridController/presentAutoOpenSeconds", 0, "GridController.presentAutoOpenSeconds"},
        {"tuning.json", "/GridController/mergeBumpOffset", 9, "GridController.mergeBumpOffset"},
        {"tuning.json", "/GridController/mergeBumpSeconds", 0, "GridController.mergeBumpSeconds"},
        {"tuning.json", "/GridController/trashRefundCap", -1, "GridController.trashRefundCap"},
        {"tuning.json", "/Ui_Manager/standingBonuses/offlineEarningsBoost", -0.5,
         "Ui_Manager.standingBonuses.offlineEarningsBoost"},
        {"tuning.json", "/Ui_Manager/standingBonuses/speedBoost", 50,
         "Ui_Manager.standingBonuses.speedBoost"},
        {"tuning.json", "/Ui_Manager/standingBonuses/presentsPerDay", 1000000,
         "Ui_Manager.standingBonuses.presentsPerDay"},
        {"tuning.json", "/Ui_Manager/standingBonuses/gemsPerDay", 1000000,
         "Ui_Manager.standingBonuses.gemsPerDay"},
        {"tuning.json", "/Ui_Manager/standingBonuses/maxDaysAtOnce", 0,
         "Ui_Manager.standingBonuses.maxDaysAtOnce"},
        {"tuning.json", "/Boost_Gui/costGems", 0, "Boost_Gui.costGems"},
        {"tuning.json", "/Boost_Gui/extraSeconds", 1e6, "Boost_Gui.extraSeconds"},
        {"tuning.json", "/Shop_Gui/boostPrices/speed/1", 1000, "Shop_Gui.boostPrices.speed[1]"},
        {"tuning.json", "/Shop_Gui/boostPrices/costReduction/3", 1e20, "Shop_Gui.boostPrices.costReduction[3]"},
        {"tuning.json", "/Particles_Manager/goldParticles", 100000, "Particles_Manager.goldParticles"},
        {"tuning.json", "/Particles_Manager/gainGoldMaxX", 1e30, "Particles_Manager.gainGoldMaxX"},
        {"machines.json", "/machines/3/name", std::string(41, 'M'), "machines[3].name"},
        {"machines.json", "/machines/3/name", "", "machines[3].name"},
        {"road.json", "/truck/speed", 1e30, "truck.speed"},
        {"road.json", "/truck/size", {1.05, 100}, "truck.size[1]"},
        {"road.json", "/truck/sortingOrder", 2000000000, "truck.sortingOrder"},
        {"road.json", "/truck/shadow/offset", {-40, 0}, "truck.shadow.offset[0]"},
        {"road.json", "/road/pieceLength", 0.0001, "road.pieceLength"},
        {"road.json", "/loop/0", {-1e6, -2.2}, "loop[0][0]"},
        {"road.json", "/triggers/0/radius", 100, "triggers[0].radius"},
        {"road.json", "/traffic/tapBoost", 100, "traffic.tapBoost"},
        {"road.json", "/traffic/tapBoostSeconds", 0, "traffic.tapBoostSeconds"},
        {"road.json", "/traffic/entrySpacingSeconds", 1e9, "traffic.entrySpacingSeconds"},
        {"layout.json", "/canvases/0/children/0/group/alpha", 7, "canvases[0].children[0].group.alpha"},
        {"layout.json", "/canvases/0/children/0/children/1/text/size", 5000,
         "canvases[0].children[0].children[1].text.size"},
        {"layout.json", "/canvases/0/children/0/children/0/pos", {0, 1e7},
         "canvases[0].children[0].children[0].pos[1]"},
        {"layout.json", "/canvases/0/canvas/sortingOrder", -99999, "canvases[0].canvas.sortingOrder"},
        {"layout.json", "/canvases/0/children/0/children/0/anchor", {0.5, 2},
         "canvases[0].children[0].children[0].anchor[1]"},
        {"screens/dialogs.json", "/canvases/0/children/0/children/4/text/text", std::string(201, 'w'),
         "canvases[0].children[0].children[4].text.text"},
        {"screens/shop.json", "/canvases/0/children/1/children/0/text/size", 0,
         "canvases[0].children[1].children[0].text.size"},
        {"links.json", "/facebook", "https://example.com/" + std::string(300, 'p'), "facebook"},
        {"links.json", "/rewardSocialMedia", 1000000000, "rewardSocialMedia"},
    };
    // One folder serves all rows. PatchContent deletes the patched copy and makes it anew from the
    // shipped one each time, so a row has just its own value broken and the order of rows does not
    // matter.
    GameDir dir;
    const std::string shipped = dir / "shipped", patched = dir / "patched";
    // Recursive, because some rows patch files in the screens subfolder.
    std::filesystem::copy(RIGMERGE_SOURCE_DIR "/assets", shipped, std::filesystem::copy_options::recursive);
    // The unpatched copy must pass first. Otherwise each row below could fail for a reason that
    // has nothing to do with its value, so the test stops here.
    ASSERT_EQ(RunCommand("--check-assets --assets " + Quote(shipped)).exitCode, 0);
    for (const auto& c : cases) {
        // When the pointer leads nowhere the copy stays unpatched and the check would find nothing
        // to refuse. Stopping with the file and pointer tells that the row no longer matches the
        // content, for instance after a widget was moved in a layout.
        ASSERT_TRUE(PatchContent(shipped, patched, c.file, c.pointer, c.value)) << c.file << " has no " << c.pointer;
        RunResult r = RunCommand("--check-assets --assets " + Quote(patched));
        EXPECT_EQ(r.exitCode, 1) << c.file << " " << c.pointer << "\n" << r.output;
        EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
        // The quotes on both sides make the match exact: a message about truck.size[0], or about a
        // longer path that merely contains the expected one, does not pass.
        EXPECT_NE(r.output.find(std::string("field \"") + c.field + "\""), std::string::npos) << r.output;
    }
}
