/*
 * Checks the easing curves as plain functions from time to progress, without any tween. One table
 * lists the curves with their value at half time, and the first two tests run over it, so a curve
 * added there is covered by both. The helpers mark the curves that may leave the range or fall
 * back on the way, and the second test relaxes its checks for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Easing.h"

using engine::Ease;
using engine::Evaluate;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float mid;  // value at t = 0.5
};

// An Out curve mirrors its In curve, so their midpoints add up to 1, as 0.25 and 0.75 do for the
// quadratic pair. The InOut curves pass through 0.5.
const std::vector<EaseCase> kCases = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InSine, "InSine", 0.29289322f},
    {Ease::OutSine, "OutSine", 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
};

bool Overshoots(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack;
}

// A bouncing curve falls back on its way, so it is excused from rising steadily but not from
// staying between 0 and 1.
bool Bounces(Ease e) { return e == Ease::OutBounce; }

}  // namespace

TEST(Easing, EndpointsAndMidpoint) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, with no tolerance, so a finished curve gives precisely
        // the end value.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-5f);
        // Outside [0, 1] the curve holds its end values.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    }
}

TEST(Easing, CurvesWithoutOvershootRiseSteadilyAndStayInRange) {
    for (const EaseCase& c : kCases) {
        if (Overshoots(c.ease)) continue;
        bool bounces = Bounces(c.ease);
        SCOPED_TRACE(c.name);
        float prev = 0;
        for (int i = 1; i <= 200; ++i) {
            float v = Evaluate(c.ease, static_cast<float>(i) / 200.0f);
            if (!bounces) {
                // The small slack allows for float rounding between neighbouring samples.
                EXPECT_GE(v, prev - 1e-6f) << "at step " << i;
            }
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f + 1e-6f);
            prev = v;
        }
    }
}

TEST(Easing, OutBackOvershootsThenSettles) {
    // With overshoot 1.70158 the peak is about 10% past the end, near t = 0.7.
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    // Just before the end the curve is already below its peak, so it comes back down to 1 and does
    // not stop at its highest point.
    EXPECT_LT(Evaluate(Ease::OutBack, 0.999f), peak);
}
