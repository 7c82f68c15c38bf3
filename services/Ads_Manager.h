// Ads_Manager asks the advertising service for the rewarded video and hears how it ended. A video
// watched to the end is published (RewardedVideoFinished) and the interface grants its reward;
// skipped and failed videos do nothing. While a video shows, the card covers the game
// (RewardedVideoShowing, then RewardedVideoProgress every step) and the game goes on beneath.
#pragma once
#include <memory>

#include "engine/AdService.h"
#include "engine/Component.h"
#include "services/AdsEvents.h"

namespace content {
class Node;
}  // namespace content

class Ads_Manager : public engine::ComponentOf<Ads_Manager> {
public:
    // The rewarded placement.
    static constexpr const char* rewardedVideo = engine::LocalAdService::kPlacement;

    // This game's own local service; the scene starts it with the settings of tuning.json.
    engine::LocalAdService service;

    // Its part of tuning.json (the video's length, the delays until ready, the failure rate);
    // throws ContentError naming the file and the field, and changes nothing then. Starts the
    // service afresh, seeded.
    void Load(const content::Node& tuning, uint64_t seed);

    bool HasRewardedVideo() const;
    // Shows the placement; its result comes to HandleRewardedVideoShowResult on a later step.
    void ShowRewardVideo();
    void HandleRewardedVideoShowResult(engine::ShowResult result);
    // The card's close control: skipped before the end.
    void CloseVideo() { service.Close(); }
    bool showing() const { return service.showing(); }

    // Steps the service on the main loop, in real seconds of play.
    void Update() override;

private:
    void SetCardShown(bool shown);
    bool cardShown_ = false;
};
