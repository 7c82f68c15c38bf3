/*
 * Gives each sound its own source and applies the saved sound and music switches as volumes.
 * Effects follow the listener's master volume while the playing music has its own, so turning one
 * off leaves the other alone. Audio_Init needs the settings to exist, as a missing flag reads as
 * off.
 */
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
    // Each source is named after its field, so that the sound log says who played what.
    MenuClick_Audio.name = "MenuClick_Audio";
    MenuBack_Audio.name = "MenuBack_Audio";
    Buy_Audio.name = "Buy_Audio";
    UnlockPresent_Audio.name = "UnlockPresent_Audio";
    Merge_Audio.name = "Merge_Audio";
    GainGold_Audio.name = "GainGold_Audio";
    LevelUp_Audio.name = "LevelUp_Audio";
    Boost_Audio.name = "Boost_Audio";
    Music_Audio.name = "Music_Audio";
}

void Audio_Manager::Audio_Init() {
    SetAudioListernerVolume(PlayerPrefs_Settings::LoadSoundSetUp() ? 1.0f : 0.0f);
    SetBackGroundMusicVolume(PlayerPrefs_Settings::LoadMusicSetUp() ? backgroundMusicVolume : 0.0f);
}

void Audio_Manager::InitBackGroundMusic() {
    // Set before playing: otherwise a master volume of 0, with sound switched off, would silence
    // the music too.
    Music_Audio.ignoreListenerVolume = true;
    Music_Audio.Play();
}

void Audio_Manager::SetAudioListernerVolume(float value) { engine::AudioListener::SetVolume(value); }
void Audio_Manager::SetBackGroundMusicVolume(float value) { Music_Audio.SetVolume(value); }

void Audio_Manager::MuteForVideo(bool muted) {
    // A repeated mute would save the zeros set below as the volumes to restore.
    if (muted == mutedForVideo) return;
    mutedForVideo = muted;
    if (muted) {
        // The volumes in force are saved, so music that was at 0 before the video is back at 0
        // after it.
        masterBeforeVideo_ = engine::AudioListener::volume();
        musicBeforeVideo_ = Music_Audio.volume;
        SetAudioListernerVolume(0);
        // The music ignores the master volume, so it has to be silenced on its own.
        SetBackGroundMusicVolume(0);
    } else {
        SetAudioListernerVolume(masterBeforeVideo_);
        SetBackGroundMusicVolume(musicBeforeVideo_);
    }
}
