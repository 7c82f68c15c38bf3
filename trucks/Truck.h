// The component on every truck object: hears the road triggers its collider enters and tells the
// truck manager, by the object's name (the truck id).
#pragma once
#include "engine/Colliders.h"
#include "engine/Component.h"

class TruckController;
class Particles_Manager;

struct Truck final : engine::ComponentOf<Truck>, engine::TriggerListener {
    // World units per second at time scale 1.
    float speed = 3;
    TruckController* truckController = nullptr;
    Particles_Manager* particleManager = nullptr;

    // "EndPoint" pays the lap, "StartPoint" loads the truck, "PassingExit" may send it off the
    // road; other tags are not the road's.
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
