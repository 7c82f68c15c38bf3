// A glow that plays its animation once each time its object is shown, then removes itself.
#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/SkeletonAnimation.h"

class GlowAnimation : public engine::ComponentOf<GlowAnimation> {
public:
    engine::SkeletonAnimation* playerAnim = nullptr;

    void Update() override;

private:
    bool wasActive_ = false;
};
