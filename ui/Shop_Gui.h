// The shop screen's widgets: two tabs (machines, and the other upgrades), the scrolling machine
// list built from one template row, and the social links with their one-time gem reward.
//
// A template row has this child order, which the row builder relies on: the row itself (canvas
// group, image), child 0 the buy button (canvas group, button, image) with its price text
// (child 0) and discount badge (child 1), then the machine picture, the truck picture, the name,
// the production and the level number.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "ui/BoostValuesComponents.h"
#include "ui/Screens.h"

namespace engine {
class GameObject;
class Transform;
struct CanvasGroup;
struct Canvas;
struct Button;
struct Image;
struct RectTransform;
struct ScrollRect;
}  // namespace engine
class WidgetRegistry;
class Ui_Manager;
namespace content {
class Node;
}  // namespace content

// Shown and hidden by switching its canvas (thisCanvas) and the canvas's input together; its
// inner panel is "Shop_Gui.shopPanel".
struct Shop_Gui : Screen_Gui {
    engine::GameObject* machinesPanel = nullptr;
    engine::GameObject* otherPanel = nullptr;
    engine::Button* machines_Btn = nullptr;
    engine::Button* other_Btn = nullptr;
    std::string buttonOn = "tab_on", buttonOff = "tab_off";
    engine::ScrollRect* machines_Scroll = nullptr;
    engine::RectTransform* machinesContent = nullptr;
    // The first gives the rows' size and the first row's place, the second the spacing.
    engine::RectTransform* machinePanel_Row1 = nullptr;
    engine::RectTransform* machinePanel_Row2 = nullptr;
    std::vector<engine::GameObject*> defaultItems;  // hidden once the list is built
    std::vector<engine::GameObject*> machineRows;   // one per catalogue entry, in level order
    // Where the shop's boost upgrade rows go on the other tab: two columns (speed, then cost
    // reduction) of four levels, built from the template row that gives their size and the first
    // row's place.
    engine::RectTransform* boostRows = nullptr;
    engine::RectTransform* boostRow = nullptr;
    using BoostValuesComponents = ::BoostValuesComponents;
    std::vector<BoostValuesComponents> BoostsValuesComponents;
    // Gold prices of the rows, in BoostID order (tuning.json, "Shop_Gui.boostPrices").
    std::array<double, BoostValuesComponents::kRows> boostPrices{};

    // The studio's pages, and the gems the first visit through a reward link pays.
    std::string facebookAddress, twitterAddress;
    int rewardSocialMedia = 10;
    engine::Button* facebookReward_Btn = nullptr;
    engine::Button* twitterReward_Btn = nullptr;
    engine::GameObject* facebookReward_Badge = nullptr;  // "+10" until the reward is taken
    engine::GameObject* twitterReward_Badge = nullptr;

    // The upgrade rows: built once from the template, refreshed after a purchase, and their buy
    // buttons dimmed while their price is not below the gold.
    void InitBoostsValuesComponents(Ui_Manager& ui);
    void RefreshBoostsValues();
    void SetBoostsValuesButton(double gold);
    // Throws ContentError naming the file and the field.
    static std::array<double, BoostValuesComponents::kRows> ReadBoostPrices(const content::Node& tuning);

    void SetCanvas(bool on) { Show(on); }
    void CloseDefault_Items();
    // Throws ContentError naming the layout file when a widget or the template row's shape is wrong.
    void Bind(const WidgetRegistry& r) override;
    // The addresses and the reward amount from their content file.
    void LoadLinks(const std::string& path);
};

// Scroll-view helpers under the names the shop uses.
namespace ScrollRectExtensions {
// The content position that brings child to the viewport's origin (its top-left corner).
engine::Vec2 GetSnapToPositionToBringChildIntoView(const engine::ScrollRect& scroll, const engine::RectTransform& child);
}  // namespace ScrollRectExtensions
