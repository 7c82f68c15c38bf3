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

    // The player's conveniences, plain ints with their first-run values written by Settings_Creation
    // (after the settings above, and never counted as a first run of their own).
    // How amounts are written: 0 the game's letters ("1.000aa"), 1 scientific ("1.000e15").
    static void SaveNumberNotation(int notation);
    static int LoadNumberNotation();  // 0 when missing
    // Every text drawn a quarter larger.
    static void SaveLargerText(bool on);
    static bool LoadLargerText();  // false when missing
    // A machine near the top of what the player has made asks before it goes in the trash; on at first.
    static void SaveConfirmTrash(bool on);
    static bool LoadConfirmTrash();  // false when missing
};
