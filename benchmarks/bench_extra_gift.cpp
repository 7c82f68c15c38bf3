// A step of the game with the extra gift wandering over the field (its flight kept from ending).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "features/ExtraGiftManager.h"

namespace {

void BM_StepWithTheExtraGiftWandering(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string dir = save_editing::ScratchDir("bench", "extra_gift").string();
    engine::ManualClock clock(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    GameScene game({dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
    game.Start();
    for (int i = 0; i < 120; ++i) game.Step();  // past the loading screen
    game.game().highestMachine = 8;
    ExtraGiftManager& gift = game.extraGift();
    // A flight long enough for every iteration.
    gift.skeletonAnimation->animations["animation"] = 1e7f;
    gift.EnableSprite();
    for (auto _ : state) game.Step();
    state.counters["giftShown"] = gift.shown();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepWithTheExtraGiftWandering)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
