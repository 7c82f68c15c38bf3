// The player's settings: all in the plain store except MainMachine, which is enciphered.
// Flags are ints, exactly 1 is true. Nothing here flushes except a first Settings_Creation.
#pragma once
#include <string>

class PlayerPrefs_Settings {
public:
    // Gives every missing setting its first-run value; on the very first run logs
    // "PlayerPrefs Settings Created" and flushes.
    static void Settings_Creation();

    static void SavePlayerName(const std::string& name);
    static std::string LoadPlayerName();  // "" when missing
    static void SaveSoundSetUp(bool on);
    static bool LoadSoundSetUp();
    static void SaveMusicSetUp(bool on);
    static bool LoadMusicSetUp();
    static void SaveCanShowRatePopUp(bool can);
    static bool LoadShowRatePopUp();
    static void SaveMainMachine(int level);
    static int LoadMainMachine();  // 0 when missing
    static void SaveTutorialProgress(int step);
    static int LoadTutorialProgress();
};
