// The software renderer's quick paths: fills for plain rects, plain copies for pictures drawn
// upright or quarter-turned (from copies made once at their size on screen), and the ground as
// one cached picture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "app/sdl/Renderer.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace frontend {
namespace {

const SDL_Color kBars{16, 22, 32, 255};
// Copies not drawn for this many frames are let go; at most this many are made in one frame
// (a screen coming in does not stall), and all of them together stay under the budget.
constexpr uint64_t kKeepFrames = 120;
constexpr int kBuildsPerFrame = 48;
constexpr size_t kBudgetBytes = 24u << 20;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
int Sign(float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

size_t Renderer::SoftKeyHash::operator()(const SoftKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh,
                  (k.ux + 1) | (k.uy + 1) << 2 | (k.vx + 1) << 4 | (k.vy + 1) << 6 | k.turn << 8})
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
    return static_cast<size_t>(h);
}

bool Renderer::SoftwareQuad(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1,
                            float v1, SDL_Color col) {
    const float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y, e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;
    // Within a pixel (or about 0.7 degrees) of a quarter turn counts as one.
    const float tol = 0.6f + 0.012f * std::max(std::abs(e1x) + std::abs(e1y), std::abs(e2x) + std::abs(e2y));
    int ux, uy, vx, vy;
    if (std::abs(e1y) <= tol && std::abs(e2x) <= tol) {
        ux = Sign(e1x), uy = 0, vx = 0, vy = Sign(e2y);
    } else if (std::abs(e1x) <= tol && std::abs(e2y) <= tol) {
        ux = 0, uy = Sign(e1y), vx = Sign(e2x), vy = 0;
    } else {
        return TurnedQuad(r, p, u0, v0, u1, v1, col);
    }
    float minX = p[0].x, maxX = minX, minY = p[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    // The size is rounded on its own, so a moving picture keeps its size (and its copy).
    const SDL_Rect dst{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                       static_cast<int>(std::lround(maxX - minX)), static_cast<int>(std::lround(maxY - minY))};
    if (dst.w <= 0 || dst.h <= 0 || ux + uy == 0 || vx + vy == 0) return true;
    Flush();
    if (r.solid) {
        SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(renderer_, &dst);
        return true;
    }
    int access = 0, tw = 0, th = 0;
    if (!r.texture || SDL_QueryTexture(r.texture, nullptr, &access, &tw, &th) != 0) return true;
    const int sx = static_cast<int>(std::lround(u0 * tw)), sy = static_cast<int>(std::lround(v0 * th));
    const SDL_Rect src{sx, sy, static_cast<int>(std::lround(u1 * tw)) - sx, static_cast<int>(std::lround(v1 * th)) - sy};
    if (src.w <= 0 || src.h <= 0) return true;
    const bool upright = ux == 1 && vy == 1;
    SDL_Texture* tex = nullptr;
    const SDL_Rect* from = &src;
    if (upright && src.w == dst.w && src.h == dst.h) {
        tex = r.texture;
    } else if (access == SDL_TEXTUREACCESS_STREAMING) {
        tex = ScaledCopy({r.texture, src.x, src.y, src.w, src.h, dst.w, dst.h, ux, uy, vx, vy});
        from = nullptr;
    }
    if (!tex) {
        if (!upright) return CopyTurned(r, p, u0, v0, u1, v1, col);
        tex = r.texture;  // scaled roughly until its smooth copy is made
        from = &src;
    }
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopy(renderer_, tex, from, &dst);
    return true;
}

Renderer::SoftEntry& Renderer::SoftCopyEntry(const SoftKey& k, bool* build) {
    auto [it, fresh] = soft_.try_emplace(k);
    SoftEntry& e = it->second;
    e.lastUsed = frame_;
    // Made from the second frame a picture shows at this size on: sizes that change every frame
    // (a pop or a bump) are never made at all.
    const bool eager = eager_ || stillFrames_;
    *build = !e.texture && (!fresh || eager) && builtThisFrame_ < kBuildsPerFrame && softBytes_ <= kBudgetBytes;
    return e;
}

void Renderer::KeepSoftCopy(SoftEntry& e, SDL_Texture* t, int w, int h) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.texture = t;
    e.w = w, e.h = h;
    e.bytes = static_cast<size_t>(w) * h * 4;
    softBytes_ += e.bytes;
    ++builtThisFrame_;
}

SDL_Surface* Renderer::LockSourceRegion(const SoftKey& k) {
    void* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(k.texture, nullptr, &px, &pitch) != 0) return nullptr;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<uint8_t*>(px) + k.sy * pitch + k.sx * 4, k.sw,
                                                          k.sh, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!src) SDL_UnlockTexture(k.texture);
    return src;
}

SDL_Texture* Renderer::ScaledCopy(const SoftKey& k) {
    bool build = false;
    SoftEntry& e = SoftCopyEntry(k, &build);
    if (e.texture || !build) return e.texture;
    SDL_Surface* src = LockSourceRegion(k);
    if (!src) return nullptr;
    // Its size along its own axes, then turned into place.
    const int lu = k.ux != 0 ? k.dw : k.dh, lv = k.ux != 0 ? k.dh : k.dw;
    SDL_Surface* mid = SDL_CreateRGBSurfaceWithFormat(0, lu, lv, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = mid != nullptr;
    if (ok && lu == k.sw && lv == k.sh) {
        for (int y = 0; y < lv; ++y)
            std::memcpy(static_cast<uint8_t*>(mid->pixels) + y * mid->pitch, static_cast<uint8_t*>(src->pixels) + y * src->pitch,
                        static_cast<size_t>(lu) * 4);
    } else if (ok) {
        ok = SDL_SoftStretchLinear(src, nullptr, mid, nullptr) == 0;
    }
    SDL_UnlockTexture(k.texture);
    SDL_Texture* t = ok ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, k.dw, k.dh)
                        : nullptr;
    if (t) {
        if (k.ux == 1 && k.vy == 1) {
            SDL_UpdateTexture(t, nullptr, mid->pixels, mid->pitch);
        } else {
            std::vector<uint32_t> out(static_cast<size_t>(k.dw) * k.dh);
            for (int j = 0; j < lv; ++j) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mid->pixels) + j * mid->pitch);
                for (int i = 0; i < lu; ++i) {
                    const int x = k.ux > 0 ? i : k.ux < 0 ? k.dw - 1 - i : k.vx > 0 ? j : k.dw - 1 - j;
                    const int y = k.uy > 0 ? i : k.uy < 0 ? k.dh - 1 - i : k.vy > 0 ? j : k.dh - 1 - j;
                    out[static_cast<size_t>(y) * k.dw + x] = row[i];
                }
            }
            SDL_UpdateTexture(t, nullptr, out.data(), k.dw * 4);
        }
        KeepSoftCopy(e, t, k.dw, k.dh);
    }
    SDL_FreeSurface(src);
    if (mid) SDL_FreeSurface(mid);
    return t;
}

// Any other rectangle, turned or mirrored: the renderer's own turned copy. Textured triangles are
// never handed to the software renderer, which can read past the end of a page with them; only a
// quad that is no rectangle at all (or a solid colour) still goes as triangles.
bool Renderer::CopyTurned(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1,
                          float v1, SDL_Color col) {
    const float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y, e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;
    const float l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    if (l1 < 0.5f || l2 < 0.5f) return true;
    if (r.solid || !r.texture || std::abs(e1x * e2x + e1y * e2y) > 0.02f * l1 * l2) return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(r.texture, nullptr, nullptr, &tw, &th) != 0) return true;
    const int sx = static_cast<int>(std::lround(std::min(u0, u1) * tw));
    const int sy = static_cast<int>(std::lround(std::min(v0, v1) * th));
    const SDL_Rect from{sx, sy, static_cast<int>(std::lround(std::max(u0, u1) * tw)) - sx,
                        static_cast<int>(std::lround(std::max(v0, v1) * th)) - sy};
    if (from.w <= 0 || from.h <= 0) return true;
    int flip = SDL_FLIP_NONE;
    if (e1x * e2y - e1y * e2x < 0) flip |= SDL_FLIP_VERTICAL;
    if (u1 < u0) flip ^= SDL_FLIP_HORIZONTAL;
    if (v1 < v0) flip ^= SDL_FLIP_VERTICAL;
    Flush();
    const float degrees = std::atan2(e1y, e1x) * (180.0f / 3.14159265f);
    const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    const SDL_FRect dst{cx - l1 * 0.5f, cy - l2 * 0.5f, l1, l2};
    SDL_SetTextureColorMod(r.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(r.texture, col.a);
    SDL_RenderCopyExF(renderer_, r.texture, &from, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(r.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(r.texture, 255);
    return true;
}

bool Renderer::TurnedQuad(const SpriteAtlas::Region& r, const engine::Vec2 (&p)[4], float u0, float v0, float u1,
                          float v1, SDL_Color col) {
    const float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y, e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;
    const float l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    // Only a turned rectangle, not mirrored: its second edge is its first turned a quarter on.
    if (r.solid || l1 < 2 || l2 < 2 || std::abs(e1x * e2x + e1y * e2y) > 0.02f * l1 * l2 || e1x * e2y - e1y * e2x <= 0)
        return CopyTurned(r, p, u0, v0, u1, v1, col);
    int access = 0, tw = 0, th = 0;
    if (!r.texture || SDL_QueryTexture(r.texture, nullptr, &access, &tw, &th) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return CopyTurned(r, p, u0, v0, u1, v1, col);
    const int steps = 360 / kTurnStep;
    const float degrees = std::atan2(e1y, e1x) * (180.0f / 3.14159265f);
    const int turn = ((static_cast<int>(std::lround(degrees / kTurnStep)) % steps) + steps) % steps;
    if (turn % (90 / kTurnStep) == 0) return CopyTurned(r, p, u0, v0, u1, v1, col);  // near a quarter turn
    const int sx = static_cast<int>(std::lround(u0 * tw)), sy = static_cast<int>(std::lround(v0 * th));
    const SoftKey k{r.texture, sx, sy, static_cast<int>(std::lround(u1 * tw)) - sx, static_cast<int>(std::lround(v1 * th)) - sy,
                    static_cast<int>(std::lround(l1)), static_cast<int>(std::lround(l2)), 0, 0, 0, 0, turn};
    if (k.sw <= 0 || k.sh <= 0) return true;
    SoftEntry* e = nullptr;
    SDL_Texture* tex = TurnedCopy(k, &e);
    if (!tex) {
        // No copy yet (or no room for one, as for a large wheel turning through every angle): the
        // renderer's own turned copy, never the textured triangles, which the software renderer
        // can read past the end of a page with.
        Flush();
        const SDL_Rect from{k.sx, k.sy, k.sw, k.sh};
        const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
        const SDL_FRect dst{cx - l1 * 0.5f, cy - l2 * 0.5f, l1, l2};
        SDL_SetTextureColorMod(r.texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(r.texture, col.a);
        SDL_RenderCopyExF(renderer_, r.texture, &from, &dst, degrees, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureColorMod(r.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(r.texture, 255);
        return true;
    }
    Flush();
    const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    const SDL_Rect dst{static_cast<int>(std::lround(cx - e->w * 0.5f)), static_cast<int>(std::lround(cy - e->h * 0.5f)), e->w,
                       e->h};
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    return true;
}

SDL_Texture* Renderer::TurnedCopy(const SoftKey& k, SoftEntry** entry) {
    bool build = false;
    SoftEntry& e = SoftCopyEntry(k, &build);
    *entry = &e;
    if (e.texture || !build) return e.texture;

    // The picture at its size on screen, upright, with its colours weighted by their alpha so
    // that the turn can blend neighbours without dark fringes.
    SDL_Surface* src = LockSourceRegion(k);
    if (!src) return nullptr;
    SDL_Surface* mid = SDL_CreateRGBSurfaceWithFormat(0, k.dw, k.dh, 32, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = mid && SDL_SoftStretchLinear(src, nullptr, mid, nullptr) == 0;
    SDL_UnlockTexture(k.texture);
    SDL_FreeSurface(src);
    if (!ok) {
        if (mid) SDL_FreeSurface(mid);
        return nullptr;
    }
    std::vector<float> pm(static_cast<size_t>(k.dw) * k.dh * 4);
    for (int y = 0; y < k.dh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mid->pixels) + y * mid->pitch);
        for (int x = 0; x < k.dw; ++x) {
            const uint32_t v = row[x];
            const float a = static_cast<float>(v >> 24) / 255.0f;
            float* o = &pm[(static_cast<size_t>(y) * k.dw + x) * 4];
            o[0] = a, o[1] = static_cast<float>((v >> 16) & 0xFF) * a, o[2] = static_cast<float>((v >> 8) & 0xFF) * a,
            o[3] = static_cast<float>(v & 0xFF) * a;
        }
    }
    SDL_FreeSurface(mid);

    // Turned about its centre into its bounding box: each pixel looks back into the picture.
    const float rad = static_cast<float>(k.turn * kTurnStep) * (3.14159265f / 180.0f);
    const float cs = std::cos(rad), sn = std::sin(rad);
    const int bw = static_cast<int>(std::ceil(std::abs(k.dw * cs) + std::abs(k.dh * sn))) + 2;
    const int bh = static_cast<int>(std::ceil(std::abs(k.dw * sn) + std::abs(k.dh * cs))) + 2;
    std::vector<uint32_t> out(static_cast<size_t>(bw) * bh, 0);
    auto at = [&](int x, int y) -> const float* {
        static const float kClear[4] = {0, 0, 0, 0};
        if (x < 0 || y < 0 || x >= k.dw || y >= k.dh) return kClear;
        return &pm[(static_cast<size_t>(y) * k.dw + x) * 4];
    };
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const float X = x + 0.5f - bw * 0.5f, Y = y + 0.5f - bh * 0.5f;
            const float u = cs * X + sn * Y + k.dw * 0.5f - 0.5f, v = -sn * X + cs * Y + k.dh * 0.5f - 0.5f;
            if (u < -1 || v < -1 || u > k.dw || v > k.dh) continue;
            const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
            const float fx = u - x0, fy = v - y0;
            const float* a = at(x0, y0);
            const float* b = at(x0 + 1, y0);
            const float* c = at(x0, y0 + 1);
            const float* d = at(x0 + 1, y0 + 1);
            float s[4];
            for (int i = 0; i < 4; ++i)
                s[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
            if (s[0] <= 0.002f) continue;
            auto ch = [&](float value) { return static_cast<uint32_t>(std::clamp(value / s[0], 0.0f, 255.0f) + 0.5f); };
            out[static_cast<size_t>(y) * bw + x] = static_cast<uint32_t>(std::clamp(s[0] * 255.0f, 0.0f, 255.0f) + 0.5f) << 24 |
                                                   ch(s[1]) << 16 | ch(s[2]) << 8 | ch(s[3]);
        }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bw, bh);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, out.data(), bw * 4);
    KeepSoftCopy(e, t, bw, bh);
    return t;
}

bool Renderer::DrawGround(size_t& covered) {
    size_t n = 0;
    covered = 0;
    while (n < world_.size() && world_[n].order < 0 && world_[n].kind == 0) ++n;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    uint64_t sig = Mix(Mix(static_cast<uint64_t>(ow), static_cast<uint64_t>(oh)), n);
    for (float f : {box_.scale, box_.offsetX, box_.offsetY, camera_.PixelsPerUnit()}) sig = Mix(sig, Bits(f));
    const engine::Vec2 origin = camera_.WorldToScreen({0, 0, 0});
    sig = Mix(Mix(sig, Bits(origin.x)), Bits(origin.y));
    for (size_t i = 0; i < n; ++i) {
        const auto& s = *static_cast<const engine::SpriteRenderer*>(world_[i].item);
        const engine::Transform& t = world_[i].object->transform();
        const engine::Vec3 pos = t.position(), scale = t.lossyScale();
        sig = Mix(sig, std::hash<std::string>{}(s.sprite));
        for (float f : {pos.x, pos.y, scale.x, scale.y, t.rotationZ(), s.width, s.height, s.color.r, s.color.g,
                        s.color.b, s.color.a})
            sig = Mix(sig, Bits(f));
    }
    const bool stable = sig == lastGroundSig_;
    lastGroundSig_ = sig;
    if (!ground_ || groundSig_ != sig || groundW_ != ow || groundH_ != oh) {
        // While the ground changes from frame to frame it is drawn as it is; once it holds
        // still for a frame (or at the very first) it is made into the picture.
        if (ground_ && !stable && !stillFrames_) return false;
        if (!ground_ || groundW_ != ow || groundH_ != oh) {
            if (ground_) SDL_DestroyTexture(ground_);
            ground_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
            groundW_ = ow, groundH_ = oh;
            groundBytes_ = ground_ ? static_cast<size_t>(ow) * oh * 4 : 0;
            if (!ground_) return false;
            SDL_SetTextureBlendMode(ground_, SDL_BLENDMODE_NONE);
        }
        Flush();
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, ground_) != 0) return false;
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
        SDL_RenderClear(renderer_);
        DrawBackdrop();
        eager_ = true;
        DrawWorldItems(0, n);
        Flush();
        eager_ = false;
        SDL_SetRenderTarget(renderer_, previous);
        groundSig_ = sig;
    }
    SDL_RenderCopy(renderer_, ground_, nullptr, nullptr);
    covered = n;
    return true;
}

void Renderer::EndSoftwareFrame() {
    ++frame_;
    builtThisFrame_ = 0;
    if (frame_ % 60 != 0 && softBytes_ <= kBudgetBytes) return;
    for (auto it = soft_.begin(); it != soft_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames || softBytes_ > kBudgetBytes) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                softBytes_ -= it->second.bytes;
            }
            it = soft_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::ReleaseSoftware() {
    for (auto& [k, e] : soft_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    soft_.clear();
    softBytes_ = 0;
    if (ground_) SDL_DestroyTexture(ground_);
    ground_ = nullptr;
    groundBytes_ = 0;
}

}  // namespace frontend
