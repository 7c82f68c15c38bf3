/*
 * Forwards finished rewarded videos to the analytics service as named events. SetUp creates the
 * service and must come before Start; without it Start and the event handler return at once.
 */
#include "services/Analytics_Manager.h"

void Analytics_Manager::SetUp(const std::string& dataDir, const engine::WallClock& clock) {
    service_ = std::make_shared<engine::LocalAnalyticsService>(dataDir, clock);
}

void Analytics_Manager::Start() {
    if (!service_) return;
    service_->SetDeveloperKey(developerKey);
    service_->SetAppId(applicationId);
    service_->Start(developerKey, callbackReceiver);
}

std::string Analytics_Manager::MilestoneName(int total) {
    // Exact matches: 10 gives "10_rewarded_videos_watched", while 11 gives an empty name and so no
    // milestone event.
    if (total == 5 || total == 10 || total == 20 || total == 50)
        return std::to_string(total) + "_rewarded_videos_watched";
    return {};
}

void Analytics_Manager::OnRewardedVideoWatched(const RewardedVideoWatched& e) {
    if (!service_) return;
    service_->TrackEvent("ad_watched", {{"af_content_type", "RewardedVideo"}});
    const std::string milestone = MilestoneName(e.total);
    if (!milestone.empty()) service_->TrackEvent(milestone, {});
}
