// One truck of the traffic: the record the truck manager keeps for the truck of a machine.
// Machines keep a pointer to theirs for as long as they stand on the grid, even after that truck
// has left the road, so a record outlives its scene object (the object pointers are then null).
#pragma once
#include <string>

#include "engine/Tween.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
}  // namespace engine
struct Truck;

class CustomTruck {
public:
    // Names the object after the id, tags it "Truck" and finds its parts: its own renderer (the
    // empty truck), child 0 (the loaded truck), child 3 (the speed trail), child 4 (the mark of a
    // tap boost) and the Truck component.
    CustomTruck(engine::GameObject* object, std::string truckId, int level);

    engine::TweenHandle dis;  // the running path motion; null until the truck enters the road
    engine::SpriteRenderer* emptyTruck = nullptr;
    engine::SpriteRenderer* fullTruck = nullptr;
    engine::SpriteRenderer* trail = nullptr;
    engine::SpriteRenderer* boostMark = nullptr;  // shown over the truck while its tap boost runs
    engine::GameObject* sceneObject = nullptr;
    engine::Transform* transform = nullptr;
    Truck* truck = nullptr;
    std::string id;         // "Truck_" + number, never reused in a run
    int machine_level = 0;  // 0-based, like the grid's machines
    float pathTime = 0;     // seconds of one loop at time scale 1, set when the truck reaches the loop
    float instantBoost = 0; // the controller's instantBoost while the tap boost runs, else 0

    // Loaded (after the start point) or empty (after the pay point).
    void ShowLoaded(bool loaded);
    // The truck is gone from the road: its object no longer exists.
    void Detach();
};
