// One machine standing on the grid: its scene object, level and truck.
#pragma once
#include <optional>
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
}  // namespace engine
class CustomTruck;

class CustomMachine {
public:
    // Finds the children (dust is child 0, the static image child 1) and shows the sprite; with
    // animation the machine pops in.
    CustomMachine(engine::GameObject* object, int level, const std::string& sprite, bool withAnimation);

    std::optional<std::string> lastCellID;
    int machine_level = 0;  // 0 is Machine_1
    engine::GameObject* sceneObject = nullptr;
    engine::Transform* transform = nullptr;
    CustomTruck* customTruck = nullptr;
    engine::GameObject* disabledSprite = nullptr;
    // The animated body, when the template has one; plain-sprite machines have none.
    engine::SpriteRenderer* thisMeshRenderer = nullptr;
    engine::SpriteRenderer* dustMeshRenderer = nullptr;

    // From 0.2 of its size back to full in 0.25 s.
    void ScaleAnimate();
    // Without tween the machine jumps; with tween it glides at 20 units per second and, on
    // arrival, leaves sprite mode and hides the ghost of the cell it belongs to.
    void SetPosition(engine::Vec3 pos, bool useTween);
    // Sprite mode (while dragged): the static image instead of the animated body and dust.
    void EnableSpriteMode(bool on);
    int GetIntID() const { return machine_level + 1; }
};
