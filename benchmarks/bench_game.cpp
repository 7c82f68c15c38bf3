// Start-up, stepping and number formatting of the game itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "features/TutorialManager.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "grid/GridController.h"
#include "ui/LayoutBuilder.h"
#include "ui/Ui_Manager.h"
#include "engine/Log.h"

namespace {

std::string ScratchDir(const char* name) { return save_editing::ScratchDir("bench", name).string(); }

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

// One fixed step of a first run's tutorial: the hole moving and growing onto its target (started
// again every second, so that it always animates) and the arrow bobbing.
void BM_StepWithTutorialOverlay(benchmark::State& state) {
    engine::Log::SetEcho(false);
    std::string dir = ScratchDir("tutorial");
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
    game.Start();
    TutorialManager& tutorial = game.tutorial();
    int i = 0;
    for (auto _ : state) {
        if (++i % 60 == 0) tutorial.HoleAnimation(*tutorial.quickBuyRectTrans);
        game.Step();
    }
    if (!tutorial.isTutorial) state.SkipWithError("no tutorial on a first run");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepWithTutorialOverlay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A full grid: 15 cells, each with a machine of a different level and its truck on the road.
struct FullGrid {
    std::string dir = ScratchDir("full");
    engine::ManualClock clock{engine::FromLocal({2026, 3, 1, 12, 0, 0, 0})};
    std::unique_ptr<GameScene> game;
    FullGrid() {
        engine::Log::SetEcho(false);
        save_editing::SettleDailyBonus(dir, clock);
        game = std::make_unique<GameScene>(GameConfig{dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
        game->Start();
        game->game().playerLevel = 12;
        game->grid().SetParkingSlots();
        for (int n = 0; n < 15; ++n) game->grid().AddNewMachine("GridCell_" + std::to_string(n), n, false, true);
        for (int i = 0; i < 60 * 10; ++i) Step();  // every truck has entered the road
    }
    ~FullGrid() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    void Step() {
        game->Step();
        clock.Advance(1.0 / 60.0);
    }
};

// One 60 Hz step of the whole game with the grid full, all trucks driving and paying, the gold
// counter and the effects running.
void BM_StepFullGrid(benchmark::State& state) {
    FullGrid g;
    for (auto _ : state) g.Step();
}
BENCHMARK(BM_StepFullGrid)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// An hour of game time on a full grid, as the script runner's "wait 3600" plays it.
void BM_FastForwardHourFullGrid(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<FullGrid>();
        state.ResumeTiming();
        for (int i = 0; i < 60 * 3600; ++i) g->Step();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FastForwardHourFullGrid)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The whole interface built from its layout files: every screen, dialog and the shop's rows.
void BM_BuildInterface(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        engine::Scene scene(1);
        WidgetRegistry registry;
        BuildLayout(scene, RIGMERGE_SOURCE_DIR "/assets/layout.json", registry);
        for (const auto& e : std::filesystem::directory_iterator(RIGMERGE_SOURCE_DIR "/assets/screens"))
            BuildLayout(scene, e.path().string(), registry);
        benchmark::DoNotOptimize(registry.all().size());
    }
}
BENCHMARK(BM_BuildInterface)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 60 Hz step while a screen fades in and the gold counter runs.
void BM_StepWhileAScreenFades(benchmark::State& state) {
    FullGrid g;
    Ui_Manager& ui = g.game->ui();
    int i = 0;
    for (auto _ : state) {
        if (i % 20 == 0) {
            state.PauseTiming();
            ui.CloseScreen(WhichGuiIsOpen::Quests_Gui);
            ui.OpenScreen(WhichGuiIsOpen::Quests_Gui);
            g.game->game().AddGold(1000);
            state.ResumeTiming();
        }
        ++i;
        g.Step();
    }
}
BENCHMARK(BM_StepWhileAScreenFades)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FormatNumber(benchmark::State& state) {
    const double values[] = {0.5, 999.99, 40000, 1234567, 2.5e18, 1.7976931348623157e308};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculationUtility::FormatNumber(values[i++ % 6]));
    }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
