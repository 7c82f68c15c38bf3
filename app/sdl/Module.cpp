// The module's entry point (see app/WindowModule.h): the window, the play, the screenshots and the
// machines' contact sheet.
#include "app/WindowModule.h"
#include "app/sdl/MachineSheet.h"
#include "app/sdl/Play.h"
#include "app/sdl/Screenshot.h"
#include "app/sdl/SpriteArt.h"

namespace {

std::unique_ptr<FrontEnd> ScriptedWindow() {
    return std::make_unique<frontend::WindowFrontEnd>(frontend::WindowOptions{}, true);
}

int Play(const GameConfig& config, std::optional<engine::Instant> startAt) {
    return frontend::PlayInWindow(config, {}, startAt);
}

const WindowModule kModule{&ScriptedWindow, &Play, &frontend::SaveScreenshot, &frontend::SaveMachineSheet,
                           &frontend::SpriteArt::Has};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowModule* rigmerge_window_module() {
    return &kModule;
}
