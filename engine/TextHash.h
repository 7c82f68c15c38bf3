// A quick hash of a short text, for the tables of names read at the start.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

// Eight bytes at a time, the length mixed in. setBits are set in every word before it is mixed:
// 0x2020202020202020 makes texts that differ only in the case of their ASCII letters hash alike
// (so do a few others, which the table's own comparison tells apart).
inline uint64_t HashText(std::string_view s, uint64_t setBits = 0) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * kMix;
        return h ^ (h >> 29);
    };
    uint64_t h = s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        h = mix(h, w | setBits);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    h = mix(h, tail | setBits);
    return h ^ (h >> 32);
}

}  // namespace engine
