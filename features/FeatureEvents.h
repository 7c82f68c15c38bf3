// What the side features publish (the spin wheel, the extra gift, the machine-for-ad offer): the
// interface shows it and whoever counts it listens. Commands to the features stay direct calls.
#pragma once
#include <cstdint>
#include <string>

// The wheel's prizes.
enum class SpinerGift : std::int32_t {
    GOLDEN_BOX = 0, EARNINGS_BOOST = 1, SPEED_BOOST = 2, GEMS = 3, SMALL_WRAP = 4, BIG_WRAP = 5,
};

// What the extra gift holds.
enum class ExtraGift : std::int32_t { EarningsBoost = 0, PremiumBox = 1 };

// The free spins left, out of those a period brings (read at start, spent, refilled).
struct SpinsCounterChanged {
    int spins;
    int perPeriod;
};
// Once a second while the free spins wait for their refill: the whole seconds left; 0 once they
// are back.
struct SpinRefillCountdown {
    std::int64_t secondsLeft;
};
// The wheel starts turning toward a sector (its index in the wheel's table).
struct WheelSpinStarted {
    int sector;
};
// The wheel has stopped on a sector and is about to pay its prize; text is what the reward
// dialog says ("+20", "+1.234K"). The speed boost's extra period is kept by its dialog, so the
// interface adds that prize; the wheel pays every other.
struct WheelPrizeWon {
    int sector;
    SpinerGift gift;
    std::string text;
};
