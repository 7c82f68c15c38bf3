// Start-up, stepping and number formatting of the game itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/GameScene.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"

namespace {

std::string ScratchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("rigmerge-bench-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Headless start to the first frame: stores opened, content read, interface built, one step.
void BM_StartToFirstFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    std::string dir = ScratchDir("start");
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    {
        GameScene warm({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);  // first run writes the keys
        warm.Start();
        warm.Quit();
    }
    for (auto _ : state) {
        GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
        game.Start();
        game.Step();
        benchmark::DoNotOptimize(game.scene().time().frameCount());
        engine::Log::Clear();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One fixed step of the idle game screen with the gold counter running.
void BM_StepWithGoldCounter(benchmark::State& state) {
    engine::Log::SetEcho(false);
    std::string dir = ScratchDir("step");
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
    game.Start();
    int i = 0;
    for (auto _ : state) {
        if (++i % 20 == 0) game.game().AddGold(16);
        game.Step();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepWithGoldCounter)->Unit(benchmark::kMicrosecond);

void BM_FormatNumber(benchmark::State& state) {
    const double values[] = {0.5, 999.99, 40000, 1234567, 2.5e18, 1.7976931348623157e308};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculationUtility::FormatNumber(values[i++ % 6]));
    }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
