/*
 * Runs a cycle of delay, flight and burst. DelayCheck ends in EnableSprite, the flight's end
 * callback leads to PlayExplosion, and the burst's to DisableSprite, which starts the next delay.
 * Update turns the playing animation's progress into position, size, tilt and fade, so the
 * pictures and the callbacks follow one clock. BuildObjects has to run before StartGift, which
 * uses the built objects without a null test. Once enough gifts are given the delays go on, but
 * each ends in a refusal.
 */
#include "features/ExtraGiftManager.h"

#include <cmath>

#include "content/Tags.h"
#include "economy/Game_Manager.h"
#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SpriteRenderer.h"
#include "features/MachineAdManager.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr const char* kAnimation = "animation";
// The gift pops in over its first moments, and the burst grows as it fades.
constexpr float kPopInSeconds = 0.3f;
constexpr float kBurstFrom = 0.6f, kBurstTo = 1.7f;
}  // namespace

// Copies giftSize and both durations into the components, so Load has to come first; FlightAt
// reads animationSeconds afresh, and a later change would put its bobbing out of step with the
// animation's real length.
void ExtraGiftManager::BuildObjects(engine::Scene& scene) {
    extraGiftObject = scene.CreateObject("ExtraGift");
    extraGiftObject->tag = tag::ExtraGift;
    extraGiftObject->layer = engine::Layers::NameToLayer("Obstacle");
    giftSprite_ = &extraGiftObject->AddComponent<engine::SpriteRenderer>();
    giftSprite_->sprite = "extra_gift";
    giftSprite_->width = giftSize.x;
    giftSprite_->height = giftSize.y;
    giftSprite_->sortingOrder = 40;  // above the machines, the presents and the trucks
    extraGiftObject->AddComponent<engine::BoxCollider2D>().size = giftSize;
    skeletonAnimation = &extraGiftObject->AddComponent<engine::SkeletonAnimation>();
    skeletonAnimation->animations[kAnimation] = animationSeconds;
    skeletonAnimation->sprite = giftSprite_->sprite;

    extraGiftExplosionObject = scene.CreateObject("ExtraGiftBurst");
    burstSprite_ = &extraGiftExplosionObject->AddComponent<engine::SpriteRenderer>();
    burstSprite_->sprite = "extra_gift_burst";
    burstSprite_->width = burstSprite_->height = giftSize.x * 1.4f;
    burstSprite_->sortingOrder = 41;
    skeletonExplosionAnimation = &extraGiftExplosionObject->AddComponent<engine::SkeletonAnimation>();
    skeletonExplosionAnimation->animations[kAnimation] = burstSeconds;
    skeletonExplosionAnimation->sprite = burstSprite_->sprite;

    extraGiftObject->SetActive(false);
    extraGiftExplosionObject->SetActive(false);
}

void ExtraGiftManager::StartGift() {
    if (MachineAdManager::DEBUG_VALUES) {
        minFirstTimeOpen *= 0.1f;
        maxFirstTimeOpen *= 0.1f;
        minTimeBetweenGifts *= 0.1f;
        maxTimeBetweenGifts *= 0.1f;
    }
    // Drawn before the first delay, so swapping the two draws would change what a given seed
    // produces.
    NextRandomTime();
    const float first = random.Range(minFirstTimeOpen, maxFirstTimeOpen);
    gameObject()->scene()->routines().Start(this, "DelayCheck", DelayCheck(first));
    // The animations' ends are wired where each one is played.
    extraGiftObject->SetActive(false);
    extraGiftExplosionObject->SetActive(false);
}

void ExtraGiftManager::NextRandomTime() {
    timeBetweenGifts_ = random.Range(minTimeBetweenGifts, maxTimeBetweenGifts);
}

void ExtraGiftManager::CallNextDelay() {
    // Uses the last drawn value, so callers run NextRandomTime first to get a fresh one.
    gameObject()->scene()->routines().Start(this, "DelayCheck", DelayCheck(timeBetweenGifts_));
}

engine::Routine ExtraGiftManager::DelayCheck(float time) {
    co_await engine::WaitForSeconds{time};
    EnableSprite();
}

bool ExtraGiftManager::CanGiveGift() const {
    if (!game_Manager || game_Manager->highestMachine < game_Manager->highestMachineIndex) return false;
    // Only GiftGiven raises the count, so a missed gift does not use up the allowance; a
    // giftsAmount of 0 refuses every gift.
    if (giftsGiven_ >= giftsAmount) return false;
    return !onMainScreen || onMainScreen();
}

void ExtraGiftManager::EnableSprite() {
    if (!CanGiveGift()) {
        // Tried again one new delay later.
        NextRandomTime();
        CallNextDelay();
        return;
    }
    // Content and side are drawn only after the gift is allowed, so a refused try costs the
    // generator a delay draw and nothing else.
    giftType = random.Range(0, 2) == 0 ? ExtraGift::EarningsBoost : ExtraGift::PremiumBox;
    mirrored_ = random.Range(0, 2) == 1;
    // A burst still playing (the developer key) ends now, so that its end hides nothing new.
    skeletonExplosionAnimation->Initialize();
    extraGiftExplosionObject->SetActive(false);
    skeletonAnimation->Initialize();
    skeletonAnimation->PlayOnce(0, kAnimation, [this] { PlayExplosion(); });
    // Placed at the start of the path and at zero size before it is activated, so it cannot appear
    // where the last flight ended. By default that is (-3.4, 1), or (3.4, 1) when mirrored.
    const engine::Vec2 at = FlightAt(0);
    extraGiftObject->transform().SetPosition({at.x, at.y, 0});
    extraGiftObject->transform().SetLocalScale({0, 0, 1});
    extraGiftObject->SetActive(true);
}

void ExtraGiftManager::PlayExplosion() {
    // The burst takes the gift's place where its flight ended; the gift itself is gone.
    extraGiftExplosionObject->transform().SetPosition(extraGiftObject->transform().position());
    extraGiftExplosionObject->transform().SetLocalScale({kBurstFrom, kBurstFrom, 1});
    // Update faded the previous burst, so full opacity has to be restored.
    burstSprite_->color.a = 1;
    skeletonExplosionAnimation->Initialize();
    skeletonExplosionAnimation->PlayOnce(0, kAnimation, [this] { DisableSprite(); });
    extraGiftExplosionObject->SetActive(true);
    extraGiftObject->SetActive(false);
}

void ExtraGiftManager::DisableSprite() {
    skeletonAnimation->Initialize();
    skeletonExplosionAnimation->Initialize();
    extraGiftObject->SetActive(false);
    extraGiftExplosionObject->SetActive(false);
    NextRandomTime();
    CallNextDelay();
}

void ExtraGiftManager::GiftGiven() { ++giftsGiven_; }

bool ExtraGiftManager::shown() const { return extraGiftObject && extraGiftObject->activeSelf(); }

bool ExtraGiftManager::bursting() const { return extraGiftExplosionObject && extraGiftExplosionObject->activeSelf(); }

bool ExtraGiftManager::waiting() const { return gameObject()->scene()->routines().IsRunning(this, "DelayCheck"); }

// Mirroring flips x alone. With the defaults, p = 0.5 gives x = 0 and a base height of 1.8; the
// sway is at zero, and 4.5 s is 3.75 bobs, whose sine is -1, so y = 1.8 - 0.25 = 1.55.
engine::Vec2 ExtraGiftManager::FlightAt(float p) const {
    const float side = mirrored_ ? -1.0f : 1.0f;
    // Across the field on a slow wave, bobbing on its balloon.
    const float x = side * (wanderFrom.x + (wanderTo.x - wanderFrom.x) * p);
    const float t = p * animationSeconds;
    const float y = wanderFrom.y + (wanderTo.y - wanderFrom.y) * p + swayWidth * std::sin(p * kTwoPi) +
                    bobHeight * std::sin(t / bobSeconds * kTwoPi);
    return {x, y};
}

void ExtraGiftManager::Update() {
    engine::Scene& scene = *gameObject()->scene();
    // Developer key: a gift at once, when one may be shown; its own end re-arms the delay.
    if (scene.input().GetKeyDown(engine::Key::Down) && CanGiveGift()) {
        // Without this the waiting delay could end during the new flight and start it over.
        scene.routines().Stop(this, "DelayCheck");
        EnableSprite();
    }
    if (extraGiftObject && extraGiftObject->activeSelf()) {
        const float p = skeletonAnimation->progress();
        const engine::Vec2 at = FlightAt(p);
        engine::Transform& t = extraGiftObject->transform();
        t.SetPosition({at.x, at.y, 0});
        const float t0 = p * animationSeconds;
        const float pop = std::min(t0 / kPopInSeconds, 1.0f);
        t.SetLocalScale({pop, pop, 1});
        // Half the bob's rate: one full rocking takes two bobs, 2.4 s by default.
        t.SetLocalRotationZ(6 * std::sin(t0 / bobSeconds * kTwoPi * 0.5f));
    }
    if (extraGiftExplosionObject && extraGiftExplosionObject->activeSelf()) {
        const float p = skeletonExplosionAnimation->progress();
        // Halfway through, the scale is 0.6 + 1.1 * 0.5 = 1.15 and the opacity 0.5.
        const float s = kBurstFrom + (kBurstTo - kBurstFrom) * p;
        extraGiftExplosionObject->transform().SetLocalScale({s, s, 1});
        burstSprite_->color.a = 1 - p;
    }
}
