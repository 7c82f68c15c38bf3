// Ads_Manager from its part of tuning.json: the local service's video and its delays.
#include "content/ContentJson.h"
#include "services/Ads_Manager.h"

void Ads_Manager::Load(const content::Node& tuning, uint64_t seed) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node ads = tuning.Object("Ads_Manager");
    engine::LocalAdService::Settings s;
    s.videoSeconds = ads.Float("videoSeconds", 1, 60);
    s.readyAfterStartSeconds = ads.Float("readyAfterStartSeconds", 0, 600);
    s.readyAfterShowSeconds = ads.Float("readyAfterShowSeconds", 0, 600);
    s.failureRate = ads.Float("failureRate", 0, 1);

    service = engine::LocalAdService(seed);
    service.Reset(s);
}
