#include "engine/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Done by hand so that the sequence does not depend on the standard library's distributions.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(gen_() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);  // [0,1]
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace engine
