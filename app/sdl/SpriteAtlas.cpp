#include "app/sdl/SpriteAtlas.h"

#include <stdexcept>

#include "engine/Log.h"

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

// The software renderer's own pixel format, in a texture whose pixels can be read back through
// SDL_LockTexture (which costs nothing there: the texture is a plain surface).
SDL_Texture* UploadReadable(SDL_Renderer* r, int w, int h, const uint8_t* rgba, int pitch) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    void* px = nullptr;
    int dstPitch = 0;
    if (SDL_LockTexture(t, nullptr, &px, &dstPitch) != 0) {
        SDL_DestroyTexture(t);
        throw std::runtime_error(std::string("cannot fill a texture: ") + SDL_GetError());
    }
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, SDL_PIXELFORMAT_ARGB8888, px, dstPitch);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art) : SpriteAtlas(renderer, art, nullptr) {}

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, SpriteArt&& art) : SpriteAtlas(renderer, art, &art) {}

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art, SpriteArt* release)
    : renderer_(renderer), readable_(IsSoftware(renderer)) {
    for (size_t i = 0; i < art.pages().size(); ++i) {
        const ArtPage& p = art.pages()[i];
        pages_.push_back((readable_ ? UploadReadable : Upload)(renderer, p.w, p.h, p.rgba.data(), p.w * 4));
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
    unknownBox_ = regions_.at("unknown");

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
    engine::Log::Info("sprite atlas: no sprite named \"" + name + "\", drawing a plain box");
    unknown_.push_back(name);
    return regions_[name] = unknownBox_;
}

}  // namespace frontend
