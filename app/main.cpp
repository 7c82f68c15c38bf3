// build/rigmerge: the game in its window, or headless: a script, or a short status.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes an oversized write fail like a full disk instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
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

    std::vector<ScriptCommand> commands;
    if (o.script) {
        std::string text, problem;
        if (!ReadScriptFile(*o.script, &text, &problem)) {
            std::fprintf(stderr, "rigmerge: option --script: \"%s\" %s\n", o.script->c_str(),
                         problem.c_str());
            return 2;
        }
        try {
            commands = ParseScript(text);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "rigmerge: %s\n", e.what());
            return 2;
        }
        engine::Log::SetEcho(false);
    }

    if (!o.headless && !o.script) {
        try {
            std::optional<engine::Instant> startAt;
            if (o.now) startAt = engine::FromLocal(*engine::ParseDateTime(*o.now));
            return frontend::PlayInWindow({o.dataDir, o.assetsDir, o.seed}, {}, startAt);
        } catch (const ContentError& e) {
            std::fprintf(stderr, "rigmerge: %s\n", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rigmerge: %s\n", e.what());
            return 1;
        }
    }

    engine::ManualClock clock;
    if (o.now) clock.Set(engine::FromLocal(*engine::ParseDateTime(*o.now)));
    else clock.Set(engine::SystemClock().Now());

    try {
        GameScene game({o.dataDir, o.assetsDir, o.seed}, clock);
        // Scripts keep the log quiet; a restored or restarted save is said all the same.
        if (!game.saveNotice().empty() && o.script) std::fprintf(stderr, "rigmerge: %s\n", game.saveNotice().c_str());
        game.Start();
        ScriptRunner runner(game, clock);
        runner.screenshot = [&game](const std::string& file) {
            return frontend::SaveScreenshot(game.scene(), game.camera(), file);
        };
        if (o.script) {
            runner.Run(commands);
            return 0;
        }
        runner.Wait(1.0 / 60.0);
        Game_Manager& gm = game.game();
        std::printf("rigmerge (headless)\n  data: %s\n  gold %s  gems %d  level %d  highest machine %d\n"
                    "  quick buy: machine %d at %s gold\n  screen: %s\n",
                    o.dataDir.c_str(), CalculationUtility::FormatNumber(gm.gold).c_str(), gm.gems,
                    gm.playerLevel, gm.highestMachine, gm.selectedMachine,
                    CalculationUtility::FormatNumber(gm.selectedCost).c_str(),
                    ToString(game.ui().whichGuiIsOpen));
        game.Quit();
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 2;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 1;
    }
    return 0;
}
