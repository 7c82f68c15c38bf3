/*
 * Maps a time fraction to eased progress with one closed formula per curve. Evaluate settles the
 * ends of the range first and then picks the curve, so each formula only ever sees t strictly
 * between 0 and 1.
 */
#include "engine/Easing.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness that meet at their edges: at t = 1/2.75 the first gives 1, and
// the second gives 0.25 + 0.75 = 1.
float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    // Returning the end itself keeps float rounding in the sine and back formulas from leaving a
    // finished curve just off 1.
    if (t >= 1) return 1;
    constexpr float c1 = kBackOvershoot;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = 1 - t; return 1 - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            // The halves join at t = 0.5: a is 1 on the left and -1 on the right, and both
            // formulas give 0.5.
            if (t < 0.5f) {
                float a = 2 * t;
                return a * a * ((c2 + 1) * a - c2) / 2;
            }
            float a = 2 * t - 2;
            return (a * a * ((c2 + 1) * a + c2) + 2) / 2;
        }
        case Ease::OutBounce: return BounceOut(t);
    }
    // Reached only by a value outside the enum, which then runs as linear.
    return t;
}

}  // namespace engine
