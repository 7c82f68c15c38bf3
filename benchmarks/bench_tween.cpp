// One frame of a busy board: 200 running tweens, 15 of them trucks looping round closed paths.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "engine/Tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::PathOptions;
using engine::Transform;
using engine::TweenManager;
using engine::Vec3;

// The tweens are built before the timed loop, so only advancing them is measured.
void BM_TweenAdvance200(benchmark::State& state) {
    TweenManager m;
    m.Reserve(256);
    // Each Transform has its own heap allocation, so its address stays put while the vector grows.
    std::vector<std::unique_ptr<Transform>> owned;
    for (int i = 0; i < 200; ++i) owned.push_back(std::make_unique<Transform>(nullptr));
    auto transforms = [&](int i) -> Transform& { return *owned[static_cast<size_t>(i)]; };
    // Sized up front because the fades below take pointers to its elements; growing it later could
    // leave them dangling.
    std::vector<float> alphas(60, 1.0f);

    PathOptions route;
    route.closed = true;
    route.orientToPath = true;
    route.resolution = 12;
    for (int i = 0; i < 15; ++i) {
        std::vector<Vec3> points = {{0, 0, 0}, {8, 1, 0}, {10, 6, 0}, {4, 9, 0}, {-2, 5, 0}};
        // Shifts each route 12 units along x from the one before: for i = 2, {8, 1, 0} becomes
        // {32, 1, 0}.
        for (Vec3& p : points) p = p + Vec3{static_cast<float>(i) * 12, 0, 0};
        // Durations run from 6 to 9.5 and time scales from 1 to 1.7, so no two trucks share the
        // same settings.
        m.Path(transforms(i), points, 6.0f + static_cast<float>(i) * 0.25f, route)
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .SetTimeScale(1.0f + 0.05f * static_cast<float>(i));
    }
    for (int i = 15; i < 85; ++i) {
        m.Move(transforms(i), {static_cast<float>(i), 3, 0}, 0.8f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    for (int i = 85; i < 140; ++i) {
        m.Scale(transforms(i), {1.2f, 1.2f, 1}, 0.4f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
    }
    for (int i = 0; i < 60; ++i) {
        m.Fade(&alphas[i], alphas[i], 0.0f, 1.5f).SetLoops(-1, LoopType::Yoyo);
    }
    // 15 paths + 70 moves + 55 scales + 60 fades = 200.
    if (m.ActiveCount() != 200) state.SkipWithError("expected 200 running tweens");

    for (auto _ : state) {
        m.Advance(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    // Counts one item per tween per frame, which holds only if no tween ends during the loop.
    state.SetItemsProcessed(state.iterations() * m.ActiveCount());
}
BENCHMARK(BM_TweenAdvance200);

}  // namespace
