// The game in its window: the SDL front end (window, renderer, sound) behind the FrontEnd
// interface, and the real-time play from the first frame to the player closing the window.
//
//   frontend::WindowFrontEnd window;                  // starts painting the art
//   SoundInstalled sound(window);
//   GameScene game(config, clock);
//   game.Start();
//   window.Play(game);                                // real time, until closed: quits the scene
//
// (PlayInWindow opens the window with OpenWindow while the scene is built on another thread),
// or, driven by a script on the fixed step: WindowFrontEnd window({}, true), then PollInput and
// PresentFrame after each step (the player's clicks and keys are ignored; closing still counts).
#pragma once
#include <future>
#include <memory>
#include <optional>

#include "app/FrontEnd.h"
#include "app/GameScene.h"
#include "app/sdl/SdlAudio.h"
#include "app/sdl/SdlFrontEnd.h"
#include "app/sdl/SpriteArt.h"
#include "engine/Clock.h"

namespace frontend {

class WindowFrontEnd : public FrontEnd {
public:
    // scripted: a script decides what happens, so only closing the window (or SIGINT, SIGTERM)
    // reaches the game. The window itself opens at the first PollInput or PresentFrame.
    explicit WindowFrontEnd(const WindowOptions& options = {}, bool scripted = false);
    ~WindowFrontEnd() override;

    bool PollInput(GameScene& game) override;
    void PresentFrame(GameScene& game) override;
    engine::AudioBackend& Sound() override { return audio_; }
    // Opens the window with its art (OpenWindowWithArt).
    void Prepare() override { OpenWindowWithArt(); }

    // Opens the window before there is a game to show (the scene may be built meanwhile on another
    // thread); throws std::runtime_error when there is no display.
    void OpenWindow();
    // The same, with the art uploaded to the window's renderer (waiting for it to be made).
    void OpenWindowWithArt();
    // Opens the window if it is not yet, bound to the game; throws std::runtime_error when there is
    // no display (no font: with the first frame). Done by the first PollInput or PresentFrame otherwise.
    void Open(GameScene& game);
    // Real time: runs the game until the player closes the window (or SIGINT / SIGTERM), which
    // quits the scene (it saves).
    void Play(GameScene& game);

private:
    void FirstFrameDrawn();

    WindowOptions options_;
    bool scripted_;
    std::future<SpriteArt> art_;
    SdlAudioBackend audio_;
    std::unique_ptr<SdlFrontEnd> window_;
    bool bound_ = false;
    bool firstFrame_ = true;
};

// The whole real-time play: the window, its sound, the scene on the real clock.
// startAt: the wall-clock time at start (--now); the clock runs on in real time from there.
// Throws std::runtime_error when there is no display or no font, ContentError for bad content.
int PlayInWindow(const GameConfig& config, const WindowOptions& window = {},
                 std::optional<engine::Instant> startAt = std::nullopt);

}  // namespace frontend
