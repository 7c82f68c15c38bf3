// Analytics_Manager starts the analytics service at scene start with the game's settings
// (assets/analytics.json) and reports every rewarded video watched to the end: "ad_watched",
// and the milestones of 5, 10, 20 and 50 videos ("5_rewarded_videos_watched"). The service is the
// game's own local one (engine/AnalyticsService.h): nothing leaves the machine, and nothing it
// does or fails to do changes the game.
#pragma once
#include <memory>
#include <string>

#include "engine/AnalyticsService.h"
#include "engine/Component.h"
#include "services/AdsEvents.h"

namespace content {
class Node;
}  // namespace content

class Analytics_Manager : public engine::ComponentOf<Analytics_Manager> {
public:
    // Settings (analytics.json).
    std::string developerKey;      // 22 letters and digits
    std::string applicationId;     // the application's package identifier
    std::string callbackReceiver;  // the scene object that hears the service's callbacks

    // The settings from analytics.json; throws ContentError naming the file and the field, and
    // changes nothing then.
    void Load(const content::Node& settings);
    // The service keeps its events in dataDir; set before Start.
    void SetUp(const std::string& dataDir, const engine::WallClock& clock);
    // Scene start: the key, the application, then the service started with the key and the receiver.
    void Start();

    // A video watched to the end, with the saved count of such videos after it.
    void OnRewardedVideoWatched(const RewardedVideoWatched& e);
    // The milestone's event name for a count of finished videos, or empty when it is none.
    static std::string MilestoneName(int total);

    engine::LocalAnalyticsService* service() { return service_.get(); }

private:
    std::shared_ptr<engine::LocalAnalyticsService> service_;
};
