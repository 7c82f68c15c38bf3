#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CatmullRom.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

using engine::Ease;
using engine::LoopType;
using engine::PathOptions;
using engine::Transform;
using engine::Tween;
using engine::TweenManager;
using engine::Vec3;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A loop round the depot with very uneven gaps between its points: moving evenly by spline
// parameter would be three times faster on the long stretches than on the short ones.
const std::vector<Vec3> kLoop = {{0, 0, 0}, {2, -0.5f, 0}, {9, 0, 0}, {12, 5, 0}, {8, 10, 0},
                                 {1, 8, 0}};

PathOptions Closed() {
    PathOptions o;
    o.closed = true;
    o.resolution = 16;
    return o;
}

float AngleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

TEST(TweenPath, ClosedLoopIsBackOnItsFirstPointAtEveryLoopEnd) {
    TweenManager m;
    Transform tr{nullptr};
    Tween& t = m.Path(tr, kLoop, 2.0f, Closed()).SetEase(Ease::Linear).SetLoops(-1);
    const float step = 1.0f / 64.0f;  // lands exactly on each loop end
    for (int loop = 1; loop <= 4; ++loop) {
        for (int i = 0; i < 128; ++i) m.Advance(step);
        SCOPED_TRACE(loop);
        EXPECT_NEAR(tr.position().x, 0, 1e-4f);
        EXPECT_NEAR(tr.position().y, 0, 1e-4f);
        EXPECT_EQ(t.CompletedLoops(), loop);
    }
    // Halfway through a loop it is somewhere else entirely.
    for (int i = 0; i < 64; ++i) m.Advance(step);
    EXPECT_GT(tr.position().Length(), 3.0f);
}

TEST(TweenPath, MovesAtConstantSpeedAlongTheArc) {
    TweenManager m;
    Transform tr{nullptr};
    Tween& t = m.Path(tr, kLoop, 3.0f, Closed()).SetEase(Ease::Linear);
    float length = t.PathLength();
    ASSERT_GT(length, 30.0f);
    float expected = length / 3.0f * kStep;
    Vec3 prev = kLoop[0];
    float total = 0;
    for (int i = 0; i < 180; ++i) {
        m.Advance(kStep);
        float d = engine::Distance(prev, tr.position());
        // Chords of a curve are a touch shorter than the arc; 3% covers that and the table.
        EXPECT_NEAR(d, expected, expected * 0.03f) << "step " << i;
        total += d;
        prev = tr.position();
    }
    EXPECT_NEAR(total, length, length * 0.01f);
    EXPECT_EQ(tr.position(), kLoop[0]);
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(TweenPath, StraightOpenPathHasItsLengthAndEndsOnTheLastPoint) {
    TweenManager m;
    Transform tr{nullptr};
    std::vector<Vec3> line = {{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {0, 20, 0}};
    PathOptions o;
    o.orientToPath = true;
    Tween& t = m.Path(tr, line, 1.0f, o).SetEase(Ease::Linear);
    // Uneven spacing still gives the straight length (the curve overshoots nowhere sideways).
    EXPECT_NEAR(t.PathLength(), 20.0f, 0.05f);
    for (int i = 0; i < 61; ++i) {
        m.Advance(kStep);
        EXPECT_NEAR(tr.position().x, 0, 1e-4f);
        EXPECT_NEAR(AngleDiff(tr.rotationZ(), 90), 0, 0.5f) << "step " << i;
    }
    EXPECT_EQ(tr.position(), (Vec3{0, 20, 0}));
}

TEST(TweenPath, OrientsAlongTheTangentAndTurnsRoundOnTheWayBack) {
    TweenManager m;
    Transform tr{nullptr};
    std::vector<Vec3> line = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    PathOptions o;
    o.orientToPath = true;
    m.Path(tr, line, 1.0f, o).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    for (int i = 0; i < 30; ++i) m.Advance(kStep);
    EXPECT_NEAR(AngleDiff(tr.rotationZ(), 0), 0, 0.5f);
    for (int i = 0; i < 60; ++i) m.Advance(kStep);
    EXPECT_NEAR(AngleDiff(tr.rotationZ(), 180), 0, 0.5f);
    EXPECT_NEAR(tr.position().x, 10, 1e-2f);
    for (int i = 0; i < 31; ++i) m.Advance(kStep);
    EXPECT_EQ(tr.position(), (Vec3{0, 0, 0}));
}

TEST(TweenPath, FacesThePointLookAheadFurtherOnAcrossTheLoopEnd) {
    // A twin on the same loop runs a tenth of a loop ahead: the truck must face it all the way
    // round, also near the end of each loop where that point is already on the next lap.
    std::vector<Vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    PathOptions o = Closed();
    o.orientToPath = true;
    o.lookAhead = 0.1f;
    TweenManager m, ahead;
    Transform tr{nullptr}, twin{nullptr};
    m.Path(tr, square, 4.0f, o).SetEase(Ease::Linear).SetLoops(-1);
    ahead.Path(twin, square, 4.0f, Closed()).SetEase(Ease::Linear).SetLoops(-1);
    ahead.Advance(0.4f);
    for (int frame = 0; frame < 600; ++frame) {
        m.Advance(kStep);
        ahead.Advance(kStep);
        Vec3 d = twin.position() - tr.position();
        float want = std::atan2(d.y, d.x) * 57.2957795f;
        ASSERT_NEAR(AngleDiff(tr.rotationZ(), want), 0, 0.5f) << "frame " << frame;
    }
}

TEST(TweenPath, LocalPathWritesLocalPositionAndRotation) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetLocalRotationZ(33);
    std::vector<Vec3> line = {{1, 1, 0}, {1, 5, 0}};
    PathOptions o;
    o.local = true;
    o.orientToPath = true;
    m.Path(tr, line, 0.5f, o);
    for (int i = 0; i < 31; ++i) m.Advance(kStep);
    EXPECT_EQ(tr.localPosition(), (Vec3{1, 5, 0}));
    EXPECT_NEAR(AngleDiff(tr.localRotationZ(), 90), 0, 0.5f);
}

TEST(TweenPath, RelativePathStartsWhereTheTransformIs) {
    TweenManager m;
    Transform tr{nullptr};
    tr.SetPosition({100, 50, 0});
    Tween& t = m.Path(tr, {{0, 0, 0}, {3, 4, 0}}, 1.0f, {}).SetRelative();
    m.Advance(kStep);
    EXPECT_NEAR(engine::Distance(tr.position(), {100, 50, 0}), 0, 0.2f);
    EXPECT_NEAR(t.PathLength(), 5.0f, 1e-3f);
    t.Complete();
    EXPECT_EQ(tr.position(), (Vec3{103, 54, 0}));
}

TEST(TweenPath, EndlessLoopKeepsTimeOverHours) {
    // Three hours of frames round a loop that does not divide the frame time evenly.
    TweenManager m;
    Transform tr{nullptr};
    const float duration = 7.3f;
    Tween& t = m.Path(tr, kLoop, duration, Closed()).SetEase(Ease::Linear).SetLoops(-1);
    const int frames = 3 * 3600 * 60;
    for (int i = 0; i < frames; ++i) m.Advance(kStep);
    double played = static_cast<double>(kStep) * frames;
    double phase = std::fmod(played, static_cast<double>(duration));
    EXPECT_NEAR(t.Elapsed(), phase, 1e-3);
    EXPECT_EQ(t.CompletedLoops(), static_cast<int>(played / duration));

    // A fresh tween jumped straight to that phase sits at the same spot.
    Transform fresh{nullptr};
    TweenManager m2;
    m2.Path(fresh, kLoop, duration, Closed()).SetEase(Ease::Linear);
    m2.Advance(static_cast<float>(phase));
    EXPECT_NEAR(engine::Distance(tr.position(), fresh.position()), 0, 1e-2f);
    EXPECT_EQ(m.ActiveCount(), 1);
}

TEST(TweenPath, AHeadingReadLateIsTheOneOfTheLastStepAndSurvivesTheTweensEnd) {
    // Two trucks on the same loop: one has its rotation read every step, the other only now and
    // then. Both face exactly the same way whenever they are read, also once their tweens ended.
    PathOptions o = Closed();
    o.orientToPath = true;
    TweenManager m;
    Transform watched{nullptr}, idle{nullptr};
    m.Path(watched, kLoop, 3.0f, o).SetEase(Ease::Linear).SetLoops(-1);
    Tween& last = m.Path(idle, kLoop, 3.0f, o).SetEase(Ease::Linear).SetLoops(-1);
    for (int i = 1; i <= 400; ++i) {
        m.Advance(kStep);
        const float every = watched.rotationZ();
        if (i % 97 == 0) {
            ASSERT_EQ(idle.rotationZ(), every) << "step " << i;
        }
    }
    m.Advance(kStep);
    const float atTheEnd = watched.rotationZ();
    last.Kill();
    Transform spare{nullptr};
    m.Advance(kStep);
    m.Path(spare, {{0, 0, 0}, {5, 5, 0}}, 1.0f, o);  // may take the ended tween's slot
    m.Advance(kStep);
    EXPECT_EQ(idle.rotationZ(), atTheEnd);
    EXPECT_NEAR(idle.rotationCosSin().x, std::cos(atTheEnd * 0.017453292519943295f), 1e-5f);
}

TEST(TweenPath, AHeadingReadLateOnAnOpenPathIsTheOneOfEveryStepToItsEnd) {
    // The entry road: open, its last stretch facing on past the end. However seldom the late
    // reader asks, it faces exactly as the one asked every step.
    const std::vector<Vec3> road = {{-8, -3, 0}, {-6, -3.2f, 0}, {-2, -1, 0}, {0, 2, 0}, {1, 7, 0}};
    PathOptions o;
    o.orientToPath = true;
    for (int every : {2, 13, 41}) {
        SCOPED_TRACE(every);
        TweenManager m;
        Transform watched{nullptr}, late{nullptr};
        m.Path(watched, road, 2.0f, o).SetEase(Ease::Linear);
        m.Path(late, road, 2.0f, o).SetEase(Ease::Linear);
        for (int i = 1; i <= 121; ++i) {
            m.Advance(kStep);
            const float each = watched.rotationZ();
            if (i % every == 0 || i == 119) {
                ASSERT_EQ(late.rotationZ(), each) << "step " << i;
            }
        }
    }
}
