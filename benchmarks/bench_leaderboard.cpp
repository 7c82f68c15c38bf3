// Building the leaderboard's 100 rows: the place counted, the rows filled and the player's panel
// written, as every opening of the leaderboard does, on a whole scene in the top bracket.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "ui/Ui_Manager.h"

static void BM_LeaderboardRows(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::filesystem::path dir = save_editing::ScratchDir("bench", "leaderboard");
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    {
        auto game = std::make_unique<GameScene>(GameConfig{dir.string(), RIGMERGE_SOURCE_DIR "/assets", 7}, clock);
        game->Start();
        PlayerPrefs_Saves::SaveTotalGold(1e17);
        Ui_Manager& ui = game->ui();
        for (auto _ : state) {
            ui.SetUpLeaderboard();
            ui.SetLeaderBoardPlayer();
            ui.ScrollLeaderboardToPlayer();
            benchmark::DoNotOptimize(ui.leaderboard_Gui.info_Txt);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LeaderboardRows)->Unit(benchmark::kMicrosecond);
