// Benchmarks measure the game screen itself: a scratch save whose daily bonus is already
// collected, so that no presents drop onto the cells the benchmark fills.
#pragma once
#include <string>

#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

inline void SettleDailyBonus(const std::string& dir, engine::WallClock& clock) {
    auto plain = engine::SettingsStore::Open(dir, clock);
    auto secure = engine::EncryptedStore::Open(*plain, dir);
    Stores::Bind(plain.get(), secure.get(), &clock);
    PlayerPrefs_Saves::SaveDailyBonusStartDate(clock.Now());
    PlayerPrefs_Saves::SaveDailyBonusCollectedDays(1);
    Stores::Flush();
    Stores::Bind(nullptr, nullptr, nullptr);
}
