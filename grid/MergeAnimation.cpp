/*
 * Runs the reveal of a new machine on a small stage and switches on the feature that comes with
 * it. Build has to come first, because Animation1 uses its stage objects and the rest pose it
 * saved. Animation1 queues the whole sequence at once through delays; its last tween calls
 * UnlockData and publishes RevealShown. CloseAnimation then pays out the experience held in exp
 * since the start. The unlock methods share unlockData, indexed by machine number minus 3, and
 * unlockedEverything, which ends further unlocks.
 */
#include "grid/MergeAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Routines.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "grid/GridEvents.h"
#include "services/Particles_Manager.h"

// Null entries are skipped. With withGlow false the glow is left as it is, not hidden.
void UnlockMergeData::Unlock(bool withGlow) {
    for (auto* o : unlockGOs)
        if (o) o->SetActive(true);
    for (auto* o : unlockUIGOs)
        if (o) o->SetActive(true);
    if (withGlow && glowGO) glowGO->SetActive(true);
}

void UnlockMergeData::Lock() {
    for (auto* o : unlockGOs)
        if (o) o->SetActive(false);
    LockUI();
}

// Hides the announcement alone, so the feature's own objects stay usable when a later machine
// takes over the announcing.
void UnlockMergeData::LockUI() {
    for (auto* o : unlockUIGOs)
        if (o) o->SetActive(false);
}

// The clone starts empty: stage pointers, rest pose and unlock records are not copied, so it needs
// its own Build and LoadUnlocks.
std::unique_ptr<engine::Component> MergeAnimation::Clone() const { return std::make_unique<MergeAnimation>(); }

void MergeAnimation::Build(engine::GameObject* stageParent, engine::Vec3 centre) {
    engine::Scene& scene = *gameObject()->scene();
    engine::GameObject* parent = stageParent ? stageParent : gameObject();
    auto at = [centre](float dx) { return engine::Vec3{centre.x + dx, centre.y, 0}; };
    // Returns the transform and hands the renderer back through sr, because Animation1 needs both:
    // one to move, the other to swap the sprite. Each object stays inactive until a reveal.
    auto stage = [&](const char* name, engine::Vec3 pos, engine::SpriteRenderer*& sr) {
        engine::GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetPosition(pos);
        sr = &o->AddComponent<engine::SpriteRenderer>();
        sr->width = sr->height = 3.2f;
        sr->sortingOrder = 40;
        o->SetActive(false);
        return &o->transform();
    };
    drill1 = stage("Drill1", at(-0.9f), sr1);
    drill2 = stage("Drill2", at(0.9f), sr2);
    drill3 = stage("Drill3", at(0), sr3);
    sr3->width = sr3->height = 4.0f;
    lightningAnimation = scene.CreateObject("Lightning", parent);
    lightningAnimation->transform().SetPosition(at(0));
    auto& bolt = lightningAnimation->AddComponent<engine::SpriteRenderer>();
    bolt.sprite = "lightning";
    bolt.width = 3.0f;
    bolt.height = 4.0f;
    bolt.sortingOrder = 41;
    auto& flash = lightningAnimation->AddComponent<engine::SkeletonAnimation>();
    flash.animations["animation"] = 0.5f;
    flash.sprite = "lightning";
    lightningAnimation->SetActive(false);
    // Saved once everything is placed; Animation1 returns the machines to these values before each
    // run.
    drill1Pos = drill1->position();
    drill1Scale = drill1->localScale();
    drill2Pos = drill2->position();
    drill2Scale = drill2->localScale();
    drill3Pos = drill3->position();
    drill3Scale = drill3->localScale();
}

// Locks the records above the highest machine and leaves the others untouched: with 5, machines 6,
// 7 and 8 are locked, which are indexes 3 to 5.
void MergeAnimation::LockEverything(int highestMachine) {
    if (highestMachine >= 8) {
        unlockedEverything = true;
        return;
    }
    for (int n = 3; n <= 8; ++n)
        if (n > highestMachine) unlockData[n - 3].Lock();
}

// Returns whether a feature was switched on. For 5 it hides the announcements of 3 and 4 (indexes
// 0 and 1), then unlocks index 2. Reaching 8 or more unlocks the last record once; the flag makes
// later calls return false.
bool MergeAnimation::UnlockData(int n, bool withGlow) {
    if (n < 3 || unlockedEverything) return false;
    if (n >= 8) {
        unlockedEverything = true;
        for (int k = 3; k <= 7; ++k) unlockData[k - 3].LockUI();
        unlockData[5].Unlock(withGlow);
        return true;
    }
    for (int k = 3; k < n; ++k) unlockData[k - 3].LockUI();
    unlockData[n - 3].Unlock(withGlow);
    return true;
}

// Machine 3 gives index 0, and 12 is capped to 8 and gives index 5.
const UnlockMergeData* MergeAnimation::RecordOf(int n) const {
    if (n < 3) return nullptr;
    return &unlockData[static_cast<size_t>(std::min(n, 8) - 3)];
}

void MergeAnimation::OpenNewDrill() {
    drill1->gameObject()->SetActive(false);
    drill2->gameObject()->SetActive(false);
    drill3->SetLocalScale({0, 0, 0});
    drill3->gameObject()->SetActive(true);
}

void MergeAnimation::Animation1(const std::string& oldSprite, const std::string& newSprite, engine::Vec3 position,
                                int experience, int newLevel) {
    engine::Scene& scene = *gameObject()->scene();
    auto& tw = scene.tweens();
    revealRunning = true;
    particlePos = position;
    exp = experience;
    scene.events().Publish(RevealStarted{});
    sr1->sprite = oldSprite;
    sr2->sprite = oldSprite;
    sr3->sprite = newSprite;
    // Tweens left from an earlier reveal would go on moving the machines after they are put back
    // at rest.
    for (auto* t : {drill1, drill2, drill3}) tw.KillTarget(t);
    // An earlier run leaves the two old machines shrunk, shifted and tilted, so position, scale
    // and rotation are all restored.
    drill1->SetPosition(drill1Pos);
    drill1->SetLocalScale(drill1Scale);
    drill1->SetRotationZ(0);
    drill2->SetPosition(drill2Pos);
    drill2->SetLocalScale(drill2Scale);
    drill2->SetRotationZ(0);
    drill3->SetPosition(drill3Pos);
    drill3->SetLocalScale(drill3Scale);
    drill3->SetRotationZ(0);
    drill1->gameObject()->SetActive(true);
    drill2->gameObject()->SetActive(true);

    using engine::Ease;
    using engine::LoopType;
    // Read after the reset, so that the outward and inward moves are both measured from the rest
    // position.
    const float x1 = drill1->localPosition().x, x2 = drill2->localPosition().x;
    tw.MoveLocalX(*drill1, x1 - 0.6f, 0.2f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
    tw.MoveLocalX(*drill2, x2 + 0.6f, 0.2f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);

    engine::GameObject* bolt = lightningAnimation;
    // The lightning flashes for as long as the first machine shakes.
    scene.routines().Invoke(this, 0.3f, [bolt] {
        bolt->SetActive(true);
        if (auto* flash = bolt->GetComponent<engine::SkeletonAnimation>()) {
            flash->Initialize();
            flash->PlayOnce(0, "animation");
        }
    }, "RevealLightning");
    // Five swings of 0.1 s after a 0.3 s delay end at 0.8 s, which is when the bolt is hidden.
    tw.Rotate(*drill1, -10, 0.1f)
        .SetDelay(0.3f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(5, LoopType::Yoyo)
        .OnComplete([bolt] { bolt->SetActive(false); });
    tw.Rotate(*drill2, 10, 0.1f).SetDelay(0.3f).SetEase(Ease::InOutQuad).SetLoops(5, LoopType::Yoyo);
    tw.MoveLocalX(*drill1, x1 + 0.5f, 0.2f).SetDelay(0.7f).SetEase(Ease::InOutQuad);
    tw.MoveLocalX(*drill2, x2 - 0.5f, 0.2f).SetDelay(0.7f).SetEase(Ease::InOutQuad);
    tw.Scale(*drill1, {0.2f, 0.2f, 0.4f}, 0.2f).SetDelay(0.8f).SetEase(Ease::InOutQuad);
    // Ends at 0.8 + 0.2 = 1.0 s, when the shrunken pair gives way to the new machine.
    tw.Scale(*drill2, {0.2f, 0.2f, 0.4f}, 0.2f).SetDelay(0.8f).SetEase(Ease::InOutQuad).OnComplete([this] {
        OpenNewDrill();
    });
    const int number = newLevel + 1;
    // Ends at 0.9 + 0.4 = 1.3 s. The unlock comes before the event, which carries its result:
    // newLevel 4 is machine 5 and reports true, newLevel 1 is machine 2 and reports false.
    tw.Scale(*drill3, {1, 1, 1}, 0.4f).SetDelay(0.9f).SetEase(Ease::OutBack).OnComplete([this, number] {
        const bool hasUnlock = UnlockData(number, true);
        gameObject()->scene()->events().Publish(RevealShown{number, hasUnlock});
    });
}

void MergeAnimation::CloseAnimation() {
    if (!revealRunning) return;  // closing twice pays once
    revealRunning = false;
    drill3->gameObject()->SetActive(false);
    if (particleManager) particleManager->PlayExpParticle({particlePos.x, particlePos.y}, exp);
    // Cleared so that this reveal's experience cannot be paid again; listeners hear RevealClosed
    // after the payout has been started.
    exp = 0;
    gameObject()->scene()->events().Publish(RevealClosed{});
}
