// The game's window: a resizable portrait window that letterboxes the 1080 x 1920 canvas,
// turns mouse, touch and keys into the engine's input, and runs the fixed 60 Hz loop.
//
//   frontend::SdlFrontEnd app(options, art);   // throws std::runtime_error without a display
//   app.step    = [&] { game.Step(); };        // 1/60 s of game time
//   app.draw    = [&](frontend::Renderer& r) { r.Draw(game.scene()); };
//   app.pointer = [&](const engine::PointerEvent& e) { game.Pointer(e); };
//   app.wheel   = [&](const engine::WheelEvent& e) { game.scene().input().PushWheel(e); };
//   app.key     = [&](engine::Key k) { game.scene().input().PressKey(k); };
//   app.text    = [&](const std::string& s) { game.scene().input().TypeText(s); };
//   app.wantsText = [&] { return a text field has focus; };   // text input on only then
//   app.pause   = [&] { game.Pause(); };       // minimised or focus lost
//   app.resume  = [&] { game.Resume(); };
//   app.quit    = [&] { game.Quit(); };        // close button, SIGINT, SIGTERM
//   app.Run();
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "app/sdl/Letterbox.h"
#include "app/sdl/Renderer.h"
#include "engine/Input.h"

namespace frontend {

struct WindowOptions {
    int width = 540, height = 960;
    std::string title = "rigmerge";
    // Force the software renderer. Without a graphics device (no /dev/dri, or Mesa told to
    // draw in software) it is chosen anyway: OpenGL would be drawn by the processor as well,
    // at the cost of loading its shader compiler (tens of megabytes).
    bool software = false;
    bool vsync = true;
};

// True when the machine has a graphics device that OpenGL can draw with.
bool HasGraphicsDevice();

class SdlFrontEnd {
public:
    // The art is uploaded to the window's renderer and not needed afterwards.
    SdlFrontEnd(const WindowOptions& options, SpriteArt&& art);
    // The art is asked for with the first frame (it may still be painting meanwhile).
    SdlFrontEnd(const WindowOptions& options, const std::function<SpriteArt()>& art);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    std::function<void()> step, pause, resume, quit;
    std::function<void(Renderer&)> draw;
    std::function<void(const engine::PointerEvent&)> pointer;
    std::function<void(const engine::WheelEvent&)> wheel;  // the mouse wheel, over a canvas point
    std::function<void(engine::Key)> key;
    std::function<void(const std::string&)> text;  // typed text (UTF-8) while text input is on
    // Asked a few times a second; text input (and the on-screen keyboard where there is one)
    // is on while it says yes. Without it, text input is always on.
    std::function<bool()> wantsText;

    // Runs until the window closes, a signal arrives or RequestQuit is called; quit is called
    // once on the way out.
    void Run();
    // One pass of the loop (events, due steps, a frame); false once quitting. While paused it
    // sleeps until an event comes and redraws without stepping.
    bool RunOnce();

    // The loop's parts, for a caller that decides the steps itself (a script on the fixed step).
    // Hands the waiting events to the callbacks; false once quitting (quit called once).
    bool PollEvents();
    // Draws a frame and shows it, whatever changed.
    void DrawFrame();
    void RequestQuit() { quitting_ = true; }

    // Made with the first frame or the first call, from the art (which it waits for); logs nothing,
    // so that it may be made while another thread builds the scene.
    Renderer& renderer();
    SDL_Window* window() const { return window_; }
    const char* rendererName() const { return rendererName_.c_str(); }
    // Frame time (draw + present) averaged over the last second, in milliseconds.
    double averageFrameMs() const { return avgFrameMs_; }
    long framesDrawn() const { return framesDrawn_; }

    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 10;

private:
    void HandleEvent(const SDL_Event& e);
    void Pointer(engine::PointerEvent::Type type, int id, float windowX, float windowY);
    int FingerSlot(SDL_FingerID finger, bool claim);
    void SetPaused(bool paused);
    void UpdateLetterbox();
    void UpdateTextInput();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::function<SpriteArt()> art_;  // until the renderer is made
    std::string openedLine_;
    std::string rendererName_;
    Letterbox windowBox_;  // window coordinates (input)
    bool vsync_ = false;
    void WaitForNextStep();
    bool quitting_ = false;
    bool quitCalled_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    bool mouseDown_ = false;
    bool textOn_ = false;
    SDL_FingerID fingers_[10] = {};
    bool fingerUsed_[10] = {};
    Uint64 last_ = 0;
    double accumulator_ = 0;
    double frameMsSum_ = 0, avgFrameMs_ = 0;
    int frameCount_ = 0;
    long framesDrawn_ = 0;
    bool redraw_ = true;  // the first frame, or an event that changes what shows without a step
    Uint64 statsStart_ = 0;
};

}  // namespace frontend
