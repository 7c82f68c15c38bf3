#include "app/sdl/SdlFrontEnd.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/Log.h"

namespace frontend {
namespace {

volatile std::sig_atomic_t g_signalled = 0;
void OnSignal(int) { g_signalled = 1; }

double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

bool HasGraphicsDevice() {
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && *soft != '0') return false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

SdlFrontEnd::SdlFrontEnd(const WindowOptions& o, SpriteArt&& art)
    : SdlFrontEnd(o, [kept = std::make_shared<SpriteArt>(std::move(art))] {
          return std::move(*kept);
      }) {}

SdlFrontEnd::SdlFrontEnd(const WindowOptions& o, const std::function<SpriteArt()>& art) {
    // Our own handlers below turn SIGINT and SIGTERM into a tidy quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touch gives finger events; the mouse events SDL makes up from them are ignored anyway.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A render driver named in the environment is the player's choice; otherwise software
    // unless there is a graphics device. The software renderer then writes to the window
    // straight, not through an OpenGL texture (which would load OpenGL after all).
    const bool named = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    const bool software = o.software || (!named && !HasGraphicsDevice());
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    // With no display SDL may fall back to drawing nowhere: say so instead of playing unseen.
    const std::string video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!std::getenv("SDL_VIDEODRIVER") && (video == "offscreen" || video == "dummy" || video == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw std::runtime_error("no display to open a window on (set DISPLAY, or run with --headless)");
    }
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    const Uint32 vs = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!software) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vs);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl_, &info);
    rendererName_ = info.name ? info.name : "?";
    // The software renderer says it waits for the display but does not: it gets the 60 Hz cap.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // Said with the first frame, and the art taken then or at the first renderer(): the window may
    // open while the scene is built beside it, and the scene's lines come first in the log.
    openedLine_ = "window: " + video + " video, " + rendererName_ + " renderer" +
                  (vsync_ ? " with vsync" : ", 60 Hz cap");
    art_ = art;
    UpdateLetterbox();
    SDL_StopTextInput();  // SDL starts with it on; UpdateTextInput decides

    g_signalled = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

SdlFrontEnd::~SdlFrontEnd() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

Renderer& SdlFrontEnd::renderer() {
    if (!renderer_) {
        renderer_ = std::make_unique<Renderer>(sdl_, art_());
        art_ = nullptr;
        UpdateLetterbox();
    }
    return *renderer_;
}

void SdlFrontEnd::UpdateLetterbox() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    windowBox_ = FitCanvas(static_cast<float>(ww), static_cast<float>(wh));
    if (renderer_) renderer_->SetLetterbox(FitCanvas(static_cast<float>(ow), static_cast<float>(oh)));
}

void SdlFrontEnd::UpdateTextInput() {
    const bool want = !wantsText || wantsText();
    if (want == textOn_) return;
    textOn_ = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SdlFrontEnd::SetPaused(bool p) {
    if (p == paused_) return;
    paused_ = p;
    if (p) {
        if (pause) pause();
    } else {
        accumulator_ = 0;
        last_ = SDL_GetPerformanceCounter();
        if (resume) resume();
    }
}

int SdlFrontEnd::FingerSlot(SDL_FingerID finger, bool claim) {
    for (int i = 0; i < 10; ++i)
        if (fingerUsed_[i] && fingers_[i] == finger) return i;
    if (!claim) return -1;
    for (int i = 0; i < 10; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = finger;
            return i;
        }
    return -1;
}

void SdlFrontEnd::Pointer(engine::PointerEvent::Type type, int id, float wx, float wy) {
    engine::Vec2 c = WindowToCanvas(windowBox_, {wx, wy});
    if (type == engine::PointerEvent::Down && !InsideCanvas(c)) return;  // a press in the bars
    c = ClampToCanvas(c);
    if (pointer) pointer(engine::PointerEvent{type, id, c});
}

void SdlFrontEnd::HandleEvent(const SDL_Event& e) {
    using PE = engine::PointerEvent;
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
        redraw_ = true;
    switch (e.type) {
        case SDL_QUIT: quitting_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateLetterbox(); break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; SetPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED: minimised_ = false; SetPaused(false); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: if (!minimised_) SetPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: quitting_ = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Drawn-into textures lost their pixels: the ground picture is made again.
            if (renderer_) renderer_->ForgetGround();
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat || !key) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) key(engine::Key::Escape);
            else if (e.key.keysym.sym == SDLK_UP) key(engine::Key::Up);
            else if (e.key.keysym.sym == SDLK_DOWN) key(engine::Key::Down);
            else if (e.key.keysym.sym == SDLK_BACKSPACE) key(engine::Key::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) key(engine::Key::Return);
            break;
        case SDL_TEXTINPUT:
            if (text && textOn_) text(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            Pointer(PE::Down, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            Pointer(PE::Drag, 0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            Pointer(PE::Up, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !wheel || e.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            const engine::Vec2 c = WindowToCanvas(windowBox_, {static_cast<float>(mx), static_cast<float>(my)});
            if (!InsideCanvas(c)) break;
            const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            wheel(engine::WheelEvent{c, notches});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            const int slot = FingerSlot(e.tfinger.fingerId, down);
            if (slot < 0) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            const float wx = e.tfinger.x * static_cast<float>(ww), wy = e.tfinger.y * static_cast<float>(wh);
            const PE::Type type = down ? PE::Down : e.type == SDL_FINGERUP ? PE::Up : PE::Drag;
            Pointer(type, 1 + slot, wx, wy);
            if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
            break;
        }
        default: break;
    }
}

bool SdlFrontEnd::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (g_signalled) quitting_ = true;
    if (quitting_) {
        if (quit && !quitCalled_) {
            quitCalled_ = true;
            quit();
        }
        return false;
    }
    return true;
}

bool SdlFrontEnd::RunOnce() {
    if (last_ == 0) last_ = statsStart_ = SDL_GetPerformanceCounter();

    SDL_Event e;
    // Nothing moves while paused: sleep until something happens (a quarter second at most, so
    // that a signal is seen).
    if (paused_ && SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
    if (!PollEvents()) return false;

    if (!paused_) {
        const Uint64 now = SDL_GetPerformanceCounter();
        accumulator_ += Seconds(now - last_);
        last_ = now;
        int steps = 0;
        while (accumulator_ >= kStep && steps < kMaxStepsPerFrame) {
            if (step) step();
            accumulator_ -= kStep;
            ++steps;
        }
        if (steps == kMaxStepsPerFrame) accumulator_ = 0;  // far behind: drop the rest
        if (steps > 0) redraw_ = true;
    }
    // A few times a second, from the pass after the first frame on (walking the scene for a focused
    // field need not hold the first frame up).
    if (framesDrawn_ % 10 == 1) UpdateTextInput();
    if (minimised_) return true;
    // Nothing moved since the last frame: no need to draw it again.
    if (!redraw_) {
        WaitForNextStep();
        return true;
    }
    redraw_ = false;
    DrawFrame();
    if (!vsync_) WaitForNextStep();
    return true;
}

void SdlFrontEnd::DrawFrame() {
    const Uint64 f0 = SDL_GetPerformanceCounter();
    if (statsStart_ == 0) statsStart_ = f0;
    if (!openedLine_.empty()) {
        engine::Log::Info(openedLine_);
        openedLine_.clear();
    }
    Renderer& r = renderer();
    if (draw) draw(r);
    r.Flush();
    SDL_RenderPresent(sdl_);
    ++framesDrawn_;
    const Uint64 f1 = SDL_GetPerformanceCounter();
    frameMsSum_ += Seconds(f1 - f0) * 1000.0;
    ++frameCount_;
    if (Seconds(f1 - statsStart_) >= 1.0) {
        avgFrameMs_ = frameMsSum_ / frameCount_;
        frameMsSum_ = 0, frameCount_ = 0, statsStart_ = f1;
    }
}

void SdlFrontEnd::WaitForNextStep() {
    if (paused_) return;
    // A 60 Hz cap that still wakes at once for input: sleep until the next step is due.
    const double left = kStep - accumulator_ - Seconds(SDL_GetPerformanceCounter() - last_);
    SDL_Event e;
    if (left > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(left * 1000)))) HandleEvent(e);
}

void SdlFrontEnd::Run() {
    while (RunOnce()) {
    }
}

}  // namespace frontend
