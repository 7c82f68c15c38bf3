// What reaching a machine level for the first time unlocks: objects shown from then on.
#pragma once
#include <vector>

namespace engine {
class GameObject;
}

struct UnlockMergeData {
    int machineLevel = 0;  // from 1
    std::vector<engine::GameObject*> objectsToUnlock;
};
