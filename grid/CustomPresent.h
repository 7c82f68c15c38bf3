// A gift box on the grid: it drops onto its cell, waits, and opens into the machine it holds.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Routines.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class PresentType : int { NORMAL = 0, GIFT = 1, GOLDEN_GIFT = 2 };

class CustomPresent {
public:
    CustomPresent(engine::GameObject* object, int level, PresentType type);

    int present_level = 0;  // 0-based level of the machine inside
    bool isOpening = false;
    engine::GameObject* sceneObject = nullptr;
    engine::Transform* transform = nullptr;
    engine::RoutineId autoOpenPresentCR = 0;
    float spawnY = 6;
    bool isAnimating = false;
    PresentType type = PresentType::NORMAL;

    // Not instant: drops from spawnY with a little bounce, the cell locked meanwhile. Instant:
    // stands at the target at once and unlocks the cell.
    void SetPosition(engine::Vec3 pos, const std::string& cellId, bool instant);
    int GetIntID() const { return present_level + 1; }
};

// One row of the present spawn table, chosen by the player's highest machine number.
struct PresentSetup {
    int minHighestMachineLevel = 1, maxHighestMachineLevel = 1;
    int minSpawnLevel = 1, maxSpawnLevel = 1;
    int minSpawnLevelDistance = 0;
    float minTime = 20, maxTime = 60;
    int currentMaxMachineLevel = 1;

    // A 0-based level drawn uniformly between the row's bounds.
    template <class Rng>
    int GetRandomSpawnLevel(Rng& random) const {
        int upper = maxSpawnLevel < currentMaxMachineLevel - minSpawnLevelDistance
                        ? maxSpawnLevel
                        : currentMaxMachineLevel - minSpawnLevelDistance;
        // A row whose upper bound fell below its lower one holds its lowest machine.
        if (upper < minSpawnLevel) upper = minSpawnLevel;
        return random.Range(minSpawnLevel, upper + 1) - 1;
    }
};
