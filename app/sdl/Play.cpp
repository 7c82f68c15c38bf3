#include "app/sdl/Play.h"

#include <chrono>
#include <future>

#include "app/sdl/SdlAudio.h"
#include "app/sdl/SpriteArt.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace frontend {
namespace {

// Set while the program loads, before main runs: the start of "start to first frame".
const auto kProcessStart = std::chrono::steady_clock::now();

double MsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

// Addresses go to the system's browser through SDL, which hands them over as one argument and
// never through a shell; the handler is removed with the window.
struct AddressesOpened {
    AddressesOpened() {
        engine::Platform::SetAddressHandler([](const std::string& address) {
            if (SDL_OpenURL(address.c_str()) != 0)
                engine::Log::Info("platform: could not open " + address + " (" + SDL_GetError() + ")");
        });
    }
    ~AddressesOpened() { engine::Platform::SetAddressHandler(nullptr); }
};

// Keeps the backend installed only while it lives.
struct AudioInstalled {
    explicit AudioInstalled(engine::AudioBackend* b) { engine::AudioListener::SetBackend(b); }
    ~AudioInstalled() { engine::AudioListener::SetBackend(nullptr); }
};

}  // namespace

int PlayInWindow(const GameConfig& config, const WindowOptions& window, std::optional<engine::Instant> startAt) {
    // SIGINT and SIGTERM are the window's to turn into a tidy quit, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The art takes the longest to make: it is painted while the scene and the window start.
    auto art = std::async(std::launch::async, [] { return SpriteArt::WithGameFont(); });

    SdlAudioBackend audio;
    AudioInstalled installed(&audio);
    AddressesOpened addresses;
    engine::SystemClock clock;
    if (startAt) clock.SetOffset(*startAt - clock.Now());
    GameScene game(config, clock);
    game.Start();

    // The window opens while the art is painted; its pixels are let go as they reach the renderer.
    SdlFrontEnd app(window, [&art] { return art.get(); });
    app.step = [&] { game.Step(); };
    app.draw = [&](Renderer& r) {
        r.SetCamera(game.camera());
        r.Draw(game.scene());
    };
    app.pointer = [&](const engine::PointerEvent& e) { game.Pointer(e); };
    app.key = [&](engine::Key k) { game.scene().input().PressKey(k); };
    app.text = [&](const std::string& s) { game.scene().input().TypeText(s); };
    app.wantsText = [&] {
        bool focused = false;
        game.scene().ForEach([&](engine::GameObject& o, int) {
            if (focused) return;
            if (const auto* f = o.GetComponent<engine::InputField>()) focused = f->isFocused() && o.activeInHierarchy();
        });
        return focused;
    };
    app.pause = [&] { game.Pause(); };
    app.resume = [&] { game.Resume(); };
    app.quit = [&] { game.Quit(); };

    if (app.RunOnce())
        engine::Log::Info("window: first frame " + std::to_string(static_cast<int>(MsSinceStart())) +
                          " ms after start (" + app.rendererName() + ")");
    audio.Open();  // after the first frame: start-up does not wait for the sound device
    app.Run();
    engine::Log::Info("window: " + std::to_string(app.framesDrawn()) + " frames in " +
                      std::to_string(static_cast<int>(MsSinceStart() / 1000)) + " s, " +
                      std::to_string(app.averageFrameMs()) + " ms a frame");
    return 0;
}

}  // namespace frontend
