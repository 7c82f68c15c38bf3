// Audio_Manager plays the game's eight sound effects and its music, each through its own source,
// so playing a sound again restarts it instead of layering a second copy.
#pragma once
#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"

class Audio_Manager : public engine::Component {
public:
    engine::AudioSource MenuClick_Audio;
    engine::AudioSource MenuBack_Audio;
    engine::AudioSource Buy_Audio;
    engine::AudioSource UnlockPresent_Audio;
    engine::AudioSource Merge_Audio;
    engine::AudioSource GainGold_Audio;
    engine::AudioSource LevelUp_Audio;
    engine::AudioSource Boost_Audio;
    engine::AudioSource Music_Audio;
    float backgroundMusicVolume = 0.5f;
    bool mutedForVideo = false;

    Audio_Manager();

    // Master volume from the sound switch, music volume from the music switch.
    void Audio_Init();
    // The music ignores the master volume, then starts (it loops).
    void InitBackGroundMusic();
    void SetAudioListernerVolume(float value);
    void SetBackGroundMusicVolume(float value);

    void MenuClick() { MenuClick_Audio.Play(); }
    void MenuBack() { MenuBack_Audio.Play(); }
    void Buy() { Buy_Audio.Play(); }
    void UnlockPresent() { UnlockPresent_Audio.Play(); }
    void Merge() { Merge_Audio.Play(); }
    void GainGold() { GainGold_Audio.Play(); }
    void LevelUp() { LevelUp_Audio.Play(); }
    void Boost() { Boost_Audio.Play(); }
    // While a video shows, the sounds and the music are silent; then the switches' volumes return.
    void MuteForVideo(bool muted);

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Audio_Manager>(*this); }

private:
    float masterBeforeVideo_ = 1, musicBeforeVideo_ = 0;
};
