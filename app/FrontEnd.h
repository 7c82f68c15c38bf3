// What the game runs on: one small interface (poll the input, present a frame, play sound) with
// the SDL window (app/sdl/Play.h) and a headless twin behind it, so that the script runner and
// main never care which one runs.
//
//   HeadlessFrontEnd headless;                    // or frontend::WindowFrontEnd window(...)
//   FrontEnd& out = headless;
//   SoundInstalled sound(out);                    // before the scene: it starts the music
//   GameScene game(config, clock);
//   game.Start();
//   while (out.PollInput(game)) {
//       game.Step();
//       out.PresentFrame(game);
//   }
//
// The rule that keeps a run a replay: PollInput is the only way a front end's input reaches the
// game, and PresentFrame reads the scene and never changes it.
#pragma once
#include "engine/Audio.h"

class GameScene;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Hands what arrived since the last call to the game; false once the application is to quit
    // (the window closed, SIGINT or SIGTERM). The caller then quits the scene.
    virtual bool PollInput(GameScene& game) = 0;
    // Shows the scene as it stands.
    virtual void PresentFrame(GameScene& game) = 0;
    // Where the game's sounds go while the front end is installed (SoundInstalled).
    virtual engine::AudioBackend& Sound() = 0;
    // Gets ready to show frames (the window opens) while another thread builds the scene; touches
    // nothing of the game and logs nothing. Headless there is nothing to do.
    virtual void Prepare() {}
};

// Nothing visible and nothing to hear: no input ever arrives, frames go nowhere, and the sounds
// are recorded (the latest 256), so that tests can see which sound followed which action.
class HeadlessFrontEnd : public FrontEnd {
public:
    HeadlessFrontEnd() {
        sound_.keepLast = 256;
        sound_.played.reserve(256);
    }
    bool PollInput(GameScene&) override { return true; }
    void PresentFrame(GameScene&) override {}
    engine::AudioBackend& Sound() override { return sound_; }

private:
    engine::RecordingAudioBackend sound_;
};

// Sends the game's sounds to a front end while it lives.
class SoundInstalled {
public:
    explicit SoundInstalled(FrontEnd& out) { engine::AudioListener::SetBackend(&out.Sound()); }
    ~SoundInstalled() { engine::AudioListener::SetBackend(nullptr); }
    SoundInstalled(const SoundInstalled&) = delete;
    SoundInstalled& operator=(const SoundInstalled&) = delete;
};
