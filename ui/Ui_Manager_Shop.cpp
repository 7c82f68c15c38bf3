// The shop screen: the machine rows built once from the template row, the two tabs, opening with
// the list scrolled to the best machine the player can buy with gold, closing at once, and the
// social links.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "features/TutorialManager.h"
#include "ui/Ui_Manager.h"

namespace {

void SetSprite(engine::Button* button, const std::string& sprite) {
    if (!button) return;
    if (auto* img = button->gameObject()->GetComponent<engine::Image>()) img->sprite = sprite;
}

// One tab's content shown and the other's hidden, the tab buttons' pictures to match.
void ShowTab(Shop_Gui& shop, bool machines) {
    shop.machinesPanel->SetActive(machines);
    shop.otherPanel->SetActive(!machines);
    SetSprite(shop.machines_Btn, machines ? shop.buttonOn : shop.buttonOff);
    SetSprite(shop.other_Btn, machines ? shop.buttonOff : shop.buttonOn);
}

// The shop's own controls, each followed by its sound (its background and back buttons close it
// as every screen's do, from the screen table).
void BindShopControls(Ui_Manager& ui) {
    Shop_Gui& shop = ui.shop_Gui;
    auto back = [&ui](std::function<void()> action) { return ui.WithBack(std::move(action)); };
    auto click = [&ui](std::function<void()> action) { return ui.WithClick(std::move(action)); };
    shop.machines_Btn->AddListener(back([&ui] { ui.OpenMachinesPanel(); }));
    shop.other_Btn->AddListener(back([&ui] { ui.OpenOtherPanel(); }));
    shop.facebookReward_Btn->AddListener(click([&ui] { ui.LinkFacebookReward(); }));
    shop.twitterReward_Btn->AddListener(click([&ui] { ui.LinkTwitterReward(); }));
}

// A row's buy button: a present holding the machine, paid as the row says; a gold row becomes
// the quick-buy machine whether or not the purchase went through.
void BuyFromRow(Ui_Manager& ui, size_t index) {
    if (!ui.game_Manager || index >= ui.game_Manager->MachinesValues.size()) return;
    const MachineValues& entry = ui.game_Manager->MachinesValues[index];
    const int level = entry.machineLevel;
    const BuyState state = entry.buyState;
    // The purchase and the new quick-buy machine land together.
    Stores::Action action;
    if (ui.gridController) ui.gridController->BuyMachine(level, state, entry.costLevel, true);
    if (state == BuyState::Gold) {
        PlayerPrefs_Settings::SaveMainMachine(level);
        Stores::Flush();
    }
}

}  // namespace

void Ui_Manager::SetUpMachinesShop() {
    if (!game_Manager) return;
    engine::Scene& scene = *gameObject()->scene();
    engine::RectTransform& row1 = *shop_Gui.machinePanel_Row1;
    engine::RectTransform& content = *shop_Gui.machinesContent;
    std::vector<MachineValues>& entries = game_Manager->MachinesValues;
    const int n = static_cast<int>(entries.size());

    // Rows hang from the content's top edge (y grows downwards) at the template's x, one spacing
    // apart; the template rows have a fixed height.
    const engine::Vec2 size = row1.sizeDelta;
    const float spacing = std::abs(shop_Gui.machinePanel_Row2->anchoredPosition.y - row1.anchoredPosition.y);
    const float x1 = row1.anchoredPosition.x, y1 = row1.anchoredPosition.y;
    const float h = row1.sizeDelta.y;
    // The content keeps its anchors and width; its top-anchored height holds every row.
    content.sizeDelta.y = std::abs(y1) + h * 0.5f + 20 + static_cast<float>(std::max(n - 1, 0)) * spacing;

    shop_Gui.machineRows.clear();
    shop_Gui.machineRows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string name = "Machine " + std::to_string(i + 1) + " Button ";
        engine::GameObject* row = scene.Instantiate(*row1.gameObject(), std::move(name), content.gameObject());
        row->transform().SetLocalScale({1, 1, 1});
        row->SetActive(true);
        auto* rt = row->GetComponent<engine::RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = {x1, y1 + static_cast<float>(i) * spacing};
        shop_Gui.machineRows.push_back(row);

        // The parts the template row guarantees (checked when the layout is bound).
        MachineValues& e = entries[static_cast<size_t>(i)];
        engine::GameObject* buy = row->GetChild(0);
        buy->name = "ShopRow_" + std::to_string(i + 1) + "_Buy";  // a name a script can tap
        e.panel_Group = row->GetComponent<engine::CanvasGroup>();
        e.panel_Img = row->GetComponent<engine::Image>();
        e.buyButton_Group = buy->GetComponent<engine::CanvasGroup>();
        e.buy_Btn = buy->GetComponent<engine::Button>();
        e.buyCost_Txt = buy->GetChild(0)->GetComponent<engine::Text>();
        e.discount_Img = buy->GetChild(1)->GetComponent<engine::Image>();
        e.machine_Img = row->GetChild(1)->GetComponent<engine::Image>();
        e.truck_Img = row->GetChild(2)->GetComponent<engine::Image>();
        e.name_Txt = row->GetChild(3)->GetComponent<engine::Text>();
        e.production_Txt = row->GetChild(4)->GetComponent<engine::Text>();
        e.id_Txt = row->GetChild(5)->GetComponent<engine::Text>();
        e.InitializeValues(game_Manager, gridController);
        e.buy_Btn->AddListener([this, i] { BuyFromRow(*this, static_cast<size_t>(i)); });
    }
    BindShopControls(*this);
}

void Ui_Manager::InitShopPanels() {
    ShowTab(shop_Gui, true);
    // The reward badges say what the first visit pays, and go once it is taken.
    for (engine::GameObject* badge : {shop_Gui.facebookReward_Badge, shop_Gui.twitterReward_Badge})
        if (auto* t = badge->GetComponentInChildren<engine::Text>(true))
            t->text = "+" + std::to_string(shop_Gui.rewardSocialMedia);
    shop_Gui.facebookReward_Badge->SetActive(PlayerPrefs_Saves::LoadFacebookReward());
    shop_Gui.twitterReward_Badge->SetActive(PlayerPrefs_Saves::LoadTwitterReward());
}

void Ui_Manager::OpenMachinesPanel() {
    if (!shop_Gui.machinesPanel->activeSelf()) ShowTab(shop_Gui, true);
}

void Ui_Manager::OpenOtherPanel() {
    if (!shop_Gui.otherPanel->activeSelf()) ShowTab(shop_Gui, false);
}

void Ui_Manager::OpenShop() {
    if (tutorialManager) tutorialManager->NextStep();
    if (game_Manager)
        if (engine::Image* row = game_Manager->GetHighestGoldMachine())
            SnapMachinesScroll(row->gameObject()->GetComponent<engine::RectTransform>());
    FadeInScreen(WhichGuiIsOpen::Shop_Gui);
}

void Ui_Manager::CloseShop() {
    // The game screen's buttons come back with it.
    CloseScreenAtOnce(WhichGuiIsOpen::Shop_Gui);
    if (tutorialManager) tutorialManager->NextStep();
}

void Ui_Manager::SnapMachinesScroll(engine::RectTransform* row) {
    engine::ScrollRect* scroll = shop_Gui.machines_Scroll;
    if (!row || !scroll) return;
    // Only the vertical position moves, at once.
    const engine::Vec2 p = ScrollRectExtensions::GetSnapToPositionToBringChildIntoView(*scroll, *row);
    scroll->SetContentPosition({scroll->contentPosition().x, p.y});
}

void Ui_Manager::LinkFacebookSimple() { engine::Platform::OpenAddress(shop_Gui.facebookAddress); }

void Ui_Manager::LinkTwitterSimple() { engine::Platform::OpenAddress(shop_Gui.twitterAddress); }

void Ui_Manager::LinkReward(bool (*loadFlag)(), void (*saveFlag)(bool), engine::GameObject* badge,
                            const std::string& address) {
    if (loadFlag()) {
        // The spent flag and its gems: one commit.
        Stores::Action action;
        saveFlag(false);
        Stores::Flush();
        if (game_Manager) game_Manager->AddGems(shop_Gui.rewardSocialMedia);
        badge->SetActive(false);
    }
    engine::Platform::OpenAddress(address);
}

void Ui_Manager::LinkFacebookReward() {
    LinkReward(&PlayerPrefs_Saves::LoadFacebookReward, &PlayerPrefs_Saves::SaveFacebookReward,
               shop_Gui.facebookReward_Badge, shop_Gui.facebookAddress);
}

void Ui_Manager::LinkTwitterReward() {
    LinkReward(&PlayerPrefs_Saves::LoadTwitterReward, &PlayerPrefs_Saves::SaveTwitterReward,
               shop_Gui.twitterReward_Badge, shop_Gui.twitterAddress);
}
