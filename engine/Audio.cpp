#include "engine/Audio.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {
// The sound log's ring: next is where the next play goes, count how many wait (at most the
// capacity), dropped how many were overwritten before a Take.
struct Ring {
    std::array<PlayedSound, SoundLog::kCapacity> plays;
    size_t next = 0, count = 0, dropped = 0;
};
Ring& TheRing() {
    static Ring ring;
    return ring;
}
void CopyName(char* to, size_t size, const std::string& from) {
    const size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}
float g_volume = 1.0f;
// Headless runs play into a recorder that keeps the latest clips, however long they run.
RecordingAudioBackend& DefaultBackend() {
    static RecordingAudioBackend backend = [] {
        RecordingAudioBackend b;
        b.keepLast = 256;
        b.played.reserve(256);
        return b;
    }();
    return backend;
}
AudioBackend* g_backend = &DefaultBackend();
}  // namespace

float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) { g_volume = v; }
void AudioListener::SetBackend(AudioBackend* backend) { g_backend = backend ? backend : &DefaultBackend(); }
AudioBackend* AudioListener::backend() { return g_backend; }

void AudioSource::Play() {
    float v = ignoreListenerVolume ? volume : volume * g_volume;
    SoundLog::Record(clip, name, v, loop);
    g_backend->Play(clip, v, loop);
    playing_ = true;
}

void AudioSource::Stop() {
    g_backend->Stop(clip);
    playing_ = false;
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (playing_) g_backend->SetVolume(clip, ignoreListenerVolume ? volume : volume * g_volume);
}

void SoundLog::Record(const std::string& clip, const std::string& source, float volume, bool loop) {
    Ring& r = TheRing();
    PlayedSound& s = r.plays[r.next];
    CopyName(s.clip, sizeof s.clip, clip);
    CopyName(s.source, sizeof s.source, source);
    s.volume = volume;
    s.loop = loop;
    r.next = (r.next + 1) % kCapacity;
    if (r.count == kCapacity) ++r.dropped;
    else ++r.count;
}

std::vector<PlayedSound> SoundLog::Take(size_t* dropped) {
    Ring& r = TheRing();
    std::vector<PlayedSound> out;
    out.reserve(r.count);
    const size_t oldest = (r.next + kCapacity - r.count) % kCapacity;
    for (size_t i = 0; i < r.count; ++i) out.push_back(r.plays[(oldest + i) % kCapacity]);
    if (dropped) *dropped = r.dropped;
    r.count = 0;
    r.dropped = 0;
    return out;
}

}  // namespace engine
