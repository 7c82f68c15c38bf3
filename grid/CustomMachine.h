// One machine standing on the grid.
#pragma once
#include <optional>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CustomTruck;

class CustomMachine {
public:
    std::optional<std::string> lastCellID;
    int machine_level = 0;  // 0 is Machine_1
    engine::GameObject* sceneObject = nullptr;
    engine::Transform* transform = nullptr;
    CustomTruck* customTruck = nullptr;

    int GetIntID() const { return machine_level + 1; }
};
