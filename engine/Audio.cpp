#include "engine/Audio.h"

namespace engine {
namespace {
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

}  // namespace engine
