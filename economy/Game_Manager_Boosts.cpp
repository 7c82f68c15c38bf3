// The two timed boosts: twice the speed while the speed boost runs, five times the earnings while
// the earnings boost counts down. Neither is saved; both end with the run.
#include "economy/EconomyEvents.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {
constexpr const char* kSpeedEnd = "SpeedBoost2XEnd_CR";
constexpr const char* kEarnings = "EarningsBoost5X_CR";
}  // namespace

void Game_Manager::SetSpeedBoost2X() {
    speedBoost2X = 1;
    // The trucks speed up and show their trails; the production shown follows.
    gameObject()->scene()->events().Publish(SpeedBoost2XChanged{speedBoost2X});
    UpdateProduction();
}

void Game_Manager::ResetSpeedBoost2X(float seconds) {
    // Each addition re-arms the end for the whole time left, so the boost ends with the countdown.
    gameObject()->scene()->routines().Start(this, kSpeedEnd, SpeedBoost2XEnd_CR(seconds));
}

engine::Routine Game_Manager::SpeedBoost2XEnd_CR(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    speedBoost2X = 0;
    gameObject()->scene()->events().Publish(SpeedBoost2XChanged{speedBoost2X});
    UpdateProduction();
}

void Game_Manager::SetEarningsBoost5X(int seconds) {
    earningsBoost5X = 4;
    UpdateProduction();
    earningBoost5XRemainingTime += seconds;
    if (!runningEarningBoost5XCR) gameObject()->scene()->routines().Start(this, kEarnings, EarningsBoost5X_CR());
    gameObject()->scene()->events().Publish(EarningsBoostGranted{seconds});
}

engine::Routine Game_Manager::EarningsBoost5X_CR() {
    runningEarningBoost5XCR = true;
    engine::Events& events = gameObject()->scene()->events();
    for (;;) {
        events.Publish(EarningsBoostCountdown{earningBoost5XRemainingTime});
        // It ends one second after showing 0, leaving the counter at -1: a later grant of 60 in
        // the same run shows 59 down to 0.
        if (earningBoost5XRemainingTime < 0) break;
        co_await engine::WaitForSeconds{1};
        earningBoost5XRemainingTime -= 1;
    }
    earningsBoost5X = 0;
    UpdateProduction();
    events.Publish(EarningsBoostEnded{});
    runningEarningBoost5XCR = false;
}
