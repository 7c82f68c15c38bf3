// ExtraGiftManager from its part of tuning.json: when gifts come, how many a run gives, and the
// gift's flight across the field.
#include "content/ContentJson.h"
#include "features/ExtraGiftManager.h"

void ExtraGiftManager::Load(const content::Node& tuning) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node g = tuning.Object("ExtraGiftManager");
    // Delays from a second to an hour before the first gift and to ten hours between gifts; each
    // range's upper end at least its lower one.
    const float minFirst = g.Float("minFirstTimeOpen", 1, 3600);
    const float maxFirst = g.Float("maxFirstTimeOpen", minFirst, 3600);
    const float minBetween = g.Float("minTimeBetweenGifts", 1, 36000);
    const float maxBetween = g.Float("maxTimeBetweenGifts", minBetween, 36000);
    const int amount = g.Int("giftsAmount", 0, 100);
    // A flight long enough to tap, short enough to be a moment; a burst under a few seconds.
    const float flight = g.Float("animationSeconds", 2, 60);
    const float burst = g.Float("burstSeconds", 0.1, 5);
    // The play field, in world units: half the portrait view each way.
    const content::Node w = g.Object("wander");
    const engine::Vec2 from = w.Vec2("from", {-4.5f, -8}, {4.5f, 8});
    const engine::Vec2 to = w.Vec2("to", {-4.5f, -8}, {4.5f, 8});
    const float sway = w.Float("swayWidth", 0, 3);
    const float bob = w.Float("bobHeight", 0, 2);
    const float bobPeriod = w.Float("bobSeconds", 0.2, 10);

    minFirstTimeOpen = minFirst;
    maxFirstTimeOpen = maxFirst;
    minTimeBetweenGifts = minBetween;
    maxTimeBetweenGifts = maxBetween;
    giftsAmount = amount;
    animationSeconds = flight;
    burstSeconds = burst;
    wanderFrom = from;
    wanderTo = to;
    swayWidth = sway;
    bobHeight = bob;
    bobSeconds = bobPeriod;
}
