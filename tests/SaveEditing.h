// Scratch data folders for tests and benchmarks, and editing their saves between runs the way
// the game's own stores would.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"

namespace save_editing {

// A fresh, empty folder path of its own for the running test (or for name, outside a test).
inline std::filesystem::path ScratchDir(const std::string& prefix, const std::string& name = "") {
    std::string leaf = "rigmerge-" + prefix + "-";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        leaf += std::string(info->test_suite_name()) + "-" + info->name() + "-";
    if (!name.empty()) leaf += name + "-";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (leaf + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Opens the save in dataDir with both stores bound, lets edit change it, flushes and lets go.
template <class Edit>
void EditSave(const std::string& dataDir, engine::WallClock& clock, Edit edit) {
    auto plain = engine::SettingsStore::Open(dataDir, clock);
    auto secure = engine::EncryptedStore::Open(*plain, dataDir);
    Stores::Bind(plain.get(), secure.get(), &clock);
    edit(clock);
    Stores::Flush();
    Stores::Bind(nullptr, nullptr, nullptr);
}

// The first run's tutorial as played to its end, so that a start shows the game itself.
inline void FinishTutorial(const std::string& dataDir, engine::WallClock& clock) {
    EditSave(dataDir, clock, [](engine::WallClock&) { PlayerPrefs_Settings::SaveTutorialProgress(6); });
}

// Today's daily bonus as already collected and the tutorial finished, so that no presents drop
// and no tutorial runs on the first start.
inline void SettleDailyBonus(const std::string& dataDir, engine::WallClock& clock) {
    EditSave(dataDir, clock, [](engine::WallClock& c) {
        PlayerPrefs_Saves::SaveDailyBonusStartDate(c.Now());
        PlayerPrefs_Saves::SaveDailyBonusCollectedDays(1);
        PlayerPrefs_Settings::SaveTutorialProgress(6);
    });
}

}  // namespace save_editing
