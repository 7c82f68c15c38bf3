#include "grid/GlowAnimation.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

void GlowAnimation::Update() {
    // Updates run only while the object is active: the first one after being shown starts the glow.
    if (wasActive_) return;
    wasActive_ = true;
    if (!playerAnim || !playerAnim->hasAnimationState()) return;
    engine::GameObject* self = gameObject();
    playerAnim->PlayOnce(0, "animation", [self] { self->scene()->Destroy(self); });
}
