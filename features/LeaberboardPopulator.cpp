#include "features/LeaberboardPopulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "economy/Game_Manager.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {
// The rivals' score before their bracket's first draw (never shown: the first place counted
// always draws them).
constexpr double kPlaceholderScore = 100000000;
// A place far outside any int, as in the last bracket of a score far above its bound, is kept
// within this before it is truncated (the last bracket places the player among the 100 anyway).
constexpr double kFarthestPlace = 1e9;
}  // namespace

void LeaberboardPopulator::SetUp(uint64_t seed, engine::Instant now) {
    // The game's seed and the clock: a run at a fixed time and seed draws the same rivals.
    random_.Seed(seed ^ (static_cast<uint64_t>(now) * 0x9E3779B97F4A7C15ull));

    // Every nickname gets a random key; sorted by key (ties keep the list's order), the first 100.
    const size_t n = builtInNames_.size();
    std::vector<float> keys(n);
    for (float& k : keys) k = random_.Value();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Only the first 100 are wanted: those with the smallest keys, a tie to the one earlier in the
    // list, in that order.
    const auto before = [&](size_t a, size_t b) {
        return keys[a] < keys[b] || (keys[a] == keys[b] && a < b);
    };
    const size_t drawn = std::min(n, static_cast<size_t>(kRows));
    const auto last = order.begin() + static_cast<long>(drawn);
    if (drawn < n) std::nth_element(order.begin(), last, order.end(), before);
    std::sort(order.begin(), last, before);
    names_.clear();
    names_.reserve(drawn);
    for (size_t i = 0; i < drawn; ++i) names_.push_back(builtInNames_[order[i]]);

    customLeaderboard_.clear();
    customLeaderboard_.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        customLeaderboard_.emplace_back(i < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(i)] : "",
                                        kPlaceholderScore);
    myPos_ = 1000000;
    myIndex_ = -1;
    CalculateMyPos();
}

double LeaberboardPopulator::Score() const {
    return PlayerPrefs_Saves::LoadTotalGold() + (game_Manager ? game_Manager->gold : 0.0);
}

void LeaberboardPopulator::CalculateMyPos() {
    if (cus.empty() || customLeaderboard_.size() != static_cast<size_t>(kRows)) return;
    const double s = Score();
    const int old = myIndex_;
    myPos_ = maxUsers;
    double a = maxUsers;
    for (size_t i = 0; i < cus.size(); ++i) {
        const Cus& c = cus[i];
        if (i + 1 == cus.size() || s < c.maxGold) {
            const double place = std::clamp(a - s / c.maxGold * (a - c.maxUsers), -kFarthestPlace, kFarthestPlace);
            myPos_ = static_cast<int>(std::trunc(place));
            myIndex_ = static_cast<int>(i);
            break;
        }
        a = c.maxUsers;
    }
    if (myIndex_ != old) UpdateTop100();
    CheckPutPlayerOnTop100();
}

void LeaberboardPopulator::UpdateTop100() {
    if (myIndex_ < 0 || myIndex_ >= static_cast<int>(cus.size())) return;
    const Cus& c = cus[static_cast<size_t>(myIndex_)];
    double g = c.topStartGold;
    for (int i = kRows - 1; i >= 0; --i) {
        g = g + c.minStep + (c.maxStep - c.minStep) * static_cast<double>(random_.Value());
        customLeaderboard_[static_cast<size_t>(i)].score = g;
    }
}

void LeaberboardPopulator::CheckPutPlayerOnTop100() {
    if (cus.empty() || myIndex_ != static_cast<int>(cus.size()) - 1) return;
    const double s = Score();
    if (customLeaderboard_[0].score <= s) {
        myPos_ = 0;
        return;
    }
    for (int i = kRows - 1; i >= 0; --i)
        if (customLeaderboard_[static_cast<size_t>(i)].score >= s) {
            myPos_ = i;
            return;
        }
}

std::vector<CustomLeaderboard> LeaberboardPopulator::GetLeaderboard() const {
    std::vector<CustomLeaderboard> rows = customLeaderboard_;
    if (myPos_ >= 0 && myPos_ < static_cast<int>(rows.size())) {
        CustomLeaderboard me = GetMyLeaderboard();
        rows[static_cast<size_t>(myPos_)] = std::move(me);
    }
    return rows;
}

CustomLeaderboard LeaberboardPopulator::GetMyLeaderboard() const {
    return CustomLeaderboard(PlayerPrefs_Settings::LoadPlayerName(), Score());
}

std::string LeaberboardPopulator::RankText(int rank) {
    return rank >= kHiddenRank ? std::string("999+") : std::to_string(rank);
}
