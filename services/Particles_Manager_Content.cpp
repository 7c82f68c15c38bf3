// Particles_Manager from its part of tuning.json: the pool sizes and where floating amounts start.
#include "content/ContentJson.h"
#include "services/Particles_Manager.h"

void Particles_Manager::Load(const content::Node& tuning) {
    constexpr double kViewHalfWidth = 4.5;  // half the portrait view, in world units
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node pm = tuning.Object("Particles_Manager");
    const int gold = pm.Int("goldParticles", 1, 100);
    const int texts = pm.Int("gainGoldTexts", 1, 100);
    const float maxX = pm.Float("gainGoldMaxX", 0.1, kViewHalfWidth);

    goldParticles = gold;
    gainGoldTexts = texts;
    gainGoldMaxX = maxX;
}
