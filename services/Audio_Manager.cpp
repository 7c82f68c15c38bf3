#include "services/Audio_Manager.h"

#include "persistence/PlayerPrefs_Settings.h"

Audio_Manager::Audio_Manager() {
    MenuClick_Audio.clip = "MenuClick";
    MenuBack_Audio.clip = "MenuBack";
    Buy_Audio.clip = "Buy";
    UnlockPresent_Audio.clip = "UnlockPresent";
    Merge_Audio.clip = "Merge";
    GainGold_Audio.clip = "GainGold";
    LevelUp_Audio.clip = "LevelUp";
    Boost_Audio.clip = "Boost";
    Music_Audio.clip = "Music";
    Music_Audio.loop = true;
}

void Audio_Manager::Audio_Init() {
    SetAudioListernerVolume(PlayerPrefs_Settings::LoadSoundSetUp() ? 1.0f : 0.0f);
    SetBackGroundMusicVolume(PlayerPrefs_Settings::LoadMusicSetUp() ? backgroundMusicVolume : 0.0f);
}

void Audio_Manager::InitBackGroundMusic() {
    Music_Audio.ignoreListenerVolume = true;
    Music_Audio.Play();
}

void Audio_Manager::SetAudioListernerVolume(float value) { engine::AudioListener::SetVolume(value); }
void Audio_Manager::SetBackGroundMusicVolume(float value) { Music_Audio.SetVolume(value); }
