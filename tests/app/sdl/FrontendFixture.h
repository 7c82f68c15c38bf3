// A renderer drawing into a 1080 x 1920 software surface, with the art made once for the whole
// test binary: no display needed.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/sdl/Renderer.h"
#include "app/sdl/SpriteArt.h"

namespace frontend_test {

// Made on the first call and kept until the program ends, so it outlives a Canvas local to a test.
inline const frontend::SpriteArt& Art() {
    static const frontend::SpriteArt art = frontend::SpriteArt::WithGameFont();
    return art;
}

struct Pixel {
    int r, g, b;
};

class Canvas {
public:
    Canvas() {
        // At relies on this format for its shifts.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<frontend::Renderer>(sdl_, Art());
    }
    ~Canvas() {
        // Released in reverse order of creation: the Renderer uses sdl_, which draws into
        // surface_.
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    frontend::Renderer& renderer() { return *renderer_; }
    void Draw(const engine::Scene& scene) {
        renderer_->Draw(scene);
        // SDL may batch drawing commands; flushing puts them into the surface before At reads it.
        SDL_RenderFlush(sdl_);
    }
    // x must be 0 to 1079 and y 0 to 1919. Alpha is dropped: 0xFF102030 gives 16, 32, 48.
    Pixel At(int x, int y) const {
        // The pitch is in bytes, so the row is found before the cast to 32-bit pixels.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<frontend::Renderer> renderer_;
};

}  // namespace frontend_test
