#include "ui/Ui_Manager.h"

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

std::unique_ptr<engine::Component> Ui_Manager::Clone() const { return std::make_unique<Ui_Manager>(*this); }

void Ui_Manager::BindScreens(const WidgetRegistry& registry) {
    main_Gui.Bind(registry);
    game_Gui.Bind(registry);
    consumables_Gui.Bind(registry);
    levelUp_Gui.Bind(registry);
    rate_Gui.Bind(registry);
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
    if (highestLevel >= game_Gui.rateHighestMachine && PlayerPrefs_Settings::LoadShowRatePopUp()) {
        rate_Gui.thisPanel->SetActive(true);
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);  // the caller flushes
    }
}

void Ui_Manager::RefreshBoostButtons(double gold, int /*gems*/) { shop_Gui.SetBoostsValuesButton(gold); }

void Ui_Manager::ShowShopMarker(bool /*show*/) {
    // The marker sits on the main screen's shop button, placed with the shop screen.
}
