// One parking slot of the grid: its scene object, position and what stands on it.
#pragma once
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
class Text;
}  // namespace engine
class CustomMachine;
class CustomPresent;

class GridCell {
public:
    GridCell(std::string cellId, engine::GameObject* object, engine::Vec2 pos, engine::Vec2 offset,
             const std::string& backgroundSprite);

    CustomMachine* currentMachine = nullptr;
    CustomPresent* currentPresent = nullptr;
    engine::GameObject* sceneObject = nullptr;
    engine::Vec2 position;
    std::string id;
    bool isLocked = false;
    engine::GameObject* selectedSprite = nullptr;
    engine::Transform* transform = nullptr;
    engine::Vec2 machineOffset;
    engine::SpriteRenderer* disabledSprite = nullptr;
    engine::SpriteRenderer* bgParking = nullptr;
    engine::Text* levelTxt = nullptr;

    // Moves the cell and whatever stands on it, at once.
    void SetPosition(engine::Vec2 pos);
    bool IsEmpty() const { return !currentMachine && !currentPresent; }
    bool HasMachine() const { return currentMachine != nullptr; }
    bool HasPresent() const { return currentPresent != nullptr; }
    void SetDisabledSprite(const std::string& sprite);
    void DisableSprite();
    void EnableSelectedSprite(bool on);
    int GetIntID() const;
    // An empty text hides the level number.
    void SetTextLevel(const std::string* text);
};
