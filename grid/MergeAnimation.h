// MergeAnimation plays the reveal of a new machine level and keeps the feature unlocks.
#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "grid/UnlockMergeData.h"

class MergeAnimation : public engine::Component {
public:
    // One record per machine level that unlocks something when first reached.
    std::vector<UnlockMergeData> unlocks;

    // Hides every object unlocked by a machine level above the highest one reached.
    void LockEverything(int highestMachine);

    std::unique_ptr<engine::Component> Clone() const override;
};
