// The traffic at its fullest: fifteen trucks driving the game's road, stepped at 60 Hz with the
// trigger physics after each step (laps pay, trucks load and unload as they pass the triggers).
#include <benchmark/benchmark.h>

#include "economy/Game_Manager.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "trucks/TruckController.h"

namespace {

void BM_StepFifteenTrucks(benchmark::State& state) {
    engine::Scene scene{1};
    engine::Physics2D physics{scene};
    auto& gm = scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    auto& tc = scene.CreateObject("TruckController")->AddComponent<TruckController>();
    tc.game_Manager = &gm;
    tc.LoadRoad(scene, RIGMERGE_SOURCE_DIR "/assets/road.json");
    tc.TakePaths();
    for (int i = 0; i < 15; ++i) tc.AddTruck(i % 6);
    // All fifteen past the entry road and on the loop.
    for (int i = 0; i < 15 * 60; ++i) {
        scene.Step();
        physics.Step();
    }
    for (auto _ : state) {
        scene.Step();
        physics.Step();
    }
    benchmark::DoNotOptimize(gm.gold);
    state.counters["trucks"] = static_cast<double>(tc.trucks.size());
}
BENCHMARK(BM_StepFifteenTrucks)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
