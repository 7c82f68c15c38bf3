/*
 * Drives the local ad service from the main loop and turns its state into scene events. A result
 * passes through HandleRewardedVideoShowResult, which updates the card first and then publishes a
 * finished video.
 */
#include "services/Ads_Manager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

bool Ads_Manager::HasRewardedVideo() const { return service.IsReady(rewardedVideo); }

void Ads_Manager::ShowRewardVideo() {
    // The callback holds this object, which must still exist when the result arrives.
    service.Show(rewardedVideo, [this](engine::ShowResult r) { HandleRewardedVideoShowResult(r); });
    SetCardShown(service.showing());
}

void Ads_Manager::HandleRewardedVideoShowResult(engine::ShowResult result) {
    // The card goes (and the sound comes back) before the reward, so the reward is heard.
    SetCardShown(service.showing());
    if (result == engine::ShowResult::Finished) gameObject()->scene()->events().Publish(RewardedVideoFinished{});
}

void Ads_Manager::Update() {
    engine::Scene& scene = *gameObject()->scene();
    // Unscaled time, so slowing or pausing the game's time does not hold up the video.
    service.Step(scene.time().unscaledDeltaTime());
    // Tested after the step, so a video that ended in it sends no more progress.
    if (cardShown_) scene.events().Publish(RewardedVideoProgress{service.elapsed(), service.settings.videoSeconds});
}

void Ads_Manager::SetCardShown(bool shown) {
    // Both ShowRewardVideo and the result handler call this, so an unchanged state publishes
    // nothing.
    if (shown == cardShown_) return;
    cardShown_ = shown;
    gameObject()->scene()->events().Publish(RewardedVideoShowing{shown});
    if (shown) gameObject()->scene()->events().Publish(RewardedVideoProgress{0, service.settings.videoSeconds});
}
