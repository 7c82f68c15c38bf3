/*
 * Drives how one machine looks and moves on the grid. The constructor picks up the optional child
 * renderers, and the other methods check them for null before use. Glides and the pop-in run as
 * tweens on the scene, and their callbacks point back at this record. Whoever frees a machine must
 * therefore kill its tweens first, as GridController::DestroyMachine does.
 */
#include "grid/CustomMachine.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "grid/GridCell.h"
#include "grid/GridController.h"

CustomMachine::CustomMachine(engine::GameObject* object, int level, const std::string& sprite, bool withAnimation)
    : machine_level(level), sceneObject(object), transform(&object->transform()) {
    // A template may have fewer children; the matching pointer then stays null.
    if (object->childCount() > 0) dustMeshRenderer = object->GetChild(0)->GetComponent<engine::SpriteRenderer>();
    if (object->childCount() > 1) disabledSprite = object->GetChild(1);
    if (!thisMeshRenderer)
        if (auto* own = object->GetComponent<engine::SpriteRenderer>()) own->sprite = sprite;
    if (disabledSprite)
        if (auto* still = disabledSprite->GetComponent<engine::SpriteRenderer>()) still->sprite = sprite;
    if (withAnimation) ScaleAnimate();
}

// The full size is read before shrinking and becomes the end of the tween: a scale of 1.5 starts
// at 0.3 and returns to 1.5. Call it only at rest, since halfway through it would take the
// half-grown size as the full one.
void CustomMachine::ScaleAnimate() {
    const engine::Vec3 s = transform->localScale();
    transform->SetLocalScale(s * 0.2f);
    sceneObject->scene()->tweens().Scale(*transform, s, 0.25f).SetEase(engine::Ease::OutBack);
}

void CustomMachine::SetPosition(engine::Vec3 pos, bool useTween) {
    if (!useTween) {
        transform->SetPosition(pos);
        return;
    }
    auto& tweens = sceneObject->scene()->tweens();
    // An earlier glide would otherwise go on pulling the machine towards its old target.
    tweens.KillTarget(transform);
    const engine::Vec3 from = transform->position();
    const float dx = pos.x - from.x, dy = pos.y - from.y, dz = pos.z - from.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Dividing by the speed makes the time follow the distance: 5 units take 0.25 s. lastCellID is
    // read on arrival, not at the start, so the ghost hidden is that of the cell the machine
    // belongs to by then.
    tweens.Move(*transform, pos, distance / 20.0f).OnComplete([this] {
        EnableSpriteMode(false);
        if (!lastCellID) return;
        auto it = GridController::grid.find(*lastCellID);
        if (it != GridController::grid.end()) it->second->DisableSprite();
    });
}

void CustomMachine::EnableSpriteMode(bool on) {
    if (!thisMeshRenderer) return;
    if (disabledSprite) disabledSprite->SetActive(on);
    thisMeshRenderer->enabled = !on;
    if (dustMeshRenderer) dustMeshRenderer->enabled = !on;
}
