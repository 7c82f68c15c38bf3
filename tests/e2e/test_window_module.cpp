// The window, its sound and the pictures are a module of their own: a headless run never loads
// SDL, X11 or the sound server's libraries, nor the shared C++ runtime, SQLite and libsodium (the
// binary carries its own), and one that takes a picture loads them for it (in build/rigmerge_display,
// which it becomes).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunGame.h"

using namespace e2e;

namespace {

// What the dynamic loader opened in a headless run of the script.
std::string LoadedFiles(const GameDir& dir, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    return RunShell("LD_DEBUG=files " + Quote(RIGMERGE_BINARY) + " --headless --data-dir " +
                    Quote(dir / "data") + " --script " + Quote(dir / "script.txt") +
                    " --seed 7 --now '2026-03-01 12:00:00'")
        .output;
}

TEST(WindowModule, OnlyARunThatDrawsLoadsTheWindowsLibraries) {
    struct Case {
        const char* script;
        bool loads;
    };
    const Case cases[] = {
        {"wait 1\ntap Main_Gui.buyMachine_Btn\ndump -\nquit\n", false},
        {"wait 1\nscreenshot SHOT\nquit\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameDir dir;
        std::string script = c.script;
        if (const size_t at = script.find("SHOT"); at != std::string::npos)
            script.replace(at, 4, dir / "shot.png");
        const std::string loaded = LoadedFiles(dir, script);
        ASSERT_NE(loaded.find("file=libc.so"), std::string::npos) << "the loader's lines are there";
        for (const char* library : {"rigmerge_window.so", "libSDL2-2.0", "libX11", "libpulse", "libasound",
                                    "libstdc++", "libsqlite3", "libsodium"})
            EXPECT_EQ(loaded.find(std::string("file=") + library) != std::string::npos ||
                          loaded.find(std::string("/") + library) != std::string::npos,
                      c.loads)
                << library;
    }
}

// build/rigmerge alone, without build/rigmerge_display beside it: every run that needs the window
// says what is missing before it opens anything, and a headless run that draws nothing plays as ever.
TEST(WindowModule, WithoutItsTwinTheBinaryNamesTheMissingProgramAndStillPlaysHeadless) {
    GameDir dir;
    const std::string alone = dir / "rigmerge";
    std::filesystem::copy_file(RIGMERGE_BINARY, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
    std::ofstream(dir / "quiet.txt") << "wait 1\ndump -\nquit\n";
    std::ofstream(dir / "shot.txt") << "wait 1\nscreenshot " << (dir / "shot.png") << "\nquit\n";
    const std::string run = "TZ=UTC " + Quote(alone) + " --data-dir " + Quote(dir / "data") + " --seed 7 ";
    const std::string missing = "rigmerge: cannot start the window's program " + (dir / "rigmerge_display");
    const std::vector<std::string> needWindow = {"--headless --script " + Quote(dir / "shot.txt"),
                                                 "--headless --script - < /dev/null", "--check-assets",
                                                 "--script " + Quote(dir / "quiet.txt"), ""};
    for (const std::string& args : needWindow) {
        SCOPED_TRACE(args);
        const RunResult r = RunShell(run + args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(missing), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing is opened";
    }
    const RunResult quiet = RunShell(run + "--headless --script " + Quote(dir / "quiet.txt"));
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("\"gold\""), std::string::npos) << quiet.output;
}

}  // namespace
