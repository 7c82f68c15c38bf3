// The save that ./bench starts the real game from: the tutorial played, today's bonus collected,
// level 12 with all fifteen slots full of machines of fifteen levels, as a player well into the
// game has it.
//
//   rigmerge_bench_save DATA_DIR "YYYY-MM-DD HH:MM:SS"    (the --now the game is then started with)
#include <cstdio>
#include <string>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"

int main(int argc, char** argv) {
    if (argc != 3 || !engine::ParseDateTime(argv[2])) {
        std::fprintf(stderr, "usage: rigmerge_bench_save DATA_DIR \"YYYY-MM-DD HH:MM:SS\"\n");
        return 2;
    }
    const std::string dir = argv[1];
    engine::Log::SetEcho(false);
    engine::ManualClock clock(engine::FromLocal(*engine::ParseDateTime(argv[2])));
    try {
        save_editing::SettleDailyBonus(dir, clock);
        GameConfig config;
        config.dataDir = dir;
        config.assetsDir = RIGMERGE_SOURCE_DIR "/assets";
        GameScene game(config, clock);
        game.Start();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
        PlayerPrefs_Saves::SavePlayerLevel(12 - game.game().playerLevel);
        game.game().playerLevel = 12;
        game.grid().SetParkingSlots();
        for (int n = 0; n < 15; ++n)
            game.grid().AddNewMachine("GridCell_" + std::to_string(n), n * 3, false, true);
        for (int i = 0; i < 60 * 10; ++i) {
            game.Step();
            clock.Advance(1.0 / 60.0);
        }
        game.Quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rigmerge_bench_save: %s\n", e.what());
        return 1;
    }
    return 0;
}
