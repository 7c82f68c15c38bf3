/*
 * Ties a truck's record to its scene object: the constructor looks up the parts once, ShowLoaded
 * switches between them, and Detach drops them when the object goes.
 */
#include "trucks/CustomTruck.h"

#include "content/Tags.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "trucks/Truck.h"

namespace {
// Null when the object has too few children or the child has no renderer, so users must check.
engine::SpriteRenderer* RendererOfChild(engine::GameObject* object, int index) {
    engine::GameObject* child = index < object->childCount() ? object->GetChild(index) : nullptr;
    return child ? child->GetComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

// The name comes from id, because truckId has already been moved from.
CustomTruck::CustomTruck(engine::GameObject* object, std::string truckId, int level)
    : sceneObject(object), id(std::move(truckId)), machine_level(level) {
    object->name = id;
    object->tag = tag::Truck;
    transform = &object->transform();
    emptyTruck = object->GetComponent<engine::SpriteRenderer>();
    fullTruck = RendererOfChild(object, 0);
    trail = RendererOfChild(object, 3);
    boostMark = RendererOfChild(object, 4);
    truck = object->GetComponent<Truck>();
}

// Exactly one of the two pictures shows.
void CustomTruck::ShowLoaded(bool loaded) {
    if (fullTruck) fullTruck->enabled = loaded;
    if (emptyTruck) emptyTruck->enabled = !loaded;
}

void CustomTruck::Detach() {
    dis = {};
    emptyTruck = fullTruck = trail = boostMark = nullptr;
    sceneObject = nullptr;
    transform = nullptr;
    truck = nullptr;
}
