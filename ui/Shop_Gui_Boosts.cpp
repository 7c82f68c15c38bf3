// The shop's upgrade rows on its other tab: two columns, speed then cost reduction, of four levels
// each, built once from the template row; their prices from tuning.json.
#include <string>

#include "content/ContentJson.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "ui/Shop_Gui.h"
#include "ui/Ui_Manager.h"

std::array<double, BoostValuesComponents::kRows> Shop_Gui::ReadBoostPrices(const content::Node& tuning) {
    const content::Node prices = tuning.Object("Shop_Gui").Object("boostPrices");
    const content::Ctx pc = prices.ctx();
    std::array<double, BoostValuesComponents::kRows> out{};
    // Gold, at most 999 trillion so that the short number form fits the button; each level of a kind
    // costs at least the one before.
    for (const char* kind : {"speed", "costReduction"}) {
        const std::vector<content::Node> levels = prices.Array(kind);
        if (levels.size() != 4)
            (pc / kind).Fail("expected 4 prices, levels 1 to 4, found " + std::to_string(levels.size()));
        const size_t first = std::string(kind) == "speed" ? 0 : 4;
        for (size_t i = 0; i < 4; ++i) {
            const double p = content::NumberIn(levels[i].view(), levels[i].ctx(), 1, 999e12);
            if (i > 0 && p < out[first + i - 1]) levels[i].ctx().Fail("expected at least the price of the level before");
            out[first + i] = p;
        }
    }
    return out;
}

void Shop_Gui::InitBoostsValuesComponents(Ui_Manager& ui) {
    engine::Scene& scene = *ui.gameObject()->scene();
    const engine::Rect area = engine::CanvasRect(*boostRows->gameObject());
    const engine::Vec2 first = boostRow->anchoredPosition;
    const engine::Vec2 step{area.w / 2, area.h / 4};
    BoostsValuesComponents.assign(BoostValuesComponents::kRows, {});
    for (int i = 0; i < BoostValuesComponents::kRows; ++i) {
        const std::string name = "BoostRow_" + std::to_string(i + 1);  // names a script can tap
        engine::GameObject* row = scene.Instantiate(*boostRow->gameObject(), boostRows->gameObject());
        row->name = name;
        row->SetActive(true);
        auto* rt = row->GetComponent<engine::RectTransform>();
        rt->anchoredPosition = {first.x + step.x * static_cast<float>(i / 4), first.y + step.y * static_cast<float>(i % 4)};
        row->GetChild(0)->name = name + "_Buy";

        BoostValuesComponents& c = BoostsValuesComponents[static_cast<size_t>(i)];
        c.ui_Manager = &ui;
        c.game_Manager = ui.game_Manager;
        c.audio_Manager = ui.audio_Manager;
        c.boostID = static_cast<BoostValuesComponents::BoostID>(i);
        c.price = boostPrices[static_cast<size_t>(i)];
        c.InitComponents(row);
        // The kind's picture.
        if (auto* icon = row->GetChild(1)->GetComponent<engine::Image>())
            icon->sprite = c.IsSpeed() ? "icon_speed" : "icon_discount";
        c.InitValues();
    }
    if (ui.game_Manager) SetBoostsValuesButton(ui.game_Manager->gold);
}

void Shop_Gui::RefreshBoostsValues() {
    for (BoostValuesComponents& c : BoostsValuesComponents) c.RefreshValues();
}

void Shop_Gui::SetBoostsValuesButton(double gold) {
    for (BoostValuesComponents& c : BoostsValuesComponents) {
        // A locked row's button stays pressable: it only says the level before comes first.
        if (!c.IsUnlocked()) {
            c.buyButton_Group->alpha = 1;
            c.buy_Btn->interactable = true;
            continue;
        }
        const bool affordable = c.price < gold;
        if (affordable && !c.buy_Btn->interactable) {
            c.buyButton_Group->alpha = 1;
            c.buy_Btn->interactable = true;
        } else if (!affordable && c.buy_Btn->interactable) {
            c.buyButton_Group->alpha = 0.5f;
            c.buy_Btn->interactable = false;
        }
    }
}
