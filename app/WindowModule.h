// The SDL2 front end (the window, its sound, the screenshots) is a module of its own,
// rigmerge_window.so beside the binary, loaded only when a run asks for one of them: a headless run
// never loads SDL, X11 or the sound server's libraries, which would cost it more than building the
// scene does.
//
//   const WindowModule& window = LoadWindowModule();   // throws std::runtime_error naming the file
//   std::unique_ptr<FrontEnd> out = window.scriptedWindow();
//
// The module takes the game's own code from the binary (which exports it), so that both share one
// scene, one log and one sound listener. That binary is build/rigmerge_display; build/rigmerge, the
// one every caller runs, carries its C++ runtime, SQLite and libsodium inside and exports nothing, so
// that it starts fast, and a run that needs the module becomes rigmerge_display before it has opened
// anything (RunDisplayBinary).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Scene.h"

struct WindowModule {
    // A window for a script: it shows every step, and only its closing reaches the game
    // (frontend::WindowFrontEnd with scripted on). Throws std::runtime_error without a display.
    std::unique_ptr<FrontEnd> (*scriptedWindow)();
    // The whole real-time play until the player closes the window (frontend::PlayInWindow).
    int (*playInWindow)(const GameConfig& config, std::optional<engine::Instant> startAt);
    // The current frame as a PNG of width x height pixels, drawn offscreen (frontend::SaveScreenshot).
    bool (*saveScreenshot)(const engine::Scene& scene, const engine::Camera& camera, const std::string& png, int width,
                           int height);
    // The contact sheet of every machine level as a PNG (frontend::SaveMachineSheet).
    bool (*saveMachineSheet)(const std::vector<std::string>& names, const std::string& png);
    // Whether the art paints a sprite of this name (frontend::SpriteArt::Has), for the start's check.
    bool (*hasSprite)(const std::string& name);
};

// The name of the module's one entry point, a function returning const WindowModule*.
inline constexpr const char* kWindowModuleEntry = "rigmerge_window_module";
inline constexpr const char* kWindowModuleFile = "rigmerge_window.so";

inline constexpr const char* kDisplayBinaryFile = "rigmerge_display";

// Loads the module from the binary's own folder, once; throws std::runtime_error naming the file and
// what went wrong.
const WindowModule& LoadWindowModule();

struct ScriptCommand;

// Whether a script file takes a picture (a screenshot or the machines' sheet).
bool TakesPictures(const std::vector<ScriptCommand>& commands);

// Whether a run needs the module: a window (no --headless), the content check (it checks every
// sprite against the art), a script on standard input (any line still to come may ask for a
// picture), or a script file that takes a screenshot or a sheet. `commands` are the script file's.
bool NeedsWindowModule(const Options& o, const std::vector<ScriptCommand>& commands);

// Becomes rigmerge_display from the running binary's folder with the same arguments, in the same
// process. Returns only when that fails, with the reason.
std::string RunDisplayBinary(char** argv);

// When the program was loaded, before main ran: where "start to first frame" counts from. A run that
// build/rigmerge handed over counts from that program's load.
std::chrono::steady_clock::time_point ProcessStart();
