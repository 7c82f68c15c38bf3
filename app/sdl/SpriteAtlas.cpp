#include "app/sdl/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "engine/Widgets.h"


namespace frontend {
namespace {

SDL_Texture* Upload(SDL_Renderer* r, int w, int h, const uint8_t* rgba, int pitch) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    SDL_UpdateTexture(t, nullptr, rgba, pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// The page made smaller (sw x sh), straight into out: each pixel the mean of the four nearest,
// with their colours weighted by alpha (no dark fringes), and no full-size copy on the way.
// Rows [rowBegin, rowEnd) of it: every pixel depends only on the page, so bands can be made side by side.
void ShrinkRows(int w, int h, const uint8_t* rgba, int pitch, int sw, int sh, uint8_t* out, int outPitch,
                int rowBegin, int rowEnd) {
    const float fx = static_cast<float>(w) / sw, fy = static_cast<float>(h) / sh;
    for (int y = rowBegin; y < rowEnd; ++y) {
        const float v = std::max(0.0f, (y + 0.5f) * fy - 0.5f);
        const int y0 = std::min(static_cast<int>(v), h - 1), y1 = std::min(y0 + 1, h - 1);
        const uint32_t wy = static_cast<uint32_t>((v - y0) * 256);
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
        for (int x = 0; x < sw; ++x) {
            const float u = std::max(0.0f, (x + 0.5f) * fx - 0.5f);
            const int x0 = std::min(static_cast<int>(u), w - 1), x1 = std::min(x0 + 1, w - 1);
            const uint32_t wx = static_cast<uint32_t>((u - x0) * 256);
            const uint8_t* q[4] = {rgba + static_cast<size_t>(y0) * pitch + x0 * 4, rgba + static_cast<size_t>(y0) * pitch + x1 * 4,
                                   rgba + static_cast<size_t>(y1) * pitch + x0 * 4, rgba + static_cast<size_t>(y1) * pitch + x1 * 4};
            const uint32_t k[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                const uint64_t ka = static_cast<uint64_t>(k[i]) * q[i][3];
                a += ka, r += ka * q[i][0], g += ka * q[i][1], b += ka * q[i][2];
            }
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            const auto ch = [&](uint64_t c) { return static_cast<uint32_t>(std::min<uint64_t>(255, (c + a / 2) / a)); };
            row[x] = static_cast<uint32_t>((a + 32768) >> 16) << 24 | ch(r) << 16 | ch(g) << 8 | ch(b);
        }
    }
}

// The whole page, in bands on up to four cores: on one core it held up the window's start.
void Shrink(int w, int h, const uint8_t* rgba, int pitch, int sw, int sh, uint8_t* out, int outPitch) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::clamp<unsigned>(cores, 1, 4));
    const int rows = (sh + bands - 1) / bands;
    std::vector<std::thread> helpers;
    for (int b = 1; b < bands && b * rows < sh; ++b)
        helpers.emplace_back(ShrinkRows, w, h, rgba, pitch, sw, sh, out, outPitch, b * rows, std::min(sh, (b + 1) * rows));
    ShrinkRows(w, h, rgba, pitch, sw, sh, out, outPitch, 0, std::min(sh, rows));
    for (std::thread& t : helpers) t.join();
}

// The software renderer's own pixel format, in a texture whose pixels can be read back through
// SDL_LockTexture (which costs nothing there: the texture is a plain surface); scaled down when
// the screen can never show it bigger.
SDL_Texture* UploadReadable(SDL_Renderer* r, int w, int h, const uint8_t* rgba, int pitch, float scale) {
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale))), sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const bool shrink = sw < w && sh < h;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shrink ? sw : w,
                                       shrink ? sh : h);
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    void* px = nullptr;
    int dstPitch = 0;
    if (SDL_LockTexture(t, nullptr, &px, &dstPitch) != 0) {
        SDL_DestroyTexture(t);
        throw std::runtime_error(std::string("cannot fill a texture: ") + SDL_GetError());
    }
    if (shrink) {
        Shrink(w, h, rgba, pitch, sw, sh, static_cast<uint8_t*>(px), dstPitch);
    } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, SDL_PIXELFORMAT_ARGB8888, px, dstPitch);
    }
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The art is painted for the full canvas (1080 x 1920). In a window, the software renderer's pages
// need no more pixels than the largest canvas the window's display can show; offscreen (shots,
// tests) they keep them all.
float PageScale(SDL_Renderer* r) {
    SDL_Window* window = SDL_RenderGetWindow(r);
    SDL_DisplayMode mode{};
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return 1;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const float pixelsPerPoint = ww > 0 && ow > 0 ? static_cast<float>(ow) / ww : 1;
    const float s = std::min(mode.w / engine::kCanvasWidth, mode.h / engine::kCanvasHeight) * pixelsPerPoint;
    return std::clamp(s, 0.25f, 1.0f);
}

}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art) : SpriteAtlas(renderer, art, nullptr) {}

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, SpriteArt&& art) : SpriteAtlas(renderer, art, &art) {}

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art, SpriteArt* release)
    : renderer_(renderer), readable_(IsSoftware(renderer)) {
    // The nine-slices with no see-through pixel in the middle (what they cover is not drawn), read
    // before the pages' pixels go.
    std::unordered_set<std::string> opaqueMiddle;
    for (const auto& [name, s] : art.sprites()) {
        const ArtPage& p = art.pages()[static_cast<size_t>(s.page)];
        const uint8_t* px = p.pixels();
        if (s.border <= 0 || s.w <= 2 * s.border || s.h <= 2 * s.border || !px) continue;
        bool solid = true;
        for (int y = s.y + s.border; y < s.y + s.h - s.border && solid; ++y)
            for (int x = s.x + s.border; x < s.x + s.w - s.border && solid; ++x)
                solid = px[(static_cast<size_t>(y) * p.w + x) * 4 + 3] == 255;
        if (solid) opaqueMiddle.insert(name);
    }
    const float scale = readable_ ? PageScale(renderer) : 1;
    for (size_t i = 0; i < art.pages().size(); ++i) {
        const ArtPage& p = art.pages()[i];
        pages_.push_back(readable_ ? UploadReadable(renderer, p.w, p.h, p.pixels(), p.w * 4, scale)
                                   : Upload(renderer, p.w, p.h, p.pixels(), p.w * 4));
        if (release) release->ReleasePage(i);
    }
    for (const auto& [name, s] : art.sprites()) {
        const ArtPage& p = art.pages()[static_cast<size_t>(s.page)];
        Region r;
        r.texture = pages_[static_cast<size_t>(s.page)];
        r.u0 = static_cast<float>(s.x) / p.w, r.v0 = static_cast<float>(s.y) / p.h;
        r.u1 = static_cast<float>(s.x + s.w) / p.w, r.v1 = static_cast<float>(s.y + s.h) / p.h;
        r.borderU = static_cast<float>(s.border) / p.w, r.borderV = static_cast<float>(s.border) / p.h;
        r.w = s.w, r.h = s.h, r.border = s.border;
        r.keepAspect = s.keepAspect;
        r.opaqueMiddle = opaqueMiddle.count(name) != 0;
        regions_[name] = r;
    }
    // Sample the middle of the white square only, so its edges never soften.
    Region& white = regions_.at("white");
    const float du = (white.u1 - white.u0) * 0.25f, dv = (white.v1 - white.v0) * 0.25f;
    white.u0 += du, white.u1 -= du, white.v0 += dv, white.v1 -= dv;
    white.solid = true;
    regions_[""] = white;
    for (const auto& [name, alias] : art.aliases()) {
        Region r = regions_.at(alias.of);
        const float t[4] = {alias.tint.r, alias.tint.g, alias.tint.b, alias.tint.a};
        for (int i = 0; i < 4; ++i) r.tint[i] *= t[i];
        regions_[name] = r;
    }

    const Bitmap& b = art.backdrop();
    std::vector<uint8_t> px(static_cast<size_t>(b.width()) * b.height() * 4);
    b.ToRgba8(px.data(), b.width() * 4);
    backdrop_ = Upload(renderer, b.width(), b.height(), px.data(), b.width() * 4);
    backdropPixels_ = std::move(px);
    backdropW_ = b.width(), backdropH_ = b.height();
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    Region ground;
    ground.texture = backdrop_;
    ground.w = b.width(), ground.h = b.height();
    regions_["background"] = ground;
}

SpriteAtlas::~SpriteAtlas() {
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
    SDL_DestroyTexture(backdrop_);
    if (sizedBackdrop_) SDL_DestroyTexture(sizedBackdrop_);
}

SDL_Texture* SpriteAtlas::BackdropAt(int w, int h) {
    if (w <= 0 || h <= 0) return backdrop_;
    if (sizedBackdrop_ && sizedW_ == w && sizedH_ == h) return sizedBackdrop_;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(backdropPixels_.data(), backdropW_, backdropH_, 32,
                                                          backdropW_ * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = nullptr;
    if (src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0) {
        t = SDL_CreateTextureFromSurface(renderer_, dst);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    if (!t) return backdrop_;
    if (sizedBackdrop_) SDL_DestroyTexture(sizedBackdrop_);
    sizedBackdrop_ = t, sizedW_ = w, sizedH_ = h;
    return t;
}

const SpriteAtlas::Region& SpriteAtlas::Get(const std::string& name) {
    auto it = regions_.find(name);
    if (it != regions_.end()) return it->second;
    // The start checks every name the scene and the content can ask for: one that gets here was
    // set by code the check does not know, a fault to mend rather than a box to draw.
    throw std::logic_error("sprite atlas: no sprite named \"" + name + "\" (the start's sprite check misses it)");
}

}  // namespace frontend
