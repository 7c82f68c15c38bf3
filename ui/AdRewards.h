// The side features' part of a video's reward: the spin wheel, the extra gift and the
// machine-for-ad offer each implement theirs and the scene hands it to Ui_Manager. Until a feature
// is set, a video of its origin is still counted, and grants nothing of the feature.
#pragma once
#include <cstdint>

#include "features/FeatureEvents.h"

struct SpinerAdReward {
    virtual ~SpinerAdReward() = default;
    // Spends a free spin and turns the wheel.
    virtual void RotateSpiner(bool isAd) = 0;
};

struct ExtraGiftAdReward {
    virtual ~ExtraGiftAdReward() = default;
    virtual ExtraGift giftType() const = 0;
    // One more gift toward the limit of a run.
    virtual void GiftGiven() = 0;
    // The extra-gift dialog closes and the next gift's delay starts.
    virtual void CloseExtraGift() = 0;
};

struct MachineAdReward {
    virtual ~MachineAdReward() = default;
    // The machine offered for a video has been granted.
    virtual void AdGiven() = 0;
};
