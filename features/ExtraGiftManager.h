// ExtraGiftManager is the wandering gift: now and then, while the player is on the game screen and
// has reached the machine that opens the catalogue's offers, a gift floats across the play field
// for the length of one animation. Tapped (the grid hears the tap), its dialog offers its content;
// missed, it bursts and goes. Either way the next one is looked for one drawn delay later.
//
//   gift.StartGift();        // scene start: the first delay
//   gift.EnableSprite();     // when a delay ends: shows a gift if allowed, else waits again
//   gift.DisableSprite();    // tapped or burst: hidden, the next delay drawn and started
#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routines.h"
#include "features/FeatureEvents.h"

namespace content {
class Node;
}  // namespace content
namespace engine {
class GameObject;
class Scene;
class SpriteRenderer;
struct SkeletonAnimation;
}  // namespace engine
class Game_Manager;

class ExtraGiftManager : public engine::ComponentOf<ExtraGiftManager> {
public:
    Game_Manager* game_Manager = nullptr;
    // Whether the game screen is the one open (the interface says, set by the scene).
    std::function<bool()> onMainScreen;

    // The gift the player taps (tag "ExtraGift", a collider the grid's tap test hits) and the
    // burst shown when it was missed, each with its animation (built by BuildObjects).
    engine::GameObject* extraGiftObject = nullptr;
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    engine::GameObject* extraGiftExplosionObject = nullptr;
    engine::SkeletonAnimation* skeletonExplosionAnimation = nullptr;

    // Tuning (tuning.json, "ExtraGiftManager"): the ranges of the first delay and of the delay
    // between gifts, and how many gifts a run of the game gives.
    float minFirstTimeOpen = 30, maxFirstTimeOpen = 30;
    float minTimeBetweenGifts = 90, maxTimeBetweenGifts = 90;
    int giftsAmount = 1;
    // The gift's flight: the animation's length, the burst's, where it crosses the field (it
    // enters at one side, mirrored at random), how far it sways and bobs.
    float animationSeconds = 9, burstSeconds = 0.6f;
    engine::Vec2 wanderFrom{-3.4f, 1.0f}, wanderTo{3.4f, 2.6f};
    float swayWidth = 0.5f, bobHeight = 0.25f, bobSeconds = 1.2f;
    engine::Vec2 giftSize{1.2f, 1.8f};

    ExtraGift giftType = ExtraGift::EarningsBoost;
    // Its own draws (delays, contents, sides), seeded by the scene: a gift coming or not never
    // shifts the draws of the rest of the game.
    engine::Random random;

    // Throws ContentError naming the file and the field, and changes nothing then.
    void Load(const content::Node& tuning);
    // The gift and its burst, hidden.
    void BuildObjects(engine::Scene& scene);
    // Scene start: the timings shortened when the offer's debug switch is on, the first delay.
    void StartGift();

    void NextRandomTime();
    void CallNextDelay();
    bool CanGiveGift() const;
    void EnableSprite();
    void PlayExplosion();
    void DisableSprite();
    void GiftGiven();

    float timeBetweenGifts() const { return timeBetweenGifts_; }
    int giftsGiven() const { return giftsGiven_; }
    bool shown() const;
    bool bursting() const;
    bool waiting() const;

    // The down-arrow developer key shows a gift at once (when one may be shown); the gift's
    // flight follows its animation.
    void Update() override;

private:
    engine::Routine DelayCheck(float time);
    // Where the gift is at a point of its animation (0 to 1), in world units.
    engine::Vec2 FlightAt(float progress) const;

    float timeBetweenGifts_ = 90;
    int giftsGiven_ = 0;
    bool mirrored_ = false;
    engine::SpriteRenderer* giftSprite_ = nullptr;
    engine::SpriteRenderer* burstSprite_ = nullptr;
};
