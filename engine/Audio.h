// The audio layer: sources that restart when played again, a master volume, and a backend.
// Headless runs use the recording backend, so tests can see which sound followed which action.
// Whatever the backend, every play is also written to the sound log, which the script runner
// reads out into its dumps:
//
//   size_t dropped = 0;
//   for (const engine::PlayedSound& s : engine::SoundLog::Take(&dropped)) use(s.clip, s.source);
//
// The log is a fixed ring (the latest kCapacity plays) that never allocates while the game runs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts (or restarts) a clip at the given final volume.
    virtual void Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(const std::string& clip) = 0;
    virtual void SetVolume(const std::string& clip, float volume) = 0;
};

// Silent, keeps the names of the clips it was asked to play, in order.
class RecordingAudioBackend : public AudioBackend {
public:
    void Play(const std::string& clip, float, bool) override {
        // A long run keeps only the latest: the older half goes, the capacity stays.
        if (keepLast > 0 && played.size() >= keepLast) played.erase(played.begin(), played.begin() + keepLast / 2);
        played.push_back(clip);
    }
    void Stop(const std::string&) override {}
    void SetVolume(const std::string&, float) override {}
    std::vector<std::string> played;
    size_t keepLast = 0;  // 0 keeps every clip
};

class AudioSource {
public:
    std::string clip;
    // Who plays it, for the sound log ("MenuClick_Audio").
    std::string name;
    float volume = 1.0f;
    bool loop = false;
    // Music ignores the master volume.
    bool ignoreListenerVolume = false;

    void Play();
    void Stop();
    void SetVolume(float v);
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

class AudioListener {
public:
    static float volume();
    static void SetVolume(float v);
    static void SetBackend(AudioBackend* backend);
    static AudioBackend* backend();
};

// One play as the log keeps it: names cut to their arrays, the final volume after the master's.
struct PlayedSound {
    char clip[24] = {};
    char source[40] = {};
    float volume = 0;
    bool loop = false;
};

class SoundLog {
public:
    static constexpr size_t kCapacity = 256;
    // The plays since the last Take, oldest first, and empties the log. When more than kCapacity
    // came, the oldest went: dropped (when given) says how many.
    static std::vector<PlayedSound> Take(size_t* dropped = nullptr);
    static void Record(const std::string& clip, const std::string& source, float volume, bool loop);
};

}  // namespace engine
