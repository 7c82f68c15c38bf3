// What the trucks ask of the effects: a gold burst where a lap ends and the paid amount floating
// up from the truck. The effects manager implements it; without one the trucks play nothing.
#pragma once
#include <string>

#include "engine/Math.h"

class TruckEffects {
public:
    virtual ~TruckEffects() = default;
    virtual void PlayGoldParticle(engine::Vec3 where) = 0;
    // text is the amount already formatted for display.
    virtual void PlayGainGoldEffect(const std::string& text, engine::Vec2 where) = 0;
};
