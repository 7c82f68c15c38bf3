// A sprite drawn in the play area at its object's transform.
#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {

struct SpriteColor {
    float r = 1, g = 1, b = 1, a = 1;
};

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    std::string sprite;
    SpriteColor color;
    bool enabled = true;
    int sortingOrder = 0;
    // Size in world units; the sprite is stretched to it.
    float width = 1, height = 1;
};

}  // namespace engine
