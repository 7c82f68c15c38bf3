// What reaching a machine number for the first time unlocks: scene objects of a feature, the
// interface objects that announce it, and a glow shown once; the feature's name and the picture
// of its button, for the new-machine dialog to say what came.
#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct UnlockMergeData {
    std::vector<engine::GameObject*> unlockGOs;
    std::vector<engine::GameObject*> unlockUIGOs;
    engine::GameObject* glowGO = nullptr;
    std::string featureName;
    std::string featurePicture;

    void Unlock(bool withGlow);
    void Lock();
    void LockUI();
};
