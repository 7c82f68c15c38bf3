// Easing curves: map a linear time fraction in [0, 1] to a progress fraction.
// Every curve gives 0 at 0 and exactly 1 at 1; OutBack overshoots past 1 on the way.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    OutBounce,
};

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// Overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;

}  // namespace engine
