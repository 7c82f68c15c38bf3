/*
 * Steps a tween manager by hand and checks the values it writes, the callbacks it runs and the
 * handles it gives out. Each test owns its manager, creates tweens through it, chains settings
 * onto the returned reference and then calls Advance, so time passes just when the test says so.
 * Values halfway are compared with a tolerance because many float steps add up, while final values
 * are mostly compared exactly, since a finished tween writes its end value. Several tests kill,
 * complete or start tweens from inside callbacks, while Advance is still running.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Transform.h"
#include "engine/Tween.h"

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Tween;
using engine::TweenHandle;
using engine::TweenManager;
using engine::Vec3;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The time is rounded to whole steps: 0.35 s becomes 21 steps of 1/60 s. The summed float time may
// miss a boundary by a hair, so some callers add kStep to be sure of crossing it.
void Play(TweenManager& m, float seconds, float step = kStep) {
    int steps = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < steps; ++i) m.Advance(step);
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Tween, MoveEndsExactlyOnTargetAndCompletesOnce) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetPosition({1, 2, 0});
    int completed = 0;
    Tween& t = m.Move(tr, {7.3f, -4.1f, 0.5f}, 0.7f).OnComplete([&] { ++completed; });
    // The handle is what can be asked about the tween after it ends: Get then returns null,
    // whereas the reference t is no longer used below.
    TweenHandle h = t.Handle();
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);
    EXPECT_FLOAT_EQ(t.Duration(), 0.7f);

    Play(m, 0.35f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(t.Elapsed(), 0.35f, 1e-4f);
    // OutQuad is three quarters of the way at half time.
    ExpectNear(tr.position(), Vec3{1, 2, 0} + (Vec3{7.3f, -4.1f, 0.5f} - Vec3{1, 2, 0}) * 0.75f, 1e-3f);

    // 30 more steps make 51, past the 42 that 0.7 s takes, so the value must stop at the target
    // and not overshoot.
    Play(m, 0.5f);
    EXPECT_EQ(tr.position(), (Vec3{7.3f, -4.1f, 0.5f}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(m.Get(h), nullptr);
    Play(m, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetLocalScale({1, 1, 1});
    m.Scale(tr, {3, 3, 3}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Play(m, 0.25f);
    EXPECT_EQ(tr.localScale(), (Vec3{1, 1, 1}));  // untouched during the delay
    tr.SetLocalScale({2, 2, 2});                 // moved by someone else meanwhile
    // The delay takes the first 0.25 s and the tween runs for 0.5 s, half its length. From the
    // start value 2 that gives 2.5; a start read at creation would have given 2.
    Play(m, 0.25f + 0.5f);
    ExpectNear(tr.localScale(), {2.5f, 2.5f, 2.5f}, 1e-3f);
    Play(m, 0.5f);
    EXPECT_EQ(tr.localScale(), (Vec3{3, 3, 3}));
}

TEST(Tween, YoyoComesBackToStartAfterTwoLoops) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetLocalPosition({0, 0, 0});
    int completed = 0;
    m.MoveLocal(tr, {10, 0, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completed; });
    // One second is the first loop, out to 10. A quarter of the second loop then leads back to
    // 7.5, and completion waits for the end of both loops.
    Play(m, 1.0f);
    EXPECT_NEAR(tr.localPosition().x, 10, 1e-3f);
    Play(m, 0.25f);
    EXPECT_NEAR(tr.localPosition().x, 7.5f, 1e-3f);  // on the way back
    Play(m, 0.75f + kStep);
    EXPECT_EQ(tr.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(Tween, RestartLoopsCarryTheOvershoot) {
    TweenManager m;
    float v = 0;
    int completed = 0;
    // Three loops of one second over the range 0 to 1, so v equals the fraction of the current
    // loop that has passed.
    Tween& t = m.Fade(&v, v, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnComplete(
        [&] { ++completed; });
    for (int i = 0; i < 4; ++i) m.Advance(0.3f);  // 1.2 s: 0.2 into the second loop
    EXPECT_NEAR(v, 0.2f, 1e-5f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // A single advance runs from 1.2 to 2.85 and crosses the loop border at 2. The 0.85 left over
    // goes into the third loop and is not dropped.
    m.Advance(1.65f);  // 2.85 s
    EXPECT_NEAR(v, 0.85f, 1e-5f);
    m.Advance(5.0f);  // far past the last loop: ends on the end value
    // The end of the last loop must not wrap round to 0, as the borders between loops do.
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, TimeScaleChangedMidRunSlowsTheRestOfIt) {
    TweenManager m;
    float v = 0;
    int completed = 0;
    Tween& t = m.Fade(&v, v, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Play(m, 0.5f);
    EXPECT_NEAR(v, 5.0f, 1e-3f);
    // The time already played keeps its value and just the rest runs at half speed: 0.5 + 0.5 *
    // 0.5 = 0.75 of the tween, so v is 7.5. Scaling the whole elapsed time would make v jump back.
    t.SetTimeScale(0.5f);
    Play(m, 0.5f);
    EXPECT_NEAR(v, 7.5f, 1e-3f);
    EXPECT_NEAR(t.Elapsed(), 0.75f, 1e-4f);
    // 0.4 s at half speed adds 0.2, which gives 0.95 of the way. The last 0.05 needs another 0.1
    // s.
    Play(m, 0.4f);
    EXPECT_NEAR(v, 9.5f, 1e-3f);
    EXPECT_EQ(completed, 0);
    Play(m, 0.1f + kStep);
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, KillTargetStopsOrCompletesOnlyThatTarget) {
    TweenManager m;
    Transform a{nullptr}, b{nullptr};
    int aDone = 0, bDone = 0;
    m.Move(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    m.Rotate(a, 90, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    m.Move(b, {0, 10, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    Play(m, 0.5f);

    // The target's address selects the tweens, so the move and the rotation of a both go while b
    // keeps its own. Without the second argument the values stay where they are and no completion
    // callback runs.
    m.KillTarget(&a);
    EXPECT_EQ(m.ActiveCount(), 1);
    EXPECT_NEAR(a.position().x, 5, 1e-3f);  // left where it was
    EXPECT_NEAR(a.localRotationZ(), 45, 1e-2f);
    EXPECT_EQ(aDone, 0);
    Play(m, 0.25f);
    EXPECT_NEAR(a.position().x, 5, 1e-3f);

    // With true the tween jumps to its end value and its completion callback runs before it goes.
    m.KillTarget(&b, true);
    EXPECT_EQ(b.position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(m.ActiveCount(), 0);
    // Nothing is left on b, so a second call finds no tween to complete and the callback does not
    // run again.
    m.KillTarget(&b, true);
    EXPECT_EQ(bDone, 1);
}

TEST(Tween, CompletingATweenStillInItsDelayReadsItsStartFirst) {
    TweenManager m;
    double gold = 100;
    int completed = 0;
    // Complete comes before any Advance, while the two-second delay has not begun to run. The
    // relative end needs a start value, so 100 has to be read at that moment: 100 + 50 = 150.
    m.Double(&gold, [&] { return gold; }, [&](double g) { gold = g; }, 50.0, 1.0f)
        .SetRelative()
        .SetDelay(2.0f)
        .OnComplete([&] { ++completed; })
        .Complete();
    EXPECT_EQ(gold, 150.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(Tween, CallbackMayKillItsOwnTweenAndStartAnotherOnTheSameTarget) {
    TweenManager m;
    Transform tr{nullptr};
    int firstDone = 0, secondDone = 0, updates = 0;
    TweenHandle first, second;
    first = m.MoveLocal(tr, {5, 0, 0}, 1.0f)
                .SetEase(Ease::Linear)
                .OnComplete([&] { ++firstDone; })
                .OnUpdate([&] {
                    // The move covers 5 units in one second, so x reaches 2 after about 0.4 s;
                    // earlier updates leave the tween alone.
                    if (tr.localPosition().x < 2) return;
                    // Halfway there the truck is sent elsewhere: drop this move, start a new one.
                    m.KillTarget(&tr);
                    // The new tween is created while the old one's update callback is still
                    // running. The manager must cope with both its own list changing and the end
                    // of the tween it is working on.
                    second = m.MoveLocal(tr, {0, 3, 0}, 0.5f)
                                 .SetEase(Ease::Linear)
                                 .OnComplete([&] { ++secondDone; })
                                 .Handle();
                    ++updates;
                })
                .Handle();
    Play(m, 0.5f);
    // The killed tween gets no further updates, although about 0.1 s of the play time was left.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(m.Get(first), nullptr);
    ASSERT_NE(m.Get(second), nullptr);
    EXPECT_EQ(m.ActiveCount(), 1);
    Play(m, 1.0f);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(tr.localPosition().y, 3.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(Tween, CompletionChainsThroughTheSameSlotSafely) {
    // Each completion kills everything on the target and starts the next leg; the pool must not
    // grow and old handles must never reach the new tweens.
    TweenManager m;
    // Room is reserved before the capacity is read, so any growth during the chain shows as a
    // difference at the end.
    m.Reserve(4);
    int capacity = m.Capacity();
    Transform tr{nullptr};
    int legs = 0;
    TweenHandle last;
    // The function hands itself to the next tween, which is why it is a named std::function that
    // refers to itself. It must outlive the play below.
    std::function<void()> next = [&] {
        ++legs;
        m.KillTarget(&tr);
        if (legs < 50) {
            // The old handle is kept before last is overwritten, to show that it does not find the
            // leg just started, even if that leg has taken over its place in the pool.
            TweenHandle before = last;
            last = m.MoveLocalX(tr, static_cast<float>(legs), 0.1f).OnComplete(next).Handle();
            EXPECT_EQ(m.Get(before), nullptr);
        }
    };
    last = m.MoveLocalX(tr, 0, 0.1f).OnComplete(next).Handle();
    // Fifty legs of 0.1 s take six or seven steps each, under 6 s in all, so 10 s is ample. The
    // fiftieth completion starts nothing, which leaves x at 49, the target of the leg begun when
    // legs was 49.
    Play(m, 10.0f);
    EXPECT_EQ(legs, 50);
    EXPECT_EQ(tr.localPosition().x, 49.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(m.Capacity(), capacity);
}

TEST(Tween, KillingAnotherTweenOfTheTargetFromACallback) {
    TweenManager m;
    float alpha = 1, fill = 0;
    Transform tr{nullptr};
    // The fade finishes first and kills the rest of the widget's tweens, which were created after.
    m.Fade(&tr, alpha, 0, 0.2f).OnComplete([&] { m.KillTarget(&tr); });
    // The target only groups the tweens; the value written is the separate float. That is how a
    // kill on tr also reaches the fade and the fill.
    m.Fill(&tr, fill, 1, 1.0f);
    m.Scale(tr, {2, 2, 2}, 1.0f);
    Play(m, 0.5f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 1.0f);
    // The fill and the scale had 0.8 s still to run, so an empty manager after 0.5 s means that
    // the callback ended them.
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(Tween, RelativeMoveOffsetsFromTheStart) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetPosition({1, 2, 0});
    // The offset is added to the position read when the delay ends. The move to {10, 10, 0} during
    // the delay therefore counts, giving {13, 9, 0}, not {4, 1, 0}.
    m.Move(tr, {3, -1, 0}, 0.5f).SetRelative().SetDelay(0.2f);
    Play(m, 0.1f);
    tr.SetPosition({10, 10, 0});
    Play(m, 1.0f);
    EXPECT_EQ(tr.position(), (Vec3{13, 9, 0}));
}

TEST(Tween, OneAxisMovesLeaveTheOtherAxesAlone) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetPosition({0, 0, 5});
    // Both tweens run on one position at the same time. If either wrote back a whole vector
    // remembered from its start, it would undo the other's axis.
    m.MoveX(tr, 4, 1.0f).SetEase(Ease::Linear);
    m.MoveY(tr, -2, 0.5f).SetEase(Ease::Linear);
    Play(m, 0.5f);
    ExpectNear(tr.position(), {2, -2, 5}, 1e-3f);
    Play(m, 0.5f + kStep);
    EXPECT_EQ(tr.position(), (Vec3{4, -2, 5}));
}

TEST(Tween, FloatAndDoubleTweensReachTheirEnds) {
    TweenManager m;
    float f = 0;
    double gold = 0;
    m.Float(&f, [&] { return f; }, [&](float x) { f = x; }, -3.5f, 0.4f).SetEase(Ease::InOutSine);
    // A float cannot hold 1.25e15 exactly, so the exact check at the end passes just when the
    // value stays a double all the way.
    m.Double(&gold, [&] { return gold; }, [&](double g) { gold = g; }, 1.25e15, 0.4f);
    Play(m, 0.2f);
    EXPECT_NEAR(f, -1.75f, 1e-3f);
    EXPECT_GT(gold, 0.5e15);
    Play(m, 0.3f);
    EXPECT_EQ(f, -3.5f);
    EXPECT_EQ(gold, 1.25e15);
}

TEST(Tween, HandleOutlivesItsTween) {
    TweenManager m;
    float v = 0;
    TweenHandle h = m.Fade(&v, v, 1, 1.0f).Handle();
    ASSERT_NE(m.Get(h), nullptr);
    m.Get(h)->Kill();
    EXPECT_EQ(m.Get(h), nullptr);
    // The slot goes to the next tween; the old handle must not find it.
    m.Advance(kStep);
    TweenHandle h2 = m.Fade(&v, v, 1, 1.0f).Handle();
    // The slot is the same but the old handle finds nothing, so the index alone does not identify
    // a tween; the handle must also tell one use of the slot from the next.
    EXPECT_EQ(h2.index, h.index);
    EXPECT_EQ(m.Get(h), nullptr);
    EXPECT_NE(m.Get(h2), nullptr);
    EXPECT_EQ(m.Get(TweenHandle{}), nullptr);
}

TEST(Tween, ShakeScaleMovesAndEndsOnTheStartScale) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetLocalScale({1.5f, 1.5f, 1});
    m.ShakeScale(tr, 0.6f, {0.3f, 0.3f, 0}, 10, 90);
    // Keeps the largest offset seen. Without it, a shake that did nothing would pass the limits in
    // the loop.
    float most = 0;
    int steps = 0;
    // The step limit keeps a shake that does not end from hanging the test.
    while (m.ActiveCount() > 0 && steps < 1000) {
        m.Advance(kStep);
        ++steps;
        Vec3 d = tr.localScale() - Vec3{1.5f, 1.5f, 1};
        most = std::max(most, std::max(std::fabs(d.x), std::fabs(d.y)));
        // The offset stays within the 0.3 strength on x and y, and z, with strength 0, must not
        // move at all.
        EXPECT_LE(std::fabs(d.x), 0.3f + 1e-4f);
        EXPECT_EQ(d.z, 0.0f);
    }
    EXPECT_GT(most, 0.1f);
    EXPECT_EQ(tr.localScale(), (Vec3{1.5f, 1.5f, 1}));
}

TEST(Tween, ShakeReplaysWithTheSameSeed) {
    auto record = [](uint64_t seed) {
        TweenManager m;
        // The random numbers belong to the manager, so a fresh one with a given seed repeats the
        // run. Seeding comes before the shake is created, so numbers drawn at creation are covered
        // too.
        m.Rng().Seed(seed);
        Transform tr{nullptr};
        m.ShakeScale(tr, 0.5f, {0.2f, 0.2f, 0.2f});
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            m.Advance(kStep);
            xs.push_back(tr.localScale().x);
        }
        return xs;
    };
    EXPECT_EQ(record(5), record(5));
    EXPECT_NE(record(5), record(6));
}

TEST(Tween, CallbacksThatEndTheirOwnTweenAgainAreHarmless) {
    TweenManager m;
    float v = 0;
    int completed = 0, updates = 0;
    Tween* self = nullptr;
    Tween& t = m.Fade(&v, v, 1, 0.1f);
    self = &t;
    t.OnUpdate([&] {
         ++updates;
         // v equals 1 exactly when the end value is written, so this asks for completion while the
         // tween is already completing.
         if (v == 1.0f) self->Complete();  // on the final update
     }).OnComplete([&] {
        ++completed;
        // Both calls ask to complete the tween again from inside its completion callback.
        // completed must stay at 1, and the callback must not call itself without end.
        self->Kill(true);
        m.KillTarget(&v, true);
    });
    Play(m, 0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_GT(updates, 1);
}

TEST(Tween, WorldAndLocalMovesOnAChild) {
    TweenManager m;
    Transform parent{nullptr}, child{nullptr};
    parent.SetPosition({10, 0, 0});
    child.SetParent(&parent);
    m.Move(child, {12, 3, 0}, 0.5f);
    Play(m, 0.5f + kStep);
    EXPECT_NEAR(child.position().x, 12, 1e-4f);
    // The world target 12 under a parent at 10 is local 2: Move works in world space and
    // MoveLocalY in the parent's space.
    EXPECT_NEAR(child.localPosition().x, 2, 1e-4f);
    m.MoveLocalY(child, -1, 0.5f);
    Play(m, 0.5f + kStep);
    EXPECT_EQ(child.localPosition().y, -1.0f);
    EXPECT_NEAR(child.localPosition().x, 2, 1e-4f);  // the other axis is left alone
    EXPECT_NEAR(child.position().y, -1, 1e-4f);
    // The link to the parent is cut while both transforms still exist.
    child.SetParent(nullptr);
}

TEST(Tween, OneAxisWorldMoveUnderATurnedScaledParentKeepsTheOtherWorldAxes) {
    // The parent turns a quarter and doubles while the child rises in the world: the child's
    // world x and z stay where they were, whatever its local values become.
    TweenManager m;
    Transform parent{nullptr}, child{nullptr};
    parent.SetPosition({5, 1, 2});
    parent.SetLocalRotationZ(30);
    parent.SetLocalScale({2, 2, 2});
    child.SetParent(&parent);
    child.SetPosition({3, 4, 6});
    // With the parent turned by 30 degrees and doubled, each 0.2 of world rise changes local x by
    // 0.05 and local y by about 0.087 in size. Writing just local y would push the child sideways
    // in the world.
    m.MoveY(child, 10, 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        m.Advance(kStep);
        EXPECT_NEAR(child.position().x, 3, 1e-4f) << "step " << i;
        EXPECT_NEAR(child.position().z, 6, 1e-4f) << "step " << i;
        // The check follows the advance, so step i has i + 1 steps behind it: 4.2 after the first
        // and 10 after the thirtieth.
        EXPECT_NEAR(child.position().y, 4 + 6 * static_cast<float>(i + 1) / 30, 1e-3f) << "step " << i;
    }
    m.Advance(kStep);
    EXPECT_NEAR(child.position().y, 10, 1e-4f);
    child.SetParent(nullptr);
}
