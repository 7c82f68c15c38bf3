/*
 * Runs a prize wheel from the spending of a spin to the payment of its prize. RotateSpiner takes a
 * free spin when isAd is set, settles the sector at once by a weighted draw, and starts a tween
 * whose completion calls GetGift, so the turn shows a result already decided. The spin count and
 * the start of its period are kept in PlayerPrefs_Saves rather than in members, and the refill
 * routine works from them. InitValues publishes the saved count and resumes that routine when
 * spins are missing.
 */
#include "features/SpinerManager.h"

#include <cmath>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

namespace {
// GiftText and GetGift both read these amounts, so the dialog and the grant change together. The
// speed boost is the exception: its text is a literal in GiftText and its grant is made elsewhere.
constexpr int kGoldenBoxes = 4;
constexpr int kEarningsSeconds = 60;
constexpr int kGems = 20;
constexpr double kSmallWrapSeconds = 4 * 3600.0;
constexpr double kBigWrapSeconds = 24 * 3600.0;
constexpr int64_t kMicrosPerSecond = 1000000;
}  // namespace

std::unique_ptr<engine::Component> SpinerManager::Clone() const { return std::make_unique<SpinerManager>(*this); }

int SpinerManager::SpinsCounter() const { return PlayerPrefs_Saves::LoadSpinsCounter(); }

void SpinerManager::Publish(int spins) {
    gameObject()->scene()->events().Publish(SpinsCounterChanged{spins, spinsPerPeriod});
}

void SpinerManager::InitValues() {
    debugIndex = -1;
    const int n = SpinsCounter();
    Publish(n);
    // Zero stands until the refill routine publishes a real time left; with a full counter no
    // routine starts and it stays zero.
    gameObject()->scene()->events().Publish(SpinRefillCountdown{0});
    if (n < spinsPerPeriod) SetSpinsCounter();
}

size_t SpinerManager::DrawSector(std::span<const CustomSpinerPos> sectors, float r) {
    float sum = 0;
    // With weights 0.2, 0.3 and 0.5, a draw of 0.4 passes the sum 0.2 and stops at 0.5, giving
    // index 1.
    for (size_t i = 0; i < sectors.size(); ++i) {
        sum += sectors[i].posibility;
        if (r <= sum) return i;
    }
    // Reached when the weights add up to slightly less than r, which the loader allows within 1e-6
    // of 1, or when the span is empty.
    return 0;
}

double SpinerManager::WrapGold(SpinerGift gift) const {
    if (!game_Manager) return 0;
    if (gift == SpinerGift::SMALL_WRAP) return game_Manager->CalculateOfflineProduction(kSmallWrapSeconds);
    if (gift == SpinerGift::BIG_WRAP) return game_Manager->CalculateOfflineProduction(kBigWrapSeconds);
    return 0;
}

std::string SpinerManager::GiftText(SpinerGift gift, double gold) {
    switch (gift) {
        case SpinerGift::GOLDEN_BOX: return std::to_string(kGoldenBoxes);
        case SpinerGift::EARNINGS_BOOST: return "+" + std::to_string(kEarningsSeconds) + " sec";
        case SpinerGift::SPEED_BOOST: return "+120 sec";
        case SpinerGift::GEMS: return "+" + std::to_string(kGems);
        case SpinerGift::SMALL_WRAP:
        case SpinerGift::BIG_WRAP: return "+" + CalculationUtility::FormatNumber(gold);
    }
    return {};
}

void SpinerManager::RotateSpiner(bool isAd) {
    if (customSpinerPos.empty() || !spiner) return;
    engine::Scene& scene = *gameObject()->scene();
    if (isAd) {
        // The caller's action commits the counter with the rest of the video's reward.
        const int n = SpinsCounter();
        if (n <= 0) return;
        // The first free spin of a full counter starts the period.
        if (n >= spinsPerPeriod) {
            // The time must be saved before the routine starts, because the routine takes its
            // deadline from it; an old time could end the period at once. Later spins of the same
            // period leave it alone, so going from 3 to 2 sets the deadline and going from 2 to 1
            // does not move it.
            PlayerPrefs_Saves::SaveSpinTime(Stores::Clock().Now());
            SetSpinsCounter();
        }
        PlayerPrefs_Saves::SaveSpinsCounter(n - 1);
        Stores::Flush();
        Publish(n - 1);
    }

    size_t sector = DrawSector(customSpinerPos, scene.random().Value());
    if (debugIndex >= 0 && debugIndex < static_cast<int>(customSpinerPos.size()))
        sector = static_cast<size_t>(debugIndex);
    // A copy, since the tween's callback uses it long after this call has returned.
    const CustomSpinerPos prize = customSpinerPos[sector];
    spinning_ = true;
    lastSector_ = static_cast<int>(sector);
    scene.events().Publish(WheelSpinStarted{static_cast<int>(sector)});

    // Eight whole turns and on to the prize's angle, whatever the wheel's angle now.
    const float turn = prize.degrees - std::fmod(currentRot_, 360.0f) + kExtraDegrees;
    scene.tweens().KillTarget(spiner);
    // The turn is relative: from 270 degrees to a prize at 30 it is 30 - 270 + 2880 = 2640, which
    // ends at 2910, eight whole turns plus 30.
    scene.tweens()
        .Rotate(*spiner, turn, time)
        .SetRelative()
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([this, prize] { GetGift(prize); });
}

void SpinerManager::GetGift(CustomSpinerPos nextGift) {
    // The prize and what it changes land in one commit.
    Stores::Action action;
    spinning_ = false;
    currentRot_ = nextGift.degrees;
    // The same place on the wheel, without the whole turns piling up.
    if (spiner) spiner->SetLocalRotationZ(nextGift.degrees);

    // Worked out once, so the amount in the dialog is the amount added below even if the
    // production rate changes in between.
    const double gold = WrapGold(nextGift.spinerGift);
    // The reward dialog opens before the grant.
    gameObject()->scene()->events().Publish(
        WheelPrizeWon{lastSector_, nextGift.spinerGift, GiftText(nextGift.spinerGift, gold)});
    switch (nextGift.spinerGift) {
        case SpinerGift::GOLDEN_BOX:
            if (gridController) gridController->GivePresentGoldenGift(kGoldenBoxes);
            break;
        case SpinerGift::EARNINGS_BOOST:
            if (game_Manager) game_Manager->SetEarningsBoost5X(kEarningsSeconds);
            break;
        case SpinerGift::SPEED_BOOST:
            break;  // added by the speed boost's dialog as it hears the prize
        case SpinerGift::GEMS:
            if (game_Manager) game_Manager->AddGems(kGems);
            break;
        case SpinerGift::SMALL_WRAP:
        case SpinerGift::BIG_WRAP:
            if (game_Manager) {
                game_Manager->AddGold(gold);
                game_Manager->SaveGold();
            }
            break;
    }
    Stores::Flush();
}

void SpinerManager::SetSpinsCounter() {
    gameObject()->scene()->routines().Start(this, "SetSpinsCounter_CR", SetSpinsCounter_CR());
}

engine::Routine SpinerManager::SetSpinsCounter_CR() {
    // The deadline is fixed from the saved start, and the clock is read afresh on each pass, so
    // late wake-ups add no drift. If the period ran out before the routine started, the loop ends
    // on its first pass and the refill follows at once.
    const engine::Instant deadline =
        PlayerPrefs_Saves::LoadSpinTime() + static_cast<int64_t>(refillSeconds * kMicrosPerSecond);
    engine::Events& events = gameObject()->scene()->events();
    for (;;) {
        const engine::Instant now = Stores::Clock().Now();
        if (deadline <= now) break;
        // Whole seconds, rounded down: 1.5 seconds left is published as 1, and the last part of a
        // second as 0.
        events.Publish(SpinRefillCountdown{(deadline - now) / kMicrosPerSecond});
        co_await engine::WaitForSeconds{1};
    }
    {
        // The period is over: every free spin comes back at once.
        Stores::Action action;
        PlayerPrefs_Saves::SaveSpinsCounter(spinsPerPeriod);
        Stores::Flush();
    }
    Publish(spinsPerPeriod);
    events.Publish(SpinRefillCountdown{0});
}
