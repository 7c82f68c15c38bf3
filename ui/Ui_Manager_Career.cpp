// The career screen: the profile tab (name, level, production, total gold and the name panel),
// the settings tab (the sound and music switches and the rating link; the player's conveniences
// are in Ui_Manager_Settings.cpp), and the rating itself.
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Platform.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "services/PackagesManager.h"
#include "ui/Ui_Manager.h"

namespace {

void ShowTab(engine::Button& button, const std::string& sprite) {
    button.gameObject()->GetComponent<engine::Image>()->sprite = sprite;
}

}  // namespace

void Ui_Manager::BindCareerControls() {
    InitCareerPanels();
    // The switches take their saved state before their handlers listen: nothing is heard,
    // changed or written at start.
    InitToggles();
    auto back = [this](std::function<void()> action) { return WithBack(std::move(action)); };
    // The click follows the volume change, so switching sound off is silent.
    career_Gui.sound_Toggle->AddListener([this](bool on) {
        HandleSound(on);
        if (audio_Manager) audio_Manager->MenuClick();
    });
    career_Gui.music_Toggle->AddListener([this](bool on) {
        HandleMusic(on);
        if (audio_Manager) audio_Manager->MenuClick();
    });
    career_Gui.profile_Btn->AddListener(back([this] { OpenProfilePanel(); }));
    career_Gui.settings_Btn->AddListener(back([this] { OpenSettingsPanel(); }));
    career_Gui.editName_Btn->AddListener(back([this] { OpenChaneNamePanel(); }));
    career_Gui.confirmName_Btn->AddListener(back([this] { ConfirmName(); }));
    career_Gui.rate_Btn->AddListener(back([this] { Rate(); }));
    career_Gui.background_ChangeName_Btn->AddListener(back([this] { CloseChaneNamePanel(); }));
    career_Gui.back_ChangeName_Btn->AddListener(back([this] { CloseChaneNamePanel(); }));
    BindSettingsControls();
}

void Ui_Manager::OpenCareer() {
    SetCareerProductionText();
    SetCareerTotalGoldText();
    FadeInScreen(WhichGuiIsOpen::Career_Gui);
}

void Ui_Manager::CloseCareer() { CloseScreenAtOnce(WhichGuiIsOpen::Career_Gui); }

void Ui_Manager::SetCareerProductionText() {
    const double perSecond = game_Manager ? game_Manager->goldProduction : 0;
    career_Gui.production_Txt->text = CalculationUtility::FormatNumber(perSecond) + "/sec";
}

void Ui_Manager::SetCareerTotalGoldText() {
    // Gold spent so far and gold in hand: a purchase moves gold from one to the other.
    const double gold = game_Manager ? game_Manager->gold : 0;
    career_Gui.totalGold_Txt->text = CalculationUtility::FormatNumber(PlayerPrefs_Saves::LoadTotalGold() + gold);
}

void Ui_Manager::InitCareerPanels() {
    career_Gui.profilePanel->SetActive(true);
    career_Gui.settingsPanel->SetActive(false);
    ShowTab(*career_Gui.profile_Btn, career_Gui.profileOn);
    ShowTab(*career_Gui.settings_Btn, career_Gui.settingsOff);
}

void Ui_Manager::OpenProfilePanel() {
    if (career_Gui.profilePanel->activeSelf()) return;
    career_Gui.profilePanel->SetActive(true);
    career_Gui.settingsPanel->SetActive(false);
    ShowTab(*career_Gui.profile_Btn, career_Gui.profileOn);
    ShowTab(*career_Gui.settings_Btn, career_Gui.settingsOff);
}

void Ui_Manager::OpenSettingsPanel() {
    if (career_Gui.settingsPanel->activeSelf()) return;
    career_Gui.settingsPanel->SetActive(true);
    career_Gui.profilePanel->SetActive(false);
    ShowTab(*career_Gui.profile_Btn, career_Gui.profileOff);
    ShowTab(*career_Gui.settings_Btn, career_Gui.settingsOn);
}

void Ui_Manager::OpenChaneNamePanel() {
    whichGuiIsOpen = WhichGuiIsOpen::ChangeName_Gui;
    career_Gui.changeNamePanel->SetActive(true);
}

void Ui_Manager::CloseChaneNamePanel() {
    whichGuiIsOpen = WhichGuiIsOpen::Career_Gui;
    career_Gui.changeNamePanel->SetActive(false);
    // The edit ends with the panel; what was typed stays in the field until the name is shown again.
    career_Gui.enterName_ITxt->DeactivateInputField();
}

void Ui_Manager::ConfirmName() {
    // Exactly as typed: no trimming and no check, an empty name included.
    PlayerPrefs_Settings::SavePlayerName(career_Gui.enterName_ITxt->text);
    Stores::Flush();
    SetNameText(PlayerPrefs_Settings::LoadPlayerName());
    CloseChaneNamePanel();
}

void Ui_Manager::InitToggles() {
    const bool sound = PlayerPrefs_Settings::LoadSoundSetUp();
    const bool music = PlayerPrefs_Settings::LoadMusicSetUp();
    career_Gui.sound_Toggle->SetIsOn(sound, false);
    career_Gui.ShowToggle(*career_Gui.sound_Toggle, sound);
    career_Gui.music_Toggle->SetIsOn(music, false);
    career_Gui.ShowToggle(*career_Gui.music_Toggle, music);
}

// A switch is a player's action: it is saved and committed at once.
void Ui_Manager::HandleSound(bool on) {
    if (audio_Manager) audio_Manager->SetAudioListernerVolume(on ? 1.0f : 0.0f);
    career_Gui.ShowToggle(*career_Gui.sound_Toggle, on);
    PlayerPrefs_Settings::SaveSoundSetUp(on);
    Stores::Flush();
}

void Ui_Manager::HandleMusic(bool on) {
    // Back to the music's own volume, whatever it was before.
    if (audio_Manager) audio_Manager->SetBackGroundMusicVolume(on ? audio_Manager->backgroundMusicVolume : 0.0f);
    career_Gui.ShowToggle(*career_Gui.music_Toggle, on);
    PlayerPrefs_Settings::SaveMusicSetUp(on);
    Stores::Flush();
}

void Ui_Manager::Rate() {
    // The rating page of the build's store; a store the game does not know opens nothing.
    const std::string address = packagesManager ? packagesManager->RateUrl() : std::string();
    if (!address.empty()) engine::Platform::OpenAddress(address);
}
