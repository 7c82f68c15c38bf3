// The saved state on disk: a durable save of what changes most (one slot, gold, experience), and the
// opening of a full save at start. Files go to $RIGMERGE_BENCH_DIR, else the system's temp folder: put
// it on the disk the game would use, since the flush waits for that disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/Log.h"
#include "engine/SaveFolder.h"
#include "engine/SettingsStore.h"
#include "persistence/FirstSave_SetUp.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSlots = 15;
constexpr int kCatalogue = 51;

fs::path BenchDir(const char* name) {
    const char* root = std::getenv("RIGMERGE_BENCH_DIR");
    fs::path dir = (root && *root ? fs::path(root) : fs::temp_directory_path()) /
                   ("rigmerge-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

struct OpenStores {
    std::unique_ptr<engine::SettingsStore> plain;
    std::unique_ptr<engine::EncryptedStore> secure;
    OpenStores(const fs::path& dir, const engine::WallClock& clock)
        : plain(engine::SettingsStore::Open(dir.string(), clock)),
          secure(engine::EncryptedStore::Open(*plain, dir.string())) {
        Stores::Bind(plain.get(), secure.get(), &clock);
    }
    ~OpenStores() {
        Stores::Bind(nullptr, nullptr, nullptr);
        secure.reset();
        plain.reset();
    }
};

// A save holding every key of the game: a full grid, the whole catalogue, a daily bonus under way.
void MakeFullSave(const fs::path& dir, const engine::WallClock& clock) {
    OpenStores stores(dir, clock);
    FirstSave_SetUp().RunFirstSaveStep(kSlots, kCatalogue);
    for (int i = 0; i < kSlots; ++i) PlayerPrefs_Saves::SaveParkingSlot(i, 1 + i * 3);
    for (int n = 1; n <= kCatalogue; ++n) PlayerPrefs_Saves::SaveMachineCost(n, n % 7);
    PlayerPrefs_Saves::SaveDailyBonusStartDate(clock.Now());
    PlayerPrefs_Saves::SaveDailyBonusCollectedDays(3);
    PlayerPrefs_Saves::SaveGold(1.23456789012345e21);
}

// Per-iteration times in microseconds as counters: the median and the 99th percentile.
void ReportSpread(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// A durable save of a merge: one slot, the gold and the experience, enciphered and committed.
void BM_FlushTypicalSave(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    const fs::path dir = BenchDir("flush");
    MakeFullSave(dir, clock);
    std::vector<double> micros;
    {
        OpenStores stores(dir, clock);
        double gold = 4.0e4, exp = 0;
        int slot = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            PlayerPrefs_Saves::SaveParkingSlot(slot, 1 + slot % 51);
            PlayerPrefs_Saves::SaveGold(gold += 1234.5);
            PlayerPrefs_Saves::SavePlayerExp(exp += 17.25);
            Stores::Flush();
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            slot = (slot + 1) % kSlots;
        }
        if (stores.plain->PendingCount() != 0) state.SkipWithError("a flush left writes pending");
    }
    ReportSpread(state, micros);
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushTypicalSave)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One player action committed whole: a purchase writes its slot, the purchase counter, gold with the
// time it was saved, and the total spent, and commits them in one transaction.
void BM_FlushPurchaseAction(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    const fs::path dir = BenchDir("action");
    MakeFullSave(dir, clock);
    std::vector<double> micros;
    {
        OpenStores stores(dir, clock);
        double gold = 4.0e6;
        int slot = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            {
                Stores::Action action;
                PlayerPrefs_Saves::SaveParkingSlot(slot, 1 + slot % 51);
                Stores::Flush();  // held back until the action ends
                PlayerPrefs_Saves::SaveMachineCost(1 + slot % 51, 1);
                PlayerPrefs_Saves::SaveGold(gold -= 200);
                PlayerPrefs_Saves::SaveQuitTime(clock.Now());
                PlayerPrefs_Saves::SaveTotalGold(200);
                Stores::Flush();
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            slot = (slot + 1) % kSlots;
        }
        if (stores.plain->PendingCount() != 0) state.SkipWithError("the action left writes pending");
    }
    ReportSpread(state, micros);
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushPurchaseAction)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The whole opening of a start on a full save: both stores, the key's check, and the backup of the pair.
void BM_OpenSaveFolderWithBackup(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    const fs::path dir = BenchDir("folder");
    MakeFullSave(dir, clock);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        engine::SaveFolder save = engine::SaveFolder::Open(dir.string(), clock);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        save.secure.reset();
        save.plain.reset();
        state.ResumeTiming();
    }
    ReportSpread(state, micros);
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenSaveFolderWithBackup)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Opening both stores on a full save: the file's check and the load of every key.
void BM_OpenFullSave(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    const fs::path dir = BenchDir("open");
    MakeFullSave(dir, clock);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto stores = std::make_unique<OpenStores>(dir, clock);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        stores.reset();
        state.ResumeTiming();
    }
    ReportSpread(state, micros);
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenFullSave)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A start on a full save: the stores opened, then the first-run step, which reads (and so opens the
// cipher of) every key and writes none.
void BM_StartOnFullSave(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    const fs::path dir = BenchDir("start");
    MakeFullSave(dir, clock);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto stores = std::make_unique<OpenStores>(dir, clock);
        FirstSave_SetUp().RunFirstSaveStep(kSlots, kCatalogue);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        if (stores->plain->PendingCount() != 0) state.SkipWithError("a start on a full save wrote something");
        stores.reset();
        state.ResumeTiming();
    }
    ReportSpread(state, micros);
    fs::remove_all(dir);
}
BENCHMARK(BM_StartOnFullSave)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
