// build/rigmerge: chooses what runs (the game in its window, a script headless or in the window,
// a short status, the content check) and turns what stops it into an exit code.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/FrontEnd.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/sdl/Play.h"
#include "app/sdl/Screenshot.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "ui/Ui_Manager.h"

namespace {

int CheckAssets(const Options& o) {
    char tmpl[] = "/tmp/rigmerge-check-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "rigmerge: cannot make a scratch directory\n");
        return 1;
    }
    int rc = 0;
    try {
        engine::ManualClock clock(0);
        GameScene game({tmpl, o.assetsDir, o.seed}, clock);
        std::printf("assets OK: %s\n", o.assetsDir.c_str());
    } catch (const std::exception& e) {  // a content error names its file and field
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        rc = 1;
    }
    std::filesystem::remove_all(tmpl);
    return rc;
}

// Only a regular file is read: a folder, a pipe or a device could never end or never start.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* problem) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        *problem = "does not exist";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        *problem = "is a folder, not a script file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *problem = "is not a regular file";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        *problem = "cannot be read";
        if (errno != 0) *problem += std::string(": ") + std::strerror(errno);
        return false;
    }
    *text = ss.str();
    return true;
}

// The wall clock of a script: --now, else the system's time, then only what the script moves.
void StartClock(const Options& o, engine::ManualClock& clock) {
    if (o.now) clock.Set(engine::FromLocal(*engine::ParseDateTime(*o.now)));
    else clock.Set(engine::SystemClock().Now());
}

// A script on the fixed step, headless or shown in the window: from a file, checked whole before
// anything runs, or ("-") from standard input, one line at a time.
int RunScript(const Options& o) {
    const bool interactive = *o.script == "-";
    std::vector<ScriptCommand> commands;
    if (!interactive) {
        std::string text, problem;
        if (!ReadScriptFile(*o.script, &text, &problem)) {
            std::fprintf(stderr, "rigmerge: option --script: \"%s\" %s\n", o.script->c_str(),
                         problem.c_str());
            return 2;
        }
        commands = ParseScript(text);
    }
    engine::Log::SetEcho(false);
    std::unique_ptr<FrontEnd> out;
    if (o.headless) out = std::make_unique<HeadlessFrontEnd>();
    else out = std::make_unique<frontend::WindowFrontEnd>(frontend::WindowOptions{}, true);
    SoundInstalled sound(*out);
    engine::ManualClock clock;
    StartClock(o, clock);
    GameScene game({o.dataDir, o.assetsDir, o.seed}, clock);
    // Scripts keep the log quiet; a restored or restarted save is said all the same.
    if (!game.saveNotice().empty()) std::fprintf(stderr, "rigmerge: %s\n", game.saveNotice().c_str());
    game.Start();
    ScriptRunner runner(game, clock, *out);
    // Pictures come from the same renderer whichever front end runs, drawn offscreen.
    runner.screenshot = [&game](const std::string& file) {
        return frontend::SaveScreenshot(game.scene(), game.camera(), file);
    };
    if (interactive) runner.RunLines(std::cin);
    else runner.Run(commands);
    return 0;
}

// Headless without a script: one step, then a short status.
int ShowStatus(const Options& o) {
    HeadlessFrontEnd out;
    SoundInstalled sound(out);
    engine::ManualClock clock;
    StartClock(o, clock);
    GameScene game({o.dataDir, o.assetsDir, o.seed}, clock);
    game.Start();
    game.Step();
    clock.Advance(1.0 / 60.0);
    Game_Manager& gm = game.game();
    std::printf("rigmerge (headless)\n  data: %s\n  gold %s  gems %d  level %d  highest machine %d\n"
                "  quick buy: machine %d at %s gold\n  screen: %s\n",
                o.dataDir.c_str(), CalculationUtility::FormatNumber(gm.gold).c_str(), gm.gems, gm.playerLevel,
                gm.highestMachine, gm.selectedMachine,
                CalculationUtility::FormatNumber(gm.selectedCost).c_str(), ToString(game.ui().whichGuiIsOpen));
    game.Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes an oversized write fail like a full disk instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // So does a reader of "dump -" that went away: the write fails, the run exits 1.
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    try {
        o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.checkAssets) return CheckAssets(o);

    try {
        if (o.script) return RunScript(o);
        if (o.headless) return ShowStatus(o);
        std::optional<engine::Instant> startAt;
        if (o.now) startAt = engine::FromLocal(*engine::ParseDateTime(*o.now));
        return frontend::PlayInWindow({o.dataDir, o.assetsDir, o.seed}, {}, startAt);
    } catch (const ScriptError& e) {  // a bad line, before or while it runs
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {  // content naming its file and field, the save, the window
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 1;
    }
}
