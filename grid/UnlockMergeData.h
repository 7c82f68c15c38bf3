// What reaching a machine number for the first time unlocks: scene objects of a feature, the
// interface objects that announce it, and a glow shown once.
#pragma once
#include <vector>

namespace engine {
class GameObject;
}

struct UnlockMergeData {
    std::vector<engine::GameObject*> unlockGOs;
    std::vector<engine::GameObject*> unlockUIGOs;
    engine::GameObject* glowGO = nullptr;

    void Unlock(bool withGlow);
    void Lock();
    void LockUI();
};
