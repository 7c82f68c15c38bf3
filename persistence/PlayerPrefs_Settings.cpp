/*
 * Keeps the player's choices under keys that are looked up again on each load. Settings_Creation
 * belongs before the loads, because a missing flag reads as false while sound, music and the trash
 * question start on. It fills gaps key by key, and counts what it wrote to tell a brand new store
 * from an older save that lacks a few settings. The savers do not commit; that waits for a call to
 * Stores::Flush.
 */
#include "persistence/PlayerPrefs_Settings.h"

#include <utility>

#include "engine/Log.h"
#include "persistence/Stores.h"

namespace {
engine::SettingsStore& Plain() { return Stores::Plain(); }
bool LoadFlag(const char* key) { return Plain().GetInt(key) == 1; }
void SaveFlag(const char* key, bool value) { Plain().SetInt(key, value ? 1 : 0); }
}  // namespace

void PlayerPrefs_Settings::Settings_Creation() {
    // Counts the five settings handled before CanShowRatePopUp: the name, sound, music, main
    // machine and tutorial step. A new setting counted among them must raise the 5 tested below as
    // well, or a first run no longer matches it.
    int written = 0;
    auto plainInt = [&](const char* key, int value) {
        if (Plain().HasKey(key)) return;
        Plain().SetInt(key, value);
        ++written;
    };
    if (!Plain().HasKey("PlayerName")) {
        Plain().SetString("PlayerName", "Player");
        ++written;
    }
    plainInt("SoundSetUp", 1);
    plainInt("MusicSetUp", 1);
    // This key lives in the encrypting store, so both the check and the write go there; it still
    // counts towards the five.
    if (!Stores::Secure().HasKey("MainMachine")) {
        Stores::Secure().SetInt("MainMachine", 1);
        ++written;
    }
    plainInt("TutorialProgress", 0);
    // Written without being counted. If the store held just a name, written is 4 here, so the key
    // is added but no flush follows.
    if (!Plain().HasKey("CanShowRatePopUp")) {
        Plain().SetInt("CanShowRatePopUp", 1);
        // Only a store that had none of the settings is a first run worth a flush of its own.
        if (written == 5) {
            engine::Log::Info("PlayerPrefs Settings Created");
            Stores::Flush();
        }
    }
    // Saves from before these settings get them too; the start's later flush commits them.
    for (const auto& [key, value] : {std::pair{"NumberNotation", 0}, {"LargerText", 0}, {"ConfirmTrash", 1}})
        if (!Plain().HasKey(key)) Plain().SetInt(key, value);
}

void PlayerPrefs_Settings::SavePlayerName(const std::string& name) { Plain().SetString("PlayerName", name); }
std::string PlayerPrefs_Settings::LoadPlayerName() { return Plain().GetString("PlayerName"); }
void PlayerPrefs_Settings::SaveSoundSetUp(bool on) { SaveFlag("SoundSetUp", on); }
bool PlayerPrefs_Settings::LoadSoundSetUp() { return LoadFlag("SoundSetUp"); }
void PlayerPrefs_Settings::SaveMusicSetUp(bool on) { SaveFlag("MusicSetUp", on); }
bool PlayerPrefs_Settings::LoadMusicSetUp() { return LoadFlag("MusicSetUp"); }
void PlayerPrefs_Settings::SaveCanShowRatePopUp(bool can) { SaveFlag("CanShowRatePopUp", can); }
bool PlayerPrefs_Settings::LoadShowRatePopUp() { return LoadFlag("CanShowRatePopUp"); }
void PlayerPrefs_Settings::SaveMainMachine(int level) { Stores::Secure().SetInt("MainMachine", level); }
int PlayerPrefs_Settings::LoadMainMachine() { return Stores::Secure().GetInt("MainMachine", 0); }
void PlayerPrefs_Settings::SaveTutorialProgress(int step) { Plain().SetInt("TutorialProgress", step); }
int PlayerPrefs_Settings::LoadTutorialProgress() { return Plain().GetInt("TutorialProgress"); }
void PlayerPrefs_Settings::SaveNumberNotation(int notation) { Plain().SetInt("NumberNotation", notation); }
int PlayerPrefs_Settings::LoadNumberNotation() { return Plain().GetInt("NumberNotation"); }
void PlayerPrefs_Settings::SaveLargerText(bool on) { SaveFlag("LargerText", on); }
bool PlayerPrefs_Settings::LoadLargerText() { return LoadFlag("LargerText"); }
void PlayerPrefs_Settings::SaveConfirmTrash(bool on) { SaveFlag("ConfirmTrash", on); }
bool PlayerPrefs_Settings::LoadConfirmTrash() { return LoadFlag("ConfirmTrash"); }
