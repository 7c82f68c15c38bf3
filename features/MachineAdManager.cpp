#include "features/MachineAdManager.h"

#include <algorithm>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "services/Ads_Manager.h"

namespace {
// A check timed to land on a moment lands on the step of it: the sums of steps that bring it
// there may miss by a rounding, which must not count as too early.
constexpr double kOnTime = 1e-6;
}  // namespace

void MachineAdManager::StartOffer() {
    if (DEBUG_VALUES) {
        firstTimeOpen *= 0.1f;
        timeBetweenPlayerMove *= 0.1f;
        timeBetweenAds *= 0.1f;
    }
    StartDelay(firstTimeOpen);
}

double MachineAdManager::Now() const { return gameObject()->scene()->time().time(); }

void MachineAdManager::StartDelay(float time) {
    // At most one check waits: starting one stops the one before.
    gameObject()->scene()->routines().Start(this, "DelayCheck", DelayCheck(time));
}

engine::Routine MachineAdManager::DelayCheck(float time) {
    // A wait of zero or less checks again on the next step.
    co_await engine::WaitForSeconds{std::max(time, 0.0f)};
    OpenLogic();
}

bool MachineAdManager::checking() const { return gameObject()->scene()->routines().IsRunning(this, "DelayCheck"); }

bool MachineAdManager::CanGiveAd() const {
    return adsGiven_ < adsAmount && ads_Manager && ads_Manager->HasRewardedVideo();
}

void MachineAdManager::OpenLogic() {
    if (!CanGiveAd()) {
        StartDelay(timeBetweenPlayerMove);
        return;
    }
    const double now = Now();
    const double a = now - lastTimeAd_ - timeBetweenAds;
    const double b = now - lastTimePlayerMove_ - timeBetweenPlayerMove;
    if (a >= -kOnTime && b >= -kOnTime) {
        // The decision: whether or not the catalogue can offer now, no timer runs any more.
        if (game_Manager) game_Manager->CheckGetMachineForWatchAd();
        isFirstTime_ = false;
        return;
    }
    StartDelay(static_cast<float>(std::max(a, b)));
}

void MachineAdManager::PlayerMadeMove() {
    if (!isFirstTime_ || !CanGiveAd()) return;
    lastTimePlayerMove_ = Now();
    StartDelay(timeBetweenPlayerMove);
}

void MachineAdManager::AdGiven() {
    ++adsGiven_;
    lastTimeAd_ = Now();
    PlayerMadeMove();
    if (game_Manager) game_Manager->ResetMachineForWatchAd();
    StartDelay(timeBetweenPlayerMove);
}
