// Drawing a whole frame of a full grid offscreen: the software renderer at the canvas size and at
// the default window size, and OpenGL (llvmpipe where there is no GPU) at the canvas size.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "app/sdl/Renderer.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "features/SpinerManager.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "services/Ads_Manager.h"
#include "ui/Ui_Manager.h"

namespace {

// 15 cells with machines of fifteen levels, every truck on the road, the heads-up display up.
struct DrawScene {
    std::string dir;
    engine::ManualClock clock{engine::FromLocal({2026, 3, 1, 12, 0, 0, 0})};
    std::unique_ptr<GameScene> game;
    DrawScene() {
        engine::Log::SetEcho(false);
        dir = save_editing::ScratchDir("bench", "draw").string();
        save_editing::SettleDailyBonus(dir, clock);
        game = std::make_unique<GameScene>(GameConfig{dir, RIGMERGE_SOURCE_DIR "/assets", 1}, clock);
        game->Start();
        // The game screen itself: the one-time rating question stays away.
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
        game->game().playerLevel = 12;
        game->grid().SetParkingSlots();
        for (int n = 0; n < 15; ++n) game->grid().AddNewMachine("GridCell_" + std::to_string(n), n * 3, false, true);
        for (int i = 0; i < 60 * 10; ++i) Step();
    }
    ~DrawScene() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    void Step() {
        game->Step();
        clock.Advance(1.0 / 60.0);
    }
};

const frontend::SpriteArt& Art() {
    static const frontend::SpriteArt art = frontend::SpriteArt::WithGameFont();
    return art;
}

constexpr int kWarmFrames = 30;

// Steps the game between frames (not timed) and times Draw plus the renderer finishing it.
void DrawFrames(benchmark::State& state, SDL_Renderer* sdl, frontend::Renderer& r, DrawScene& s,
                const std::function<void()>& between = {}) {
    r.SetCamera(s.game->camera());
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    // As the floor does, the first frames are not timed: they make the ground picture and the
    // copies of everything on screen, which a window does once.
    for (int i = 0; i < kWarmFrames; ++i) {
        s.Step();
        if (between) between();
        r.Draw(s.game->scene());
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.Step();
        if (between) between();
        state.ResumeTiming();
        r.Draw(s.game->scene());
        // Reading one pixel back waits for the frame to be finished.
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
    benchmark::DoNotOptimize(pixel);
    state.counters["sprites"] = r.stats().sprites;
    state.counters["widgets"] = r.stats().widgets;
    state.counters["batches"] = r.stats().batches;
    state.counters["fontRenders"] = r.stats().fontRenders;
}

void Software(benchmark::State& state, int w, int h, bool videoCard = false, bool wheel = false) {
    DrawScene s;
    std::function<void()> between;
    if (wheel) {
        // The spin dialog over the same game, its wheel turning at the speed of the middle of a
        // spin (about 700 degrees a second), so that every frame shows it at a new angle.
        s.game->ui().OpenSpin();
        for (int i = 0; i < 30; ++i) s.Step();
        s.game->spiner().time = 1e9f;
        s.game->spiner().RotateSpiner(false);
        // The spin's own tween sets the angle at every step (its long spin barely moves), so the
        // angle is kept here and set after each step.
        engine::Transform* spiner = s.game->spiner().spiner;
        between = [spiner, angle = spiner->localRotationZ()]() mutable {
            angle = std::fmod(angle + 11.7f, 360.0f);
            spiner->SetLocalRotationZ(angle);
        };
    }
    if (videoCard) {
        // The rewarded video's card over the same game, playing on for as long as the frames last.
        s.game->ads().service.settings.videoSeconds = 1e9f;
        s.game->ads().ShowRewardVideo();
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        frontend::Renderer r(sdl, Art());
        r.SetLetterbox(frontend::FitCanvas(static_cast<float>(w), static_cast<float>(h)));
        DrawFrames(state, sdl, r, s, between);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void BM_DrawSoftware1080x1920(benchmark::State& state) { Software(state, 1080, 1920); }
void BM_DrawSoftware540x960(benchmark::State& state) { Software(state, 540, 960); }
void BM_DrawSoftware1080x1920VideoCard(benchmark::State& state) { Software(state, 1080, 1920, true); }
void BM_DrawSoftware540x960SpinWheel(benchmark::State& state) { Software(state, 540, 960, false, true); }

// OpenGL through a hidden window of the offscreen (EGL) video driver, drawing into a target
// texture of the canvas size.
void BM_DrawOpenGL1080x1920(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(("no offscreen video: " + std::string(SDL_GetError())).c_str());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info{};
    if (sdl) SDL_GetRendererInfo(sdl, &info);
    if (!sdl || std::string(info.name) == "software") {
        state.SkipWithError(("no OpenGL renderer: " + std::string(SDL_GetError())).c_str());
    } else {
        SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1080, 1920);
        SDL_SetRenderTarget(sdl, target);
        {
            DrawScene s;
            frontend::Renderer r(sdl, Art());
            DrawFrames(state, sdl, r, s);
            state.SetLabel(info.name);
        }
        SDL_DestroyTexture(target);
    }
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_DrawSoftware1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSoftware540x960)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSoftware1080x1920VideoCard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSoftware540x960SpinWheel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawOpenGL1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Painting every sprite of the game (part of start-up).
void BM_PaintArt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(frontend::SpriteArt::WithGameFont().pages().size());
}
BENCHMARK(BM_PaintArt)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
