// MachineAdManager from its part of tuning.json: the offer's pacing and the debug switch that
// shortens it and the extra gift's timings to a tenth.
#include "content/ContentJson.h"
#include "features/MachineAdManager.h"

void MachineAdManager::Load(const content::Node& tuning) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node m = tuning.Object("MachineAdManager");
    const bool debug = m.Bool("debug_values");
    const float first = m.Float("firstTimeOpen", 0, 3600);
    const float idle = m.Float("timeBetweenPlayerMove", 1, 3600);
    const float between = m.Float("timeBetweenAds", 0, 36000);
    const int amount = m.Int("adsAmount", 0, 100);

    debug_values = debug;
    firstTimeOpen = first;
    timeBetweenPlayerMove = idle;
    timeBetweenAds = between;
    adsAmount = amount;
    // Copied before any component starts, for both features to read.
    DEBUG_VALUES = debug_values;
}
