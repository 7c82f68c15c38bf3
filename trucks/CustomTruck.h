// One truck on the road: the record the truck manager keeps for a machine's truck.
#pragma once
#include <string>

namespace engine {
class GameObject;
}

class CustomTruck {
public:
    std::string id;              // "Truck_" + counter, never reused in a run
    int machine_level = 0;       // 0-based, like the grid's machines
    engine::GameObject* sceneObject = nullptr;
    bool onRoad = false;
    // 0.5 while the truck's tap boost runs, else 0.
    float instantBoost = 0;
};
