#include "ui/Ui_Manager.h"

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Particles_Manager.h"

std::unique_ptr<engine::Component> Ui_Manager::Clone() const { return std::make_unique<Ui_Manager>(*this); }

void Ui_Manager::BindScreens(const WidgetRegistry& registry) {
    main_Gui.Bind(registry);
    game_Gui.Bind(registry);
    consumables_Gui.Bind(registry);
    levelUp_Gui.Bind(registry);
    rate_Gui.Bind(registry);
    trashConfirm_Gui.Bind(registry);
    alert_Gui.Bind(registry);
    animation_Gui.Bind(registry);
    loading_Gui.Bind(registry);
    machineUpgrade_Gui.Bind(registry);
    reward_Gui.Bind(registry);
    adVideo_Gui.Bind(registry);
    // The screens of the table, each by its holder's name.
    for (const Screen& s : Screens()) {
        if (!s.holder) continue;
        Screen_Gui& screen = s.holder(*this);
        screen.holder = HolderName(s);
        screen.Bind(registry);
    }
}

void Ui_Manager::OpenRate(int highestLevel) {
    if (highestLevel < game_Gui.rateHighestMachine || !PlayerPrefs_Settings::LoadShowRatePopUp()) return;
    if (DialogOpen()) {
        // Asked during a reveal (or under any other dialog): it would sit under that dialog's dim.
        // Update shows it once everything is closed.
        rateWaiting_ = true;
        return;
    }
    ShowRate();  // the caller flushes
}

// A dialog on screen, a screen still opening, or the experience of a merge on its way to the bar
// (its level-up dialog may follow).
bool Ui_Manager::DialogOpen() const {
    if (whichGuiIsOpen == WhichGuiIsOpen::Between || whichGuiIsOpen == WhichGuiIsOpen::MachineUpgrade_Gui ||
        whichGuiIsOpen == WhichGuiIsOpen::LevelUp_Gui)
        return true;
    for (const engine::GameObject* panel :
         {machineUpgrade_Gui.thisPanel, levelUp_Gui.thisPanel, reward_Gui.thisPanel})
        if (panel && panel->activeInHierarchy()) return true;
    return particles_Manager && particles_Manager->ExpInFlight() > 0;
}

void Ui_Manager::ShowRate() {
    rateWaiting_ = false;
    rate_Gui.thisPanel->SetActive(true);
    PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
}

void Ui_Manager::RefreshBoostButtons(double gold, int /*gems*/) { shop_Gui.SetBoostsValuesButton(gold); }

void Ui_Manager::ShowShopMarker(bool /*show*/) {
    // The marker sits on the main screen's shop button, placed with the shop screen.
}
