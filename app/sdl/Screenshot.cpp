/*
 * Draws a scene into memory and writes the pixels out as a PNG. SaveScreenshot gets the context
 * for the requested size, sets its letterbox and camera, draws, then passes the surface to
 * SavePng. Contexts are built on first use and looked up by width and height afterwards.
 */
#include "app/sdl/Screenshot.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <utility>
#include <stdexcept>

#include "app/sdl/PngFile.h"
#include "app/sdl/Renderer.h"
#include "engine/Log.h"

namespace frontend {
namespace {

// Kept for the whole run: the atlas upload and the text cache are reused by every shot.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    Offscreen(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) throw std::runtime_error(std::string("no surface: ") + SDL_GetError());
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        renderer = std::make_unique<Renderer>(sdl);
        renderer->SetStillFrames(true);  // each shot is one frame: smooth scaling at once
    }
    ~Offscreen() {
        // Runs before the SDL calls because a member is otherwise destroyed after this body, when
        // the SDL renderer it was built on is gone. The surface goes last, as the SDL renderer
        // draws into it.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

// One for each size asked for (a run takes one or two).
Offscreen* Context(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<Offscreen>> made;
    static bool failed = false;
    // A new size inserts a null entry; the reference lets the code below fill that same slot.
    std::unique_ptr<Offscreen>& ctx = made[{width, height}];
    if (!ctx && !failed) {
        try {
            ctx = std::make_unique<Offscreen>(width, height);
        } catch (const std::exception& e) {
            // Shared by all sizes: after one failure no further context is built, but those
            // already made still work.
            failed = true;
            engine::Log::Info(std::string("screenshot: ") + e.what());
        }
    }
    return ctx.get();
}

}  // namespace

bool SaveScreenshot(const engine::Scene& scene, const engine::Camera& camera, const std::string& pngPath, int width,
                    int height) {
    Offscreen* ctx = Context(width, height);
    if (!ctx) return false;
    ctx->renderer->SetLetterbox(FitCanvas(static_cast<float>(width), static_cast<float>(height)));
    ctx->renderer->SetCamera(camera);
    ctx->renderer->Draw(scene);
    // SDL may queue draw commands, so they must be carried out before the surface's pixels are
    // read directly.
    SDL_RenderFlush(ctx->sdl);
    std::string why;
    if (!SavePng(ctx->surface, pngPath, &why)) {
        engine::Log::Info("screenshot: cannot write " + pngPath + ": " + why);
        return false;
    }
    return true;
}

}  // namespace frontend
