#include "app/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <stdexcept>

#include "app/sdl/Renderer.h"
#include "engine/Log.h"

namespace frontend {
namespace {

// Kept for the whole run: the atlas upload and the text cache are reused by every shot.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    Offscreen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(engine::kCanvasWidth),
                                                 static_cast<int>(engine::kCanvasHeight), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) throw std::runtime_error(std::string("no surface: ") + SDL_GetError());
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        renderer = std::make_unique<Renderer>(sdl);
        renderer->SetStillFrames(true);  // each shot is one frame: smooth scaling at once
    }
    ~Offscreen() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

Offscreen* Context() {
    static std::unique_ptr<Offscreen> ctx;
    static bool failed = false;
    if (!ctx && !failed) {
        try {
            ctx = std::make_unique<Offscreen>();
            IMG_Init(IMG_INIT_PNG);
        } catch (const std::exception& e) {
            failed = true;
            engine::Log::Info(std::string("screenshot: ") + e.what());
        }
    }
    return ctx.get();
}

}  // namespace

bool SaveScreenshot(const engine::Scene& scene, const engine::Camera& camera, const std::string& pngPath) {
    Offscreen* ctx = Context();
    if (!ctx) return false;
    ctx->renderer->SetLetterbox(Letterbox{});
    ctx->renderer->SetCamera(camera);
    ctx->renderer->Draw(scene);
    SDL_RenderFlush(ctx->sdl);
    if (IMG_SavePNG(ctx->surface, pngPath.c_str()) != 0) {
        engine::Log::Info("screenshot: cannot write " + pngPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace frontend
