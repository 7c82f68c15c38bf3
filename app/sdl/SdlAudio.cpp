#include "app/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace frontend {
namespace {

constexpr float kTau = 6.28318531f;

// A note number to its frequency (69 = A4 = 440 Hz).
float Hz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

size_t Samples(float seconds) { return static_cast<size_t>(seconds * kAudioRate); }

// Short rise, then an exponential fall: the shape of a plucked or struck sound.
float Pluck(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A soft bell-like tone: a sine with a little of its octave and of a bright inharmonic partial.
float Bell(float phase, float t, float decay) {
    return std::sin(phase) * 0.7f + std::sin(phase * 2) * 0.2f * std::exp(-t / (decay * 0.5f)) +
           std::sin(phase * 2.76f) * 0.12f * std::exp(-t / (decay * 0.3f));
}

// Adds a note into the clip from start for length seconds.
void Note(std::vector<float>& out, float start, float length, float freq, float gain, float decay,
          float attack = 0.004f) {
    const size_t s0 = Samples(start), n = Samples(length);
    if (out.size() < s0 + n) out.resize(s0 + n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kAudioRate;
        // A short fade at the very end so no note ends in a click.
        const float tail = std::min(1.0f, (length - t) / 0.01f);
        out[s0 + i] += gain * Pluck(t, attack, decay) * tail * Bell(kTau * freq * t, t, decay);
    }
}

// A tone sliding from f0 to f1 (exponentially), with a smooth envelope.
void Sweep(std::vector<float>& out, float start, float length, float f0, float f1, float gain, float vibrato = 0) {
    const size_t s0 = Samples(start), n = Samples(length);
    if (out.size() < s0 + n) out.resize(s0 + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const float t = static_cast<float>(i) / kAudioRate;
        const float f = f0 * std::pow(f1 / f0, u) * (1 + vibrato * std::sin(kTau * 9 * t));
        phase += kTau * f / kAudioRate;
        const float env = std::sin(3.14159265f * std::min(1.0f, u * 1.2f)) * (1 - u * 0.3f);
        out[s0 + i] += gain * env * (std::sin(phase) * 0.8f + std::sin(phase * 2) * 0.15f);
    }
}

void Normalise(std::vector<float>& clip, float peak) {
    float m = 0;
    for (float v : clip) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (float& v : clip) v *= peak / m;
}

std::vector<float> Music() {
    // Eight bars at 96 beats a minute in C major, I-vi-IV-V twice: a warm pad, a soft bass and a
    // plucked melody on top. It loops without a seam: every note ends inside the loop.
    const float beat = 60.0f / 96.0f;
    const int bars = 8;
    const float length = bars * 4 * beat;
    std::vector<float> out(Samples(length), 0.0f);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {48, 45, 41, 43};
    // The melody as steps of the chord (0..2 chord notes, 3 = the octave), -1 = rest, per eighth.
    const int melody[2][8] = {{0, 1, 2, 3, 2, 1, -1, 2}, {3, 2, 1, 2, 0, -1, 1, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const float t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) Note(out, t0, 4 * beat - 0.02f, Hz(chords[c][k]), 0.07f, 1.6f, 0.25f);
        Note(out, t0, 2 * beat - 0.02f, Hz(roots[c]), 0.22f, 0.5f, 0.01f);
        Note(out, t0 + 2 * beat, 2 * beat - 0.02f, Hz(roots[c]), 0.18f, 0.5f, 0.01f);
        const int* line = melody[(bar / 2) % 2];
        for (int e = 0; e < 8; ++e) {
            if (line[e] < 0) continue;
            const int note = line[e] == 3 ? chords[c][0] + 12 : chords[c][line[e]];
            Note(out, t0 + e * beat * 0.5f, beat * 0.5f - 0.01f, Hz(note + 12), 0.11f, 0.18f);
        }
    }
    out.resize(Samples(length));
    Normalise(out, 0.5f);
    return out;
}

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = {"MenuClick", "MenuBack", "Buy",   "UnlockPresent", "Merge",
                                                   "GainGold",  "LevelUp",  "Boost", "Music"};
    return names;
}

std::vector<float> SynthesiseClip(const std::string& name) {
    std::vector<float> c;
    if (name == "MenuClick") {
        Note(c, 0, 0.07f, 1318.5f, 1, 0.02f, 0.002f);
        Normalise(c, 0.45f);
    } else if (name == "MenuBack") {
        Sweep(c, 0, 0.11f, 660, 420, 1);
        Normalise(c, 0.4f);
    } else if (name == "Buy") {
        Note(c, 0, 0.12f, Hz(84), 1, 0.06f);
        Note(c, 0.07f, 0.3f, Hz(91), 1, 0.12f);
        Normalise(c, 0.55f);
    } else if (name == "UnlockPresent") {
        const int up[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) Note(c, i * 0.055f, 0.35f, Hz(up[i]), 1 - i * 0.08f, 0.12f);
        Normalise(c, 0.55f);
    } else if (name == "Merge") {
        Sweep(c, 0, 0.16f, 180, 520, 0.9f);
        Note(c, 0.12f, 0.4f, Hz(76), 0.7f, 0.14f);
        Note(c, 0.12f, 0.4f, Hz(83), 0.5f, 0.14f);
        Normalise(c, 0.6f);
    } else if (name == "GainGold") {
        Note(c, 0, 0.06f, Hz(95), 0.8f, 0.03f, 0.002f);
        Note(c, 0.05f, 0.22f, Hz(100), 1, 0.07f, 0.002f);
        Normalise(c, 0.3f);
    } else if (name == "LevelUp") {
        const int run[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i) Note(c, i * 0.09f, 0.2f, Hz(run[i]), 0.9f, 0.09f);
        for (int n : {72, 76, 79, 84}) Note(c, 0.27f, 0.75f, Hz(n), 0.55f, 0.3f, 0.01f);
        Normalise(c, 0.6f);
    } else if (name == "Boost") {
        Sweep(c, 0, 0.45f, 260, 1250, 1, 0.03f);
        Note(c, 0.38f, 0.25f, Hz(91), 0.5f, 0.08f);
        Normalise(c, 0.5f);
    } else if (name == "Music") {
        c = Music();
    }
    return c;
}

void Mixer::AddClip(const std::string& name, std::vector<float> samples) {
    Voice& v = clips_[name];
    v.samples = std::move(samples);
    v.pos = 0;
    v.playing = v.wanted && !v.samples.empty();
    v.wanted = false;
}

void Mixer::Play(const std::string& name, float volume, bool loop) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    Voice& v = it->second;
    v.pos = 0;
    v.volume = volume;
    v.loop = loop;
    v.playing = !v.samples.empty();
    v.wanted = v.samples.empty();
}

void Mixer::Stop(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) it->second.playing = it->second.wanted = false;
}

void Mixer::SetVolume(const std::string& name, float volume) {
    if (auto it = clips_.find(name); it != clips_.end()) it->second.volume = volume;
}

bool Mixer::IsPlaying(const std::string& name) const {
    auto it = clips_.find(name);
    return it != clips_.end() && it->second.playing;
}

size_t Mixer::Position(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second.pos;
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (auto& [name, v] : clips_) {
        if (!v.playing) continue;
        const size_t n = v.samples.size();
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= n) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                v.pos = 0;
            }
            out[i] += v.samples[v.pos++] * v.volume;
        }
    }
    // A gentle limiter: quiet sums pass unchanged, loud ones bend towards 1 instead of clipping.
    for (int i = 0; i < frames; ++i) {
        const float x = out[i], a = std::abs(x);
        if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

SdlAudioBackend::SdlAudioBackend() {
    // Every clip is known from the start (empty until Open makes it), so that what is played
    // before the device opens (the music, at the scene's creation) starts when it does.
    for (const std::string& name : ClipNames()) mixer_.AddClip(name, {});
}

namespace {

// No sound card and no sound server to reach: opening the device would only fail, after the
// sound library has printed its own complaints. A driver chosen by hand is always tried.
bool NothingToPlayOn() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / socket, ec)) return false;
    return true;
}

}  // namespace

void SdlAudioBackend::Open() {
    if (opened_) return;
    opened_ = true;
    if (NothingToPlayOn()) {
        engine::Log::Info("audio: no sound device (no sound card or sound server), playing silently");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("audio: no sound (") + SDL_GetError() + "), playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // SDL converts
    if (device == 0) {
        engine::Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    for (const std::string& name : ClipNames())
        if (name != "Music") mixer_.AddClip(name, SynthesiseClip(name));
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    music_ = std::thread([this] {
        std::vector<float> tune = SynthesiseClip("Music");
        SDL_LockAudioDevice(device_);
        mixer_.AddClip("Music", std::move(tune));
        SDL_UnlockAudioDevice(device_);
    });
}

SdlAudioBackend::~SdlAudioBackend() {
    if (music_.joinable()) music_.join();
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, Uint8* stream, int len) {
    auto* me = static_cast<SdlAudioBackend*>(self);
    me->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Play(const std::string& clip, float volume, bool loop) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    mixer_.Play(clip, volume, loop);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Stop(const std::string& clip) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    mixer_.Stop(clip);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::SetVolume(const std::string& clip, float volume) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    mixer_.SetVolume(clip, volume);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

}  // namespace frontend
