#include "grid/MergeAnimation.h"

#include "engine/GameObject.h"

std::unique_ptr<engine::Component> MergeAnimation::Clone() const {
    return std::make_unique<MergeAnimation>(*this);
}

void MergeAnimation::LockEverything(int highestMachine) {
    for (auto& unlock : unlocks) {
        bool open = unlock.machineLevel <= highestMachine;
        for (auto* obj : unlock.objectsToUnlock)
            if (obj) obj->SetActive(open);
    }
}
