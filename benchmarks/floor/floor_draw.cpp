// The least drawing a frame of the game can be: a full-screen copy of a ground picture, then about
// as many pictures as a full grid shows (machines, trucks, the display's widgets and texts), 64 px
// at 540 x 960 and as much bigger as the frame is, blended from one atlas page at their size on
// screen, then one pixel read back, which waits for the frame to be finished. The floor of the
// software frames (a software renderer drawing into a surface of the frame's size) and of the
// OpenGL frame (a target texture of a hidden window).
//
//   floor_draw software|opengl WIDTH HEIGHT [FRAMES]    prints the frame times in milliseconds
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Floor.h"

namespace {

constexpr int kPictures = 110;

// Pixels that are not all alike: round pictures of the given side with soft edges.
std::vector<Uint32> Pattern(int w, int h, int side, bool opaque) {
    std::vector<Uint32> px(static_cast<size_t>(w) * h);
    Uint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int cx = x % side - side / 2, cy = y % side - side / 2, d = cx * cx + cy * cy;
            const int inner = side * 7 / 16, outer = side * 31 / 64;
            const Uint32 a = opaque ? 255u : d < inner * inner ? 255u : d < outer * outer ? 128u : 0u;
            px[static_cast<size_t>(y) * w + x] = a << 24 | ((seed >> 8) & 0xFFFFFFu);
        }
    return px;
}

SDL_Texture* Texture(SDL_Renderer* r, int w, int h, int side, bool opaque) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    const std::vector<Uint32> px = Pattern(w, h, side, opaque);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

int Fail(const char* what) {
    std::fprintf(stderr, "floor_draw: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::strcmp(argv[1], "software") != 0 && std::strcmp(argv[1], "opengl") != 0)) {
        std::fprintf(stderr, "usage: floor_draw software|opengl WIDTH HEIGHT [FRAMES]\n");
        return 2;
    }
    const bool opengl = std::strcmp(argv[1], "opengl") == 0;
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    const int frames = argc > 4 ? std::atoi(argv[4]) : 300;

    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Texture* target = nullptr;
    if (opengl) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("no offscreen video");
        window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (r) SDL_GetRendererInfo(r, &info);
        if (!r || std::string(info.name) == "software") return Fail("no OpenGL renderer");
        target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(r, target);
    } else {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!r) return Fail("no software renderer");
    }
    // 64 px at 540 wide, on an atlas page of 16 x 16 of them.
    const int side = std::max(16, 64 * w / 540), page = side * 16;
    SDL_Texture* ground = Texture(r, w, h, side, true);
    SDL_Texture* atlas = Texture(r, page, page, side, false);
    if (!ground || !atlas) return Fail("cannot make textures");

    const int perRow = page / side;
    std::vector<double> ms;
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    for (int f = -30; f < frames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        SDL_RenderCopy(r, ground, nullptr, nullptr);
        for (int i = 0; i < kPictures; ++i) {
            const SDL_Rect src{(i % perRow) * side, (i / perRow % perRow) * side, side, side};
            // Spread over the frame and moving a little every frame, as the trucks do.
            const int x = (i * 97 + f * 3) % (w - side), y = (i * 173 + f) % (h - side);
            const SDL_Rect dst{x, y, side, side};
            SDL_RenderCopy(r, atlas, &src, &dst);
        }
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        const auto took = std::chrono::steady_clock::now() - start;
        if (f >= 0) ms.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    floor_program::PrintSpread("ms", ms, info.name);

    SDL_DestroyTexture(atlas);
    SDL_DestroyTexture(ground);
    if (target) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
