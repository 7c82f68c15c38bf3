#include "ui/Ui_Manager.h"

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

std::unique_ptr<engine::Component> Ui_Manager::Clone() const { return std::make_unique<Ui_Manager>(*this); }

const char* ToString(WhichGuiIsOpen value) {
    static const char* names[] = {"Between", "Main_Gui", "Game_Gui", "Shop_Gui", "TimeWarp_Gui",
                                  "Boost_Gui", "Quests_Gui", "OfflineEarnings_Gui", "Spin_Gui",
                                  "ExtraGift", "Career_Gui", "Leaderboard_Gui", "ChangeName_Gui",
                                  "MachineUpgrade_Gui", "LevelUp_Gui", "Reward_Gui"};
    return names[static_cast<int>(value)];
}

void Ui_Manager::BindScreens(const WidgetRegistry& registry) {
    main_Gui.Bind(registry);
    game_Gui.Bind(registry);
    consumables_Gui.Bind(registry);
    career_Gui.Bind(registry);
    levelUp_Gui.Bind(registry);
    rate_Gui.Bind(registry);
    alert_Gui.Bind(registry);
    shop_Gui.Bind(registry);
    animation_Gui.Bind(registry);
    loading_Gui.Bind(registry);
    machineUpgrade_Gui.Bind(registry);
    reward_Gui.Bind(registry);
    const std::pair<FeatureScreen_Gui*, const char*> features[] = {
        {&timeWarp_Gui, "TimeWarp_Gui"}, {&boost_Gui, "Boost_Gui"},   {&quests_Gui, "Quests_Gui"},
        {&offlineEarnings_Gui, "OfflineEarnings_Gui"}, {&spin_Gui, "Spin_Gui"}, {&extraGift_Gui, "ExtraGift_Gui"},
        {&leaderboard_Gui, "Leaderboard_Gui"}};
    for (auto [screen, holder] : features) {
        screen->holder = holder;
        screen->Bind(registry);
    }
}

void Ui_Manager::OpenRate(int highestLevel) {
    if (highestLevel >= game_Gui.rateHighestMachine && PlayerPrefs_Settings::LoadShowRatePopUp()) {
        rate_Gui.thisPanel->SetActive(true);
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);  // the caller flushes
    }
}

void Ui_Manager::SetTimeWarpsRewardTexts(bool /*force*/) {
    // The time-warp screen binds its reward texts when it is built; nothing to refresh before.
}

void Ui_Manager::RefreshBoostButtons(double /*gold*/, int /*gems*/) {
    // The shop's boost rows are bound with the shop screen; until then there is nothing to dim.
}

void Ui_Manager::ShowShopMarker(bool /*show*/) {
    // The marker sits on the main screen's shop button, placed with the shop screen.
}
