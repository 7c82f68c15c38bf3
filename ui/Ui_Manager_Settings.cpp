// The settings tab's conveniences: scientific numbers, larger text, the question a machine near the
// top asks before it goes in the trash, and the save file exported or imported. The switches are
// saved at once and reach the store with the next commit, like the sound and music switches.
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "ui/Ui_Manager.h"

// The saved states go onto the switches before any listener here is added. The handlers stay
// silent themselves: the sound is added by the wrappers, a click for most controls and the back
// sound for the two ways of keeping the machine.
void Ui_Manager::BindSettingsControls() {
    InitSettings();
    // The handler comes as a member pointer and is captured by value, because the inner listener
    // outlives this call.
    auto withClick = [this](engine::Toggle& toggle, void (Ui_Manager::*handle)(bool)) {
        toggle.AddListener([this, handle](bool on) {
            (this->*handle)(on);
            if (audio_Manager) audio_Manager->MenuClick();
        });
    };
    withClick(*career_Gui.notation_Toggle, &Ui_Manager::HandleNumberNotation);
    withClick(*career_Gui.largerText_Toggle, &Ui_Manager::HandleLargerText);
    withClick(*career_Gui.confirmTrash_Toggle, &Ui_Manager::HandleConfirmTrash);
    career_Gui.export_Btn->AddListener(WithClick([this] { ExportSave(); }));
    career_Gui.import_Btn->AddListener(WithClick([this] { ImportSave(); }));
    trashConfirm_Gui.trash_Btn->AddListener(WithClick([this] { ConfirmTrash(); }));
    trashConfirm_Gui.keep_Btn->AddListener(WithBack([this] { KeepMachine(); }));
    trashConfirm_Gui.background_Btn->AddListener(WithBack([this] { KeepMachine(); }));
}

// Puts the saved settings into force and draws the switches to match, without saving anything
// back.
void Ui_Manager::InitSettings() {
    // Set at every start, whatever an earlier scene of this process left.
    const bool scientific =
        PlayerPrefs_Settings::LoadNumberNotation() == static_cast<int>(NumberNotation::Scientific);
    const bool larger = PlayerPrefs_Settings::LoadLargerText();
    const bool confirm = PlayerPrefs_Settings::LoadConfirmTrash();
    // Any saved number other than the one for Scientific falls back to Letters.
    CalculationUtility::SetNumberNotation(scientific ? NumberNotation::Scientific : NumberNotation::Letters);
    engine::Text::displayScale = larger ? engine::Text::kLargerTextScale : 1.0f;
    if (gridController) gridController->confirmTrash = confirm;
    const std::pair<engine::Toggle*, bool> toggles[] = {
        {career_Gui.notation_Toggle, scientific},
        {career_Gui.largerText_Toggle, larger},
        {career_Gui.confirmTrash_Toggle, confirm},
    };
    for (const auto& [toggle, on] : toggles) {
        toggle->SetIsOn(on, false);
        career_Gui.ShowToggle(*toggle, on);
    }
    // The back key looks at this panel before the screen table, so it must not start out active.
    trashConfirm_Gui.thisPanel->SetActive(false);
}

// The notation changes before RefreshAmounts runs, since the texts are formatted again there. It
// is saved as the enum's number, which InitSettings compares at the next start.
void Ui_Manager::HandleNumberNotation(bool scientific) {
    const NumberNotation notation = scientific ? NumberNotation::Scientific : NumberNotation::Letters;
    CalculationUtility::SetNumberNotation(notation);
    career_Gui.ShowToggle(*career_Gui.notation_Toggle, scientific);
    PlayerPrefs_Settings::SaveNumberNotation(static_cast<int>(notation));
    Stores::Flush();
    RefreshAmounts();
}

// The scale is one static value shared by the texts, and no string changes, so no amounts are
// rewritten here.
void Ui_Manager::HandleLargerText(bool on) {
    engine::Text::displayScale = on ? engine::Text::kLargerTextScale : 1.0f;
    career_Gui.ShowToggle(*career_Gui.largerText_Toggle, on);
    PlayerPrefs_Settings::SaveLargerText(on);
    Stores::Flush();
}

// Without a grid the choice is still saved, and InitSettings hands it over at a later start.
void Ui_Manager::HandleConfirmTrash(bool on) {
    if (gridController) gridController->confirmTrash = on;
    career_Gui.ShowToggle(*career_Gui.confirmTrash_Toggle, on);
    PlayerPrefs_Settings::SaveConfirmTrash(on);
    Stores::Flush();
}

// Amounts already on screen are finished strings, so a new notation shows only once each is
// written again.
void Ui_Manager::RefreshAmounts() {
    if (!game_Manager) return;
    const double gold = game_Manager->gold;
    // Only the text: a gold count-up still running writes its last value in the new notation too.
    game_Gui.gold_Txt->text = CalculationUtility::FormatNumber(gold);
    SetConsumablesGoldText(gold);
    SetProductionText(game_Manager->goldProduction);
    SetBuyMachineText(game_Manager->selectedCost);
    SetCareerProductionText();
    SetCareerTotalGoldText();
    for (MachineValues& entry : game_Manager->MachinesValues) {
        entry.SetProduction();
        entry.SetCostLevel();
    }
    RefreshBoostButtons(gold, game_Manager->gems);
    // Forced, because the call otherwise returns early while the time warp dialog is closed.
    SetTimeWarpsRewardTexts(true);
    SetUpLeaderboard();
    SetLeaderBoardPlayer();
}

void Ui_Manager::ExportSave() {
    career_Gui.saveFile_ITxt->DeactivateInputField();
    // The hook is optional: when set, it gets the typed text and its answer becomes the message
    // shown.
    career_Gui.saveFile_Txt->text = exportSave ? exportSave(career_Gui.saveFile_ITxt->text)
                                               : "This game has no save file to export";
}

void Ui_Manager::ImportSave() {
    career_Gui.saveFile_ITxt->DeactivateInputField();
    career_Gui.saveFile_Txt->text = importSave ? importSave(career_Gui.saveFile_ITxt->text)
                                               : "This game cannot import a save file";
}

// Stores which machine the question is about, for ConfirmTrash to use later. The refund serves
// only the text.
void Ui_Manager::OnTrashConfirmationAsked(const TrashConfirmationAsked& e) {
    TrashConfirm_Gui& d = trashConfirm_Gui;
    d.cell = e.cell;
    d.machineNumber = e.machineNumber;
    std::string name = "Machine_" + std::to_string(e.machineNumber);
    const int known = game_Manager ? static_cast<int>(game_Manager->MachinesValues.size()) : 0;
    // Machine numbers start at 1 and the list at 0, so machine 3 reads entry 2. A number outside
    // the list keeps the plain name, such as "Machine_0".
    if (e.machineNumber >= 1 && e.machineNumber <= known)
        name = game_Manager->MachinesValues[e.machineNumber - 1].name;
    d.title_Txt->text = "Trash this machine?";
    d.body_Txt->text =
        name + " goes for good,\nfor " + CalculationUtility::FormatNumber(e.refund) + " gold back.";
    d.thisPanel->SetActive(true);
}

void Ui_Manager::ConfirmTrash() {
    trashConfirm_Gui.thisPanel->SetActive(false);
    // The machine asked about, if it still stands there free; anything else changes nothing.
    if (gridController)
        gridController->TrashMachineOnCell(trashConfirm_Gui.cell, trashConfirm_Gui.machineNumber);
    // Cleared only after the call above has used it; -1 means no cell is being asked about.
    trashConfirm_Gui.cell = -1;
}

// Shared by the keep button, the background and the back key, each of which adds the sound itself.
// The grid is not touched.
void Ui_Manager::KeepMachine() {
    trashConfirm_Gui.thisPanel->SetActive(false);
    trashConfirm_Gui.cell = -1;
}
