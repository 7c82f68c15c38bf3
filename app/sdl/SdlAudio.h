// The game's sound on SDL audio: every clip is synthesised in code at start-up (eight short
// effects and a soft looping tune) and mixed in the audio callback, one voice per clip, so a
// clip played again restarts. The volumes come in final (the engine's sources have already
// applied the master volume to the effects and left the music alone).
//
//   frontend::SdlAudioBackend audio;          // plays are remembered until Open
//   audio.Open();                             // silent, with one log line, when no device
//   engine::AudioListener::SetBackend(&audio);
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

namespace frontend {

inline constexpr int kAudioRate = 44100;

// Mono samples in -1..1 at kAudioRate. Unknown names give an empty clip.
std::vector<float> SynthesiseClip(const std::string& name);
// The names SynthesiseClip knows: the eight effects, then "Music".
const std::vector<std::string>& ClipNames();

// Plays clips into a buffer; no device needed (the backend locks around it).
class Mixer {
public:
    // A clip asked for before its samples arrive starts when they do.
    void AddClip(const std::string& name, std::vector<float> samples);
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

    // Starts (or restarts from the top) the clip's one voice.
    void Play(const std::string& name, float volume, bool loop);
    void Stop(const std::string& name);
    void SetVolume(const std::string& name, float volume);
    bool IsPlaying(const std::string& name) const;
    // Where the clip's voice is, in samples (tests).
    size_t Position(const std::string& name) const;

    // Adds the playing voices into out (mono, frames samples), overwriting it.
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::vector<float> samples;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        bool playing = false;
        bool wanted = false;  // played while it had no samples yet
    };
    std::unordered_map<std::string, Voice> clips_;
};

class SdlAudioBackend : public engine::AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the device and makes the clips (once; the window calls it after its first frame,
    // so that start-up does not wait for the sound). Until then plays are only remembered.
    void Open();
    void Play(const std::string& clip, float volume, bool loop) override;
    void Stop(const std::string& clip) override;
    void SetVolume(const std::string& clip, float volume) override;

    bool hasDevice() const { return device_ != 0; }

private:
    static void Callback(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    bool opened_ = false;
    Mixer mixer_;
    std::thread music_;  // the tune takes a while to make: it is made beside the game's start
};

}  // namespace frontend
