// A step of the game with the speed-boost dialog open and both timed boosts counting down.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "ui/Ui_Manager.h"

namespace {

void BM_StepWithBoostDialogAndBothCountdowns(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string dir = save_editing::ScratchDir("bench", "boosts").string();
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
    game.Start();
    for (int i = 0; i < 120; ++i) game.Step();  // past the loading screen
    Ui_Manager& ui = game.ui();
    ui.OpenScreen(WhichGuiIsOpen::Boost_Gui);
    for (int i = 0; i < 30; ++i) game.Step();
    // Long enough for every iteration: the countdowns never reach their end.
    ui.boost_Gui.AddExtraTime();
    ui.CloseRewardGui();
    ui.boost_Gui.currentSeconds = 1e7f;
    game.game().ResetSpeedBoost2X(1e7f);
    game.game().SetEarningsBoost5X(10000000);
    for (auto _ : state) game.Step();
    state.counters["dialogOpen"] = ui.whichGuiIsOpen == WhichGuiIsOpen::Boost_Gui;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepWithBoostDialogAndBothCountdowns)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
