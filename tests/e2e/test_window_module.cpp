// The window, its sound and the pictures are a module of their own: a headless run never loads
// SDL, X11 or the sound server's libraries, and one that takes a picture loads them for it.
#include <string>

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
        ASSERT_NE(loaded.find("file=libsqlite3"), std::string::npos) << "the loader's lines are there";
        for (const char* library : {"rigmerge_window.so", "libSDL2-2.0", "libX11", "libpulse", "libasound"})
            EXPECT_EQ(loaded.find(std::string("file=") + library) != std::string::npos ||
                          loaded.find(std::string("/") + library) != std::string::npos,
                      c.loads)
                << library;
    }
}

}  // namespace
