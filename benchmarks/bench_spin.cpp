// A step of the game with the spin dialog open and the wheel turning.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "features/SpinerManager.h"
#include "ui/Ui_Manager.h"

namespace {

void BM_StepWithTheWheelTurning(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string dir = save_editing::ScratchDir("bench", "spin").string();
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
    game.Start();
    for (int i = 0; i < 120; ++i) game.Step();  // past the loading screen
    Ui_Manager& ui = game.ui();
    ui.OpenSpin();
    for (int i = 0; i < 30; ++i) game.Step();
    SpinerManager& wheel = game.spiner();
    // A turn long enough for every iteration.
    wheel.time = 1e7f;
    wheel.RotateSpiner(false);
    for (auto _ : state) game.Step();
    state.counters["turning"] = wheel.spinning();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepWithTheWheelTurning)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
