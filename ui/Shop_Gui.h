// The shop screen's widgets: two tabs (machines and other upgrades), the scrolling machine list
// built from one template row, and the social links.
#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class CanvasGroup;
class Canvas;
class Button;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine
class WidgetRegistry;

struct Shop_Gui {
    engine::Canvas* thisCanvas = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Transform* shopPanel = nullptr;
    engine::GameObject* machinesPanel = nullptr;
    engine::GameObject* otherPanel = nullptr;
    engine::Button* machines_Btn = nullptr;
    engine::Button* other_Btn = nullptr;
    std::string buttonOn = "tab_on", buttonOff = "tab_off";
    engine::Button* background_Btn = nullptr;
    engine::Button* back_Btn = nullptr;
    engine::ScrollRect* machines_Scroll = nullptr;
    engine::RectTransform* machinesContent = nullptr;
    engine::GameObject* machineTemplate = nullptr;
    std::vector<engine::GameObject*> defaultItems;
    int rewardSocialMedia = 10;

    // Shows or hides the shop by its canvas and the canvas's input raycaster.
    void SetCanvas(bool on);
    void CloseDefault_Items();
    void Bind(const WidgetRegistry& r);
};
