#include "app/sdl/Play.h"

#include <chrono>
#include <cstdlib>

#include "app/WindowModule.h"
#include "app/sdl/TextCache.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace frontend {
namespace {

// From the program's load, before main ran: the start of "start to first frame".
double MsSinceStart() {
    const auto since = std::chrono::steady_clock::now() - ProcessStart();
    return std::chrono::duration<double, std::milli>(since).count();
}

// A script of long play (./bench's half hour in the window) may show only every Nth step, set by
// RIGMERGE_SCRIPT_FRAME_EVERY (1 to 3600); the first step is always shown.
long ScriptFrameEvery() {
    const char* v = std::getenv("RIGMERGE_SCRIPT_FRAME_EVERY");
    const long n = v ? std::strtol(v, nullptr, 10) : 1;
    return n >= 1 && n <= 3600 ? n : 1;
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

bool TextFieldFocused(GameScene& game) {
    bool focused = false;
    game.scene().ForEach([&](engine::GameObject& o, int) {
        if (focused) return;
        if (const auto* f = o.GetComponent<engine::InputField>())
            focused = f->isFocused() && o.activeInHierarchy();
    });
    return focused;
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(const WindowOptions& options, bool scripted)
    : options_(options), scripted_(scripted) {
    // SIGINT and SIGTERM are the window's to turn into a tidy quit, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The art takes the longest to make: it is painted while the scene and the window start.
    art_ = std::async(std::launch::async, [] {
        SpriteArt art = SpriteArt::WithGameFont();
        PrepareGameFont();
        return art;
    });
}

WindowFrontEnd::~WindowFrontEnd() {
    window_.reset();
    if (art_.valid()) art_.wait();
}

void WindowFrontEnd::OpenWindow() {
    if (window_) return;
    // The window opens while the art is made; its pixels are let go as they reach the renderer.
    window_ = std::make_unique<SdlFrontEnd>(options_, [this] { return art_.get(); });
}

void WindowFrontEnd::OpenWindowWithArt() {
    OpenWindow();
    window_->renderer();
}

void WindowFrontEnd::Open(GameScene& game) {
    if (bound_) return;
    OpenWindow();
    bound_ = true;
    SdlFrontEnd& app = *window_;
    app.draw = [&game](Renderer& r) {
        r.SetCamera(game.camera());
        r.Draw(game.scene());
    };
    if (scripted_) return;
    app.step = [&game] { game.Step(); };
    app.pointer = [&game](const engine::PointerEvent& e) { game.Pointer(e); };
    app.wheel = [&game](const engine::WheelEvent& e) { game.scene().input().PushWheel(e); };
    app.key = [&game](engine::Key k) { game.scene().input().PressKey(k); };
    app.text = [&game](const std::string& s) { game.scene().input().TypeText(s); };
    app.wantsText = [&game] { return TextFieldFocused(game); };
    app.pause = [&game] { game.Pause(); };
    app.resume = [&game] { game.Resume(); };
    app.quit = [&game] { game.Quit(); };
}

bool WindowFrontEnd::PollInput(GameScene& game) {
    Open(game);
    return window_->PollEvents();
}

void WindowFrontEnd::PresentFrame(GameScene& game) {
    Open(game);
    static const long every = ScriptFrameEvery();
    static long steps = 0;
    if (!firstFrame_ && ++steps % every != 0) return;
    window_->DrawFrame();
    if (firstFrame_) FirstFrameDrawn();
}

void WindowFrontEnd::FirstFrameDrawn() {
    firstFrame_ = false;
    engine::Log::Info("window: first frame " + std::to_string(static_cast<int>(MsSinceStart())) +
                      " ms after start (" + window_->rendererName() + ")");
    audio_.Open();  // after the first frame: start-up does not wait for the sound device
}

void WindowFrontEnd::Play(GameScene& game) {
    Open(game);
    if (window_->RunOnce()) FirstFrameDrawn();
    else audio_.Open();
    window_->Run();
    engine::Log::Info("window: " + std::to_string(window_->framesDrawn()) + " frames in " +
                      std::to_string(static_cast<int>(MsSinceStart() / 1000)) + " s, " +
                      std::to_string(window_->averageFrameMs()) + " ms a frame");
}

int PlayInWindow(const GameConfig& config, const WindowOptions& window,
                 std::optional<engine::Instant> startAt) {
    WindowFrontEnd out(window);
    SoundInstalled sound(out);
    AddressesOpened addresses;
    engine::SystemClock clock;
    if (startAt) clock.SetOffset(*startAt - clock.Now());
    // The scene is built and started beside the window's opening (SDL's video start, the display's
    // connection, the art's upload); the window shows nothing before the scene is there.
    std::future<std::unique_ptr<GameScene>> building = std::async(std::launch::async, [&config, &clock] {
        auto scene = std::make_unique<GameScene>(config, clock);
        scene->Start();
        return scene;
    });
    try {
        out.OpenWindowWithArt();
    } catch (...) {
        // A bad content file is said before a missing display, as when the scene came first.
        building.get();
        throw;
    }
    const std::unique_ptr<GameScene> game = building.get();
    out.Play(*game);
    return 0;
}

}  // namespace frontend
