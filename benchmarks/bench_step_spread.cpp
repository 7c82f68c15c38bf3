// The spread of single steps: every 60 Hz step timed on its own, so that the slow ones show (the
// 99th percentile) beside the typical one. A full grid, and the game as a player first sees it
// after the tutorial (its four slots).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "grid/GridController.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SteppedGame {
    std::string dir;
    engine::ManualClock clock{engine::FromLocal({2026, 3, 1, 12, 0, 0, 0})};
    std::unique_ptr<GameScene> game;
    explicit SteppedGame(const char* name) : dir(save_editing::ScratchDir("bench", name).string()) {
        engine::Log::SetEcho(false);
        save_editing::SettleDailyBonus(dir, clock);
        GameConfig config;
        config.dataDir = dir;
        config.assetsDir = RIGMERGE_SOURCE_DIR "/assets";
        game = std::make_unique<GameScene>(config, clock);
        game->Start();
    }
    ~SteppedGame() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    void Step() {
        game->Step();
        clock.Advance(1.0 / 60.0);
    }
};

// Times each step, and reports the median and the 99th percentile in microseconds.
void TimeSteps(benchmark::State& state, SteppedGame& g) {
    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = Clock::now();
        g.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// Fifteen machines of fifteen levels, every truck on the road, laps paying.
void BM_StepFullGridSpread(benchmark::State& state) {
    SteppedGame g("full_spread");
    g.game->game().playerLevel = 12;
    g.game->grid().SetParkingSlots();
    for (int n = 0; n < 15; ++n)
        g.game->grid().AddNewMachine("GridCell_" + std::to_string(n), n, false, true);
    for (int i = 0; i < 60 * 10; ++i) g.Step();  // every truck has entered the road
    TimeSteps(state, g);
}
BENCHMARK(BM_StepFullGridSpread)->Unit(benchmark::kMicrosecond);

// The start of play: four slots, past the loading screen.
void BM_StepFourCellStart(benchmark::State& state) {
    SteppedGame g("start_spread");
    for (int i = 0; i < 60 * 3; ++i) g.Step();
    state.counters["cells"] = static_cast<double>(GridController::grid.size());
    TimeSteps(state, g);
}
BENCHMARK(BM_StepFourCellStart)->Unit(benchmark::kMicrosecond);

}  // namespace
