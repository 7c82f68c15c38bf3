// How a truck template looks and drives, as the road file gives it, and the builder of one
// template per machine level.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

struct TruckLook {
    float speed = 3;
    engine::Vec2 size{1.05f, 0.7f};      // drawn size of the body, world units
    engine::Vec2 collider{0.9f, 0.5f};   // box that meets the road's trigger areas
    // Sprite names; "{n}" stands for the machine number (1 to 51).
    std::string sprite = "truck_{n}";
    std::string loadedSprite = "truck_loaded_{n}";
    int sortingOrder = 10;
    engine::SpriteColor shadowColor{0, 0, 0, 0.28f};
    engine::Vec2 shadowOffset{0.05f, -0.08f};
    std::string trailSprite = "white";
    engine::SpriteColor trailColor{1, 0.85f, 0.35f, 0.55f};
    engine::Vec2 trailSize{1.1f, 0.32f};
    engine::Vec2 trailOffset{-0.85f, 0};

    std::string SpriteFor(const std::string& pattern, int machineNumber) const;
};

// A truck template for machine_level level: the body's own renderer shows the empty truck;
// child 0 the loaded truck (hidden), child 1 the shadow, child 2 the headlights, child 3 the
// speed trail (hidden). It carries a Truck component, a box collider on the "Truck" layer and a
// Kinematic2D marker, so that its copies meet the road's trigger areas.
engine::GameObject* BuildTruckTemplate(engine::Scene& scene, const TruckLook& look, int level,
                                       engine::GameObject* parent);
