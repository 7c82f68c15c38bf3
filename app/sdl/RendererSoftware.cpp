// The software renderer's quick paths: fills for plain rects, plain copies for pictures drawn
// upright or quarter-turned (from copies made once at their size on screen), and the ground as
// one cached picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

// The turn's vector code: SSE2 on x86-64 (every such machine has it); elsewhere the same turn
// goes a pixel at a time.
#if defined(__SSE2__) && defined(__x86_64__)
#define RIGMERGE_TURN_SSE2 1
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/sdl/Renderer.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace frontend {
namespace {

const SDL_Color kBars{16, 22, 32, 255};
// Copies not drawn for this many frames (half a minute: a truck's turns come round again) are
// let go; at most this many are made in one frame (a screen coming in does not stall), and all
// of them together stay under the budget (see SoftBudget), the longest unused going first.
constexpr uint64_t kKeepFrames = 1800;
// The turn's buffers, kept sources and scratches go once unused for this many frames (a second).
constexpr uint64_t kIdleFrames = 60;
constexpr int kBuildsPerFrame = 48;
constexpr int kTurnAtOncePixels = 160 * 160, kCopyAtOncePixels = 256 * 128;
constexpr size_t kMinBudgetBytes = 2u << 20, kMaxBudgetBytes = 32u << 20;
// Opaque copies at least this big are made to take SDL's plain copy (see CopyOpaque).
constexpr int kPlainCopyPixels = 64 * 64;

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
uint32_t Argb(SDL_Color c) {
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

}  // namespace

size_t Renderer::SoftKeyHash::operator()(const SoftKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh,
                  (k.ux + 1) | (k.uy + 1) << 2 | (k.vx + 1) << 4 | (k.vy + 1) << 6 | k.turn << 8})
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
    h = Mix(h, k.color);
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
    if (!AxisCopy(r.texture, access, src, dst, ux, uy, vx, vy, col, true)) return CopyTurned(r, p, u0, v0, u1, v1, col);
    return true;
}

bool Renderer::AxisCopy(SDL_Texture* page, int access, const SDL_Rect& src, const SDL_Rect& dst, int ux, int uy,
                        int vx, int vy, SDL_Color col, bool exact) {
    const bool upright = ux == 1 && vy == 1;
    const uint32_t argb = Argb(col);
    // A picture shown as it is on its page is copied from the page; any other (scaled, turned or
    // tinted) from a copy made once with all of that in its pixels, which blends several times
    // faster than a tinted copy and not at all when it is opaque.
    if (upright && src.w == dst.w && src.h == dst.h && argb == 0xFFFFFFFF) {
        SDL_SetTextureColorMod(page, 255, 255, 255);
        SDL_SetTextureAlphaMod(page, 255);
        SDL_RenderCopy(renderer_, page, &src, &dst);
        return true;
    }
    if (access == SDL_TEXTUREACCESS_STREAMING) {
        const SoftKey k{page, src.x, src.y, src.w, src.h, dst.w, dst.h, ux, uy, vx, vy, 0, argb};
        if (SDL_Texture* copy = ScaledCopy(k, src.w * src.h <= kCopyAtOncePixels)) {
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            if (SDL_GetTextureBlendMode(copy, &mode) == 0 && mode == SDL_BLENDMODE_NONE)
                CopyOpaque(copy, {0, 0, dst.w, dst.h}, dst);
            else
                SDL_RenderCopy(renderer_, copy, nullptr, &dst);
            return true;
        }
    }
    if (!upright || !exact) return false;
    // Scaled roughly and tinted as it goes until its copy is made.
    SDL_SetTextureColorMod(page, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(page, col.a);
    SDL_RenderCopy(renderer_, page, &src, &dst);
    return true;
}

bool Renderer::BakeTint(uint32_t* px, size_t n, uint32_t color) {
    bool opaque = true;
    if (color == 0xFFFFFFFF) {
        uint32_t all = 0xFF000000;
        for (size_t i = 0; i < n; ++i) all &= px[i];
        return (all >> 24) == 255;
    }
    const uint32_t ca = color >> 24, cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    if (n >= 1024) {
        // A big copy (a stretched panel) looks the products up: each channel's 256 of them once.
        std::array<uint32_t, 256> ta, tr, tg, tb;
        for (uint32_t x = 0; x < 256; ++x)
            ta[x] = x * ca / 255 << 24, tr[x] = x * cr / 255 << 16, tg[x] = x * cg / 255 << 8, tb[x] = x * cb / 255;
        uint32_t all = 0xFF000000;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = px[i];
            const uint32_t out = ta[v >> 24] | tr[(v >> 16) & 0xFF] | tg[(v >> 8) & 0xFF] | tb[v & 0xFF];
            px[i] = out;
            all &= out;
        }
        return (all >> 24) == 255;
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = px[i];
        // As SDL modulates: each channel times the tint's, over 255, rounded down.
        const uint32_t a = (v >> 24) * ca / 255, r = ((v >> 16) & 0xFF) * cr / 255, g = ((v >> 8) & 0xFF) * cg / 255,
                       b = (v & 0xFF) * cb / 255;
        px[i] = a << 24 | r << 16 | g << 8 | b;
        opaque &= a == 255;
    }
    return opaque;
}

SDL_Texture* Renderer::UploadCopy(const uint32_t* px, int w, int h, bool opaque, bool readable) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px, w * 4);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

Renderer::SoftEntry& Renderer::SoftCopyEntry(const SoftKey& k, bool* build, bool now) {
    auto [it, fresh] = soft_.try_emplace(k);
    SoftEntry& e = it->second;
    if (fresh || e.lastUsed != frame_) ++e.frames;
    e.lastUsed = frame_;
    // Made from the second frame a picture shows at this size on (sizes that change every frame,
    // a pop or a bump, are never made at all), or at once when asked (making one costs less than
    // one tinted copy from the page).
    // A single frame (a shot) gets all of its copies, whatever they cost. So does the very first
    // frame, within the budget: everything on it is new, and SDL's rough scaled and tinted copy
    // would cost more than the copy that the second frame makes anyway.
    const bool first = frame_ == 0;
    const bool eager = now || eager_ || stillFrames_ || first;
    *build = !e.texture && (!fresh || eager) &&
             (stillFrames_ || ((first || builtThisFrame_ < kBuildsPerFrame) && softBytes_ <= SoftBudget()));
    return e;
}

void Renderer::KeepSoftCopy(SoftEntry& e, SDL_Texture* t, int w, int h) {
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

SDL_Texture* Renderer::ScaledCopy(const SoftKey& k, bool now) {
    bool build = false;
    SoftEntry& e = SoftCopyEntry(k, &build, now);
    if (e.texture || !build) return e.texture;
    if (k.ux == 1 && k.vy == 1) return UprightCopy(k, e);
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
    SDL_FreeSurface(src);
    SDL_Texture* t = nullptr;
    if (ok) {
        std::vector<uint32_t> out(static_cast<size_t>(k.dw) * k.dh);
        for (int j = 0; j < lv; ++j) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mid->pixels) + j * mid->pitch);
            if (k.ux == 1 && k.vy == 1) {
                std::memcpy(&out[static_cast<size_t>(j) * k.dw], row, static_cast<size_t>(lu) * 4);
                continue;
            }
            for (int i = 0; i < lu; ++i) {
                const int x = k.ux > 0 ? i : k.ux < 0 ? k.dw - 1 - i : k.vx > 0 ? j : k.dw - 1 - j;
                const int y = k.uy > 0 ? i : k.uy < 0 ? k.dh - 1 - i : k.vy > 0 ? j : k.dh - 1 - j;
                out[static_cast<size_t>(y) * k.dw + x] = row[i];
            }
        }
        const bool opaque = BakeTint(out.data(), out.size(), k.color);
        t = UploadCopy(out.data(), k.dw, k.dh, opaque);
        if (t) KeepSoftCopy(e, t, k.dw, k.dh);
    }
    if (mid) SDL_FreeSurface(mid);
    return t;
}

SDL_Texture* Renderer::UprightCopy(const SoftKey& k, SoftEntry& e) {
    // Scaled and tinted straight into the copy's own pixels: no buffers between.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, k.dw, k.dh);
    if (!t) return nullptr;
    void* px = nullptr;
    int pitch = 0;
    SDL_Surface* dst = nullptr;
    SDL_Surface* src = nullptr;
    if (SDL_LockTexture(t, nullptr, &px, &pitch) == 0)
        dst = SDL_CreateRGBSurfaceWithFormatFrom(px, k.dw, k.dh, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (dst) src = LockSourceRegion(k);
    bool ok = src != nullptr;
    if (ok && k.dw == k.sw && k.dh == k.sh) {
        for (int y = 0; y < k.dh; ++y)
            std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch,
                        static_cast<uint8_t*>(src->pixels) + y * src->pitch, static_cast<size_t>(k.dw) * 4);
    } else if (ok) {
        ok = SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
    }
    if (src) {
        SDL_UnlockTexture(k.texture);
        SDL_FreeSurface(src);
    }
    bool opaque = true;
    if (ok && pitch == k.dw * 4) {
        opaque = BakeTint(static_cast<uint32_t*>(px), static_cast<size_t>(k.dw) * k.dh, k.color);
    } else if (ok) {
        for (int y = 0; y < k.dh; ++y)
            opaque &= BakeTint(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(px) + static_cast<size_t>(y) * pitch),
                               static_cast<size_t>(k.dw), k.color);
    }
    if (dst) SDL_FreeSurface(dst);
    if (px) SDL_UnlockTexture(t);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    KeepSoftCopy(e, t, k.dw, k.dh);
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
    // Only a turned rectangle: its second edge is its first turned a quarter on (or back, mirrored).
    const float cross = e1x * e2y - e1y * e2x;
    if (r.solid || l1 < 2 || l2 < 2 || std::abs(e1x * e2x + e1y * e2y) > 0.02f * l1 * l2)
        return CopyTurned(r, p, u0, v0, u1, v1, col);
    int access = 0, tw = 0, th = 0;
    if (!r.texture || SDL_QueryTexture(r.texture, nullptr, &access, &tw, &th) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return CopyTurned(r, p, u0, v0, u1, v1, col);
    const int steps = 360 / kTurnStep;
    const float degrees = std::atan2(e1y, e1x) * (180.0f / 3.14159265f);
    const int turn = ((static_cast<int>(std::lround(degrees / kTurnStep)) % steps) + steps) % steps;
    const int sx = static_cast<int>(std::lround(u0 * tw)), sy = static_cast<int>(std::lround(v0 * th));
    const SDL_Rect src{sx, sy, static_cast<int>(std::lround(u1 * tw)) - sx, static_cast<int>(std::lround(v1 * th)) - sy};
    if (src.w <= 0 || src.h <= 0) return true;
    const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    const bool mirrored = cross < 0;
    // Near a quarter turn: the quarter-turned copy, round the quad's centre; in the ground picture,
    // made once, at its very angle.
    if (turn % (90 / kTurnStep) == 0 && eager_) return CopyTurned(r, p, u0, v0, u1, v1, col);
    if (turn % (90 / kTurnStep) == 0) {
        static constexpr int kDir[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const int q = turn / (90 / kTurnStep);
        const int ux = kDir[q][0], uy = kDir[q][1];
        const int vx = mirrored ? uy : -uy, vy = mirrored ? -ux : ux;
        const int w = static_cast<int>(std::lround(ux != 0 ? l1 : l2)), h = static_cast<int>(std::lround(ux != 0 ? l2 : l1));
        const SDL_Rect dst{static_cast<int>(std::lround(cx - w * 0.5f)), static_cast<int>(std::lround(cy - h * 0.5f)), w, h};
        Flush();
        if (!AxisCopy(r.texture, access, src, dst, ux, uy, vx, vy, col, false)) return CopyTurned(r, p, u0, v0, u1, v1, col);
        return true;
    }
    const SoftKey k{r.texture, src.x, src.y, src.w, src.h, static_cast<int>(std::lround(l1)),
                    static_cast<int>(std::lround(l2)), 0, 0, 0, mirrored ? -1 : 0, turn, Argb(col)};
    // A frame of play: not drawn ahead, not a still frame, not the very first.
    const bool live = !eager_ && !stillFrames_ && frame_ > 0;
    // A big picture in a frame of play gets no copy per angle: one that keeps turning (a spinning
    // wheel, at a new angle nearly every frame) would fill the budget with them and push out
    // everything else's. It is turned into a scratch picture of its own instead, the same pixels;
    // with every scratch taken in this frame, it gets its copies after all.
    if (k.dw * k.dh > kTurnAtOncePixels && live) {
        auto made = soft_.find(k);
        if (const Scratch* t = made == soft_.end() || !made->second.texture ? ScratchTurn(k) : nullptr) {
            DrawScratch(*t, cx, cy);
            return true;
        }
    }
    // On the interface, a small picture that turns from frame to frame (the wheel's prizes and
    // their labels, turning with it) is turned afresh for each frame too: its copies, one per
    // angle and each drawn once, would crowd out those that are drawn again.
    if (drawing_ >= 0 && live && TurningOnScreen(k)) {
        auto made = soft_.find(k);
        if (const Scratch* t = made == soft_.end() || !made->second.texture ? PassingTurn(k) : nullptr) {
            DrawScratch(*t, cx, cy);
            return true;
        }
    }
    SoftEntry* e = nullptr;
    SDL_Texture* tex = TurnedCopy(k, &e);
    if (!tex) {
        // No copy yet (or no room for one): turned for this frame alone, the same pixels; else
        // the renderer's own turned copy, never the textured triangles, which the software
        // renderer can read past the end of a page with.
        if (live && k.dw * k.dh <= kTurnAtOncePixels) {
            if (const Scratch* t = PassingTurn(k)) {
                DrawScratch(*t, cx, cy);
                return true;
            }
        }
        return CopyTurned(r, p, u0, v0, u1, v1, col);
    }
    Flush();
    const SDL_Rect dst{static_cast<int>(std::lround(cx - e->w * 0.5f)), static_cast<int>(std::lround(cy - e->h * 0.5f)), e->w,
                       e->h};
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    return true;
}

SDL_Texture* Renderer::TurnedCopy(const SoftKey& k, SoftEntry** entry) {
    bool build = false;
    // A small picture is turned at once: the renderer's own turn would cost about as much.
    const bool small = k.dw * k.dh <= kTurnAtOncePixels;
    SoftEntry& e = SoftCopyEntry(k, &build, small);
    *entry = &e;
    if (e.texture || !build) return e.texture;
    if (k.color == 0xFFFFFFFF || !small) {
        std::vector<uint32_t>& out = turnOut_;
        int bw = 0, bh = 0;
        if (!TurnPixels(k, out, bw, bh)) return nullptr;
        if (k.color != 0xFFFFFFFF) BakeTint(out.data(), out.size(), k.color);
        SDL_Texture* t = UploadCopy(out.data(), bw, bh, false, small);
        if (t) KeepSoftCopy(e, t, bw, bh);
        return t;
    }
    // A small tinted picture (a truck's shadow) is its untinted copy with the tint baked in: the
    // turn is made once for both, and the untinted one is kept for the body drawn next.
    SoftKey plainKey = k;
    plainKey.color = 0xFFFFFFFF;
    auto plain = soft_.find(plainKey);
    std::vector<uint32_t>& out = turnOut_;
    int bw = 0, bh = 0;
    if (plain != soft_.end() && plain->second.texture && ReadCopy(plain->second, out)) {
        bw = plain->second.w, bh = plain->second.h;
    } else {
        if (!TurnPixels(k, out, bw, bh)) return nullptr;
        SoftEntry& p = soft_[plainKey];
        if (!p.texture) {
            if (SDL_Texture* t = UploadCopy(out.data(), bw, bh, false, true)) {
                if (p.frames == 0 || p.lastUsed != frame_) ++p.frames;
                p.lastUsed = frame_;
                KeepSoftCopy(p, t, bw, bh);
            }
        }
    }
    BakeTint(out.data(), out.size(), k.color);
    SDL_Texture* t = UploadCopy(out.data(), bw, bh, false);
    if (!t) return nullptr;
    KeepSoftCopy(e, t, bw, bh);
    return t;
}

const Renderer::Scratch* Renderer::ScratchTurn(const SoftKey& k) {
    // The picture's own scratch when it has one at this angle, else the one drawn longest ago;
    // none when all of them are drawn in this frame (the picture gets copies per angle then).
    Scratch* slot = nullptr;
    for (Scratch& s : scratch_) {
        if (s.texture && s.key == k) {
            s.lastUsed = frame_;
            return &s;
        }
        if (!slot || s.lastUsed < slot->lastUsed) slot = &s;
    }
    if (slot->texture && slot->lastUsed == frame_) return nullptr;
    int bw = 0, bh = 0;
    TurnBox(k, bw, bh);
    if (!MakeScratch(*slot, k, bw, bh)) return nullptr;
    // Turned straight into the scratch's pixels.
    slot->key = {};
    void* px = nullptr;
    int pitch = 0;
    const SDL_Rect rect{0, 0, bw, bh};
    if (SDL_LockTexture(slot->texture, &rect, &px, &pitch) != 0) return nullptr;
    auto* out = static_cast<uint32_t*>(px);
    const size_t step = static_cast<size_t>(pitch) / 4;
    const bool ok = TurnInto(k, out, step, bw, bh, &slot->inked);
    if (ok && k.color != 0xFFFFFFFF)
        for (int y = 0; y < bh; ++y) BakeTint(out + y * step, static_cast<size_t>(bw), k.color);
    SDL_UnlockTexture(slot->texture);
    if (!ok) return nullptr;
    slot->key = k;
    slot->w = bw, slot->h = bh;
    slot->lastUsed = frame_;
    return slot;
}

bool Renderer::TurningOnScreen(const SoftKey& k) {
    SoftKey source = k;
    source.turn = 0;
    shownNow_.insert(k);
    sourcesNow_.insert(source);
    // Shown last frame, but at none of the angles it shows at now.
    return sourcesLast_.count(source) != 0 && shownLast_.count(k) == 0;
}

void Renderer::DrawScratch(const Scratch& s, float cx, float cy) {
    // Only the part with anything in it: the rest of the box is clear, which blends to nothing.
    if (s.inked.w <= 0 || s.inked.h <= 0) return;
    Flush();
    const SDL_Rect dst{static_cast<int>(std::lround(cx - s.w * 0.5f)) + s.inked.x,
                       static_cast<int>(std::lround(cy - s.h * 0.5f)) + s.inked.y, s.inked.w, s.inked.h};
    SDL_RenderCopy(renderer_, s.texture, &s.inked, &dst);
}

const Renderer::Scratch* Renderer::PassingTurn(const SoftKey& k) {
    // The frame's next scratch of its own (each drawn picture keeps its pixels until the frame is
    // done).
    if (passingUsed_ == passing_.size()) {
        if (passing_.size() >= kPassingTurns) return nullptr;
        passing_.emplace_back();
    }
    Scratch& slot = passing_[passingUsed_];
    // A text's shadow comes just before the text, the same turn tinted: the turn is made once for
    // both.
    SoftKey plain = k;
    plain.color = 0xFFFFFFFF;
    if (!(passingPlain_ == plain)) {
        passingPlain_ = {};
        if (!TurnPixels(plain, passingOut_, passingW_, passingH_, &passingInked_)) return nullptr;
        passingPlain_ = plain;
    }
    const int bw = passingW_, bh = passingH_;
    if (!MakeScratch(slot, k, bw, bh)) return nullptr;
    void* px = nullptr;
    int pitch = 0;
    const SDL_Rect rect{0, 0, bw, bh};
    if (SDL_LockTexture(slot.texture, &rect, &px, &pitch) != 0) return nullptr;
    const uint32_t* from = passingOut_.data();
    if (k.color != 0xFFFFFFFF) {
        turnOut_.assign(passingOut_.begin(), passingOut_.end());
        BakeTint(turnOut_.data(), turnOut_.size(), k.color);
        from = turnOut_.data();
    }
    for (int y = 0; y < bh; ++y)
        std::memcpy(static_cast<uint8_t*>(px) + static_cast<size_t>(y) * pitch, from + static_cast<size_t>(y) * bw,
                    static_cast<size_t>(bw) * 4);
    SDL_UnlockTexture(slot.texture);
    slot.key = k;
    slot.w = bw, slot.h = bh;
    slot.inked = passingInked_;
    slot.lastUsed = frame_;
    ++passingUsed_;
    return &slot;
}

bool Renderer::MakeScratch(Scratch& s, const SoftKey& k, int bw, int bh) {
    if (s.texture && s.texW >= bw && s.texH >= bh) return true;
    // Made big enough for the picture at any angle, so that it serves all of a turn.
    DropScratch(s);
    const int side = static_cast<int>(std::ceil(std::hypot(static_cast<float>(k.dw), static_cast<float>(k.dh)))) + 3;
    s.texW = std::max(side, bw), s.texH = std::max(side, bh);
    s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.texW, s.texH);
    if (!s.texture) {
        s = Scratch{};
        return false;
    }
    scratchBytes_ += static_cast<size_t>(s.texW) * s.texH * 4;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::DropScratch(Scratch& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    scratchBytes_ -= static_cast<size_t>(s.texW) * s.texH * 4;
    s = Scratch{};
}

void Renderer::ForgetTurnsOf(SDL_Texture* gone) {
    if (bigSourceKey_.texture == gone) bigSourceKey_ = {};
    if (passingPlain_.texture == gone) passingPlain_ = {};
    std::erase_if(shownLast_, [gone](const SoftKey& k) { return k.texture == gone; });
    std::erase_if(sourcesLast_, [gone](const SoftKey& k) { return k.texture == gone; });
    for (TurnSlot& s : turnSources_)
        if (s.key.texture == gone) s = TurnSlot{};
    for (Scratch& s : scratch_)
        if (s.texture && s.key.texture == gone) s.key = {};
}

bool Renderer::ReadCopy(const SoftEntry& e, std::vector<uint32_t>& out) {
    void* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(e.texture, nullptr, &px, &pitch) != 0) return false;
    out.resize(static_cast<size_t>(e.w) * e.h);
    for (int y = 0; y < e.h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * e.w], static_cast<const uint8_t*>(px) + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(e.w) * 4);
    SDL_UnlockTexture(e.texture);
    return true;
}

bool Renderer::WeightedSource(const SoftKey& k, std::vector<uint32_t>& pm) {
    // The picture at its size on screen, upright, with its colours weighted by their alpha so
    // that the turn can blend neighbours without dark fringes.
    // Into buffers kept from turn to turn: big ones would come fresh from the system every time.
    SDL_Surface* src = LockSourceRegion(k);
    if (!src) return false;
    turnMid_.resize(static_cast<size_t>(k.dw) * k.dh);
    SDL_Surface* mid = SDL_CreateRGBSurfaceWithFormatFrom(turnMid_.data(), k.dw, k.dh, 32, k.dw * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    const bool ok = mid && SDL_SoftStretchLinear(src, nullptr, mid, nullptr) == 0;
    SDL_UnlockTexture(k.texture);
    SDL_FreeSurface(src);
    if (!ok) {
        if (mid) SDL_FreeSurface(mid);
        return false;
    }
    // Weighted, with a clear border of one pixel all round, so that the look-ups need no checks.
    const int pw = k.dw + 2, ph = k.dh + 2;
    pm.assign(static_cast<size_t>(pw) * ph, 0);
    for (int y = 0; y < k.dh; ++y) {
        // A mirrored picture is turned upside down first, then turned the other way round.
        const int from = k.vy < 0 ? k.dh - 1 - y : y;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mid->pixels) + from * mid->pitch);
        uint32_t* o = &pm[static_cast<size_t>(y + 1) * pw + 1];
        for (int x = 0; x < k.dw; ++x) {
            const uint32_t v = row[x], a = v >> 24;
            const uint32_t rb = ((v & 0xFF00FF) * a + 0x800080) >> 8 & 0xFF00FF;
            const uint32_t g = ((v & 0xFF00) * a + 0x8000) >> 8 & 0xFF00;
            o[x] = a << 24 | rb | g;
        }
    }
    SDL_FreeSurface(mid);
    return true;
}

std::vector<uint32_t>* Renderer::TurnSource(const SoftKey& k) {
    SoftKey source = k;
    source.turn = 0, source.color = 0;
    // A big picture turning (a spinning wheel) keeps its upright, weighted picture from turn to
    // turn: only the turn is made again. So do the small ones, which turn with it (its sectors'
    // pictures and labels) or come round again (a truck on the road), in a few slots of their own.
    if (k.dw * k.dh > kTurnAtOncePixels) {
        if (!(bigSourceKey_ == source) || bigSource_.empty()) {
            bigSourceKey_ = {};
            if (!WeightedSource(k, bigSource_)) return nullptr;
            bigSourceKey_ = source;
        }
        return &bigSource_;
    }
    TurnSlot* slot = nullptr;
    for (TurnSlot& s : turnSources_) {
        if (s.key.texture && s.key == source) {
            s.lastUsed = frame_;
            return &s.pixels;
        }
        if (!slot || !s.key.texture || (slot->key.texture && s.lastUsed < slot->lastUsed)) slot = &s;
    }
    slot->key = {};
    if (!WeightedSource(k, slot->pixels)) return nullptr;
    slot->key = source;
    slot->lastUsed = frame_;
    return &slot->pixels;
}

namespace {

// Where each pixel of four rows of the turn looks back into the picture: from each row's start,
// one step on per pixel, the four rows side by side (each row adds its steps in the same order as
// one row alone would, so the positions are the same to the last bit). Row r's are at r * stride.
void StepRows(const float (&u0)[4], const float (&v0)[4], float cs, float sn, int n, int stride, float* us,
              float* vs) {
#if defined(RIGMERGE_TURN_SSE2)
    __m128 u = _mm_loadu_ps(u0), v = _mm_loadu_ps(v0);
    const __m128 du = _mm_set1_ps(cs), dv = _mm_set1_ps(sn);
    for (int x = 0; x < n; x += 4) {
        __m128 a0 = u, a1 = _mm_add_ps(a0, du), a2 = _mm_add_ps(a1, du), a3 = _mm_add_ps(a2, du);
        u = _mm_add_ps(a3, du);
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        _mm_storeu_ps(us + x, a0), _mm_storeu_ps(us + stride + x, a1);
        _mm_storeu_ps(us + 2 * stride + x, a2), _mm_storeu_ps(us + 3 * stride + x, a3);
        __m128 b0 = v, b1 = _mm_sub_ps(b0, dv), b2 = _mm_sub_ps(b1, dv), b3 = _mm_sub_ps(b2, dv);
        v = _mm_sub_ps(b3, dv);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        _mm_storeu_ps(vs + x, b0), _mm_storeu_ps(vs + stride + x, b1);
        _mm_storeu_ps(vs + 2 * stride + x, b2), _mm_storeu_ps(vs + 3 * stride + x, b3);
    }
#else
    for (int r = 0; r < 4; ++r) {
        float u = u0[r], v = v0[r];
        for (int x = 0; x < ((n + 3) & ~3); ++x, u += cs, v -= sn) us[r * stride + x] = u, vs[r * stride + x] = v;
    }
#endif
}

// The first pixel of [a, b) past the ones that hold to keep (which come first), looked for from
// where the steps say it is and walked to from there.
template <typename Keep>
int Boundary(const float* w, int a, int b, float at, Keep keep) {
    int x = a;
    if (b - a > 1 && w[b - 1] != w[a]) {
        const float guess = a + (at - w[a]) * static_cast<float>(b - 1 - a) / (w[b - 1] - w[a]);
        x = static_cast<int>(std::clamp(guess, static_cast<float>(a), static_cast<float>(b)));
    }
    while (x > a && !keep(w[x - 1])) --x;
    while (x < b && keep(w[x])) ++x;
    return x;
}

// The pixels of [a, b) whose w lies strictly between lo and hi, w stepping one way along the row.
void Within(const float* w, float lo, float hi, int& a, int& b) {
    if (a >= b) return;
    if (w[a] <= w[b - 1]) {
        a = Boundary(w, a, b, lo, [lo](float f) { return f <= lo; });
        b = Boundary(w, a, b, hi, [hi](float f) { return f < hi; });
    } else {
        b = Boundary(w, a, b, lo, [lo](float f) { return f > lo; });
        a = Boundary(w, a, b, hi, [hi](float f) { return f >= hi; });
    }
}

// Back to straight colours: 255 / alpha in 65536ths, looked up instead of divided.
const std::array<uint32_t, 256>& Inverses() {
    static const auto inverse = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t a = 1; a < 256; ++a) t[a] = (255u << 16) / a;
        return t;
    }();
    return inverse;
}

#if defined(RIGMERGE_TURN_SSE2)
__m128i Two(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Lanes 0 and 2 (Pick<0>) or 1 and 3 (Pick<1>) of a, then the same of b.
template <int Odd>
__m128i Pick(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b),
                                           Odd ? _MM_SHUFFLE(3, 1, 3, 1) : _MM_SHUFFLE(2, 0, 2, 0)));
}

// first and second mixed, on 16-bit lanes: first * keep + second * take, in 256ths, rounded down.
__m128i Mix(__m128i first, __m128i second, __m128i keep, __m128i take) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(first, keep), _mm_mullo_epi16(second, take)), 8);
}

// Four pixels of a turn, looked up in the bordered, alpha-weighted picture pm (pw wide): at holds
// each pixel's top-left neighbour, fx and fy how far on it lies towards the next ones (in 256ths).
// Each is its four neighbours mixed across, then down, rounded down each time, back in straight
// colours. clear: every neighbour of all four is clear (so is the result).
__m128i TurnFour(const uint32_t* pm, ptrdiff_t pw, __m128i at, __m128i fx, __m128i fy, bool& clear) {
    const uint64_t at01 = static_cast<uint64_t>(_mm_cvtsi128_si64(at));
    const uint64_t at23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(at, at)));
    const uint32_t* q0 = pm + static_cast<uint32_t>(at01);
    const uint32_t* q1 = pm + (at01 >> 32);
    const uint32_t* q2 = pm + static_cast<uint32_t>(at23);
    const uint32_t* q3 = pm + (at23 >> 32);
    // The two neighbours above each pixel lie side by side, so do the two below: p0..p3 of all four.
    const __m128i top01 = _mm_unpacklo_epi64(Two(q0), Two(q1)), top23 = _mm_unpacklo_epi64(Two(q2), Two(q3));
    const __m128i bottom01 = _mm_unpacklo_epi64(Two(q0 + pw), Two(q1 + pw));
    const __m128i bottom23 = _mm_unpacklo_epi64(Two(q2 + pw), Two(q3 + pw));
    const __m128i p0 = Pick<0>(top01, top23), p1 = Pick<1>(top01, top23);
    const __m128i p2 = Pick<0>(bottom01, bottom23), p3 = Pick<1>(bottom01, bottom23);
    const __m128i zero = _mm_setzero_si128();
    const __m128i any = _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3));
    clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(any, zero))) == 0xF;
    if (clear) return zero;
    // Two channels to a lane, each on 16 bits (blue and red, green and alpha), each pixel's weight
    // on both halves of its lane.
    const __m128i whole = _mm_set1_epi16(256), low = _mm_set1_epi32(0x00FF00FF);
    const __m128i wx = _mm_or_si128(fx, _mm_slli_epi32(fx, 16)), wy = _mm_or_si128(fy, _mm_slli_epi32(fy, 16));
    const __m128i vx = _mm_sub_epi16(whole, wx), vy = _mm_sub_epi16(whole, wy);
    const __m128i rb = Mix(Mix(_mm_and_si128(p0, low), _mm_and_si128(p1, low), vx, wx),
                           Mix(_mm_and_si128(p2, low), _mm_and_si128(p3, low), vx, wx), vy, wy);
    const __m128i ag = Mix(Mix(_mm_srli_epi16(p0, 8), _mm_srli_epi16(p1, 8), vx, wx),
                           Mix(_mm_srli_epi16(p2, 8), _mm_srli_epi16(p3, 8), vx, wx), vy, wy);
    const __m128i c = _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
    // Where the four neighbours are opaque, no division by the alpha is needed (the blend of four
    // 255s is 255, and 255 / 255 leaves the colours as they are).
    const __m128i all = _mm_and_si128(_mm_and_si128(p0, p1), _mm_and_si128(p2, p3));
    const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(all, 24), _mm_set1_epi32(255));
    if (_mm_movemask_ps(_mm_castsi128_ps(opaque)) == 0xF) return c;
    // The others: each channel times 255 / alpha (looked up in 65536ths, its whole and its fraction
    // on 16 bits each), rounded, at most 255; the alpha as it is (a clear one has no colour left).
    const auto& inverse = Inverses();
    alignas(16) uint32_t alpha[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(alpha), _mm_srli_epi32(c, 24));
    const __m128i inv = _mm_setr_epi32(static_cast<int>(inverse[alpha[0]]), static_cast<int>(inverse[alpha[1]]),
                                       static_cast<int>(inverse[alpha[2]]), static_cast<int>(inverse[alpha[3]]));
    const __m128i lowHalf = _mm_set1_epi32(0xFFFF), most = _mm_set1_epi16(255);
    const __m128i wholes = _mm_srli_epi32(inv, 16), parts = _mm_and_si128(inv, lowHalf);
    const __m128i ih = _mm_or_si128(wholes, _mm_slli_epi32(wholes, 16));
    const __m128i il = _mm_or_si128(parts, _mm_slli_epi32(parts, 16));
    auto straight = [&](__m128i ch) {
        const __m128i fraction = _mm_add_epi16(_mm_mulhi_epu16(ch, il), _mm_srli_epi16(_mm_mullo_epi16(ch, il), 15));
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(ch, ih), fraction);
        return _mm_sub_epi16(v, _mm_subs_epu16(v, most));
    };
    const __m128i ga = _mm_or_si128(_mm_and_si128(straight(ag), lowHalf), _mm_andnot_si128(lowHalf, ag));
    const __m128i unweighted = _mm_or_si128(straight(rb), _mm_slli_epi16(ga, 8));
    return _mm_or_si128(_mm_and_si128(opaque, c), _mm_andnot_si128(opaque, unweighted));
}
#else
// One pixel of a turn, as TurnFour makes four: at is its top-left neighbour in pm, fx and fy in
// 256ths. clear: its four neighbours are clear (so is the result).
uint32_t TurnOne(const uint32_t* pm, ptrdiff_t pw, size_t at, uint32_t fx, uint32_t fy, bool& clear) {
    const uint32_t* p = pm + at;
    const uint32_t p0 = p[0], p1 = p[1], p2 = p[pw], p3 = p[pw + 1];
    clear = (p0 | p1 | p2 | p3) == 0;
    if (clear) return 0;
    // Two channels at a time, weights in 256ths.
    auto mix = [](uint32_t a, uint32_t b, uint32_t f) {
        const uint32_t rb = ((a & 0xFF00FF) * (256 - f) + (b & 0xFF00FF) * f) >> 8 & 0xFF00FF;
        const uint32_t ag = (((a >> 8) & 0xFF00FF) * (256 - f) + ((b >> 8) & 0xFF00FF) * f) & 0xFF00FF00;
        return rb | ag;
    };
    const uint32_t c = mix(mix(p0, p1, fx), mix(p2, p3, fx), fy);
    if ((p0 & p1 & p2 & p3) >> 24 == 255) return c;
    const uint32_t a = c >> 24, inv = Inverses()[a];
    const uint32_t r = std::min(255u, (((c >> 16) & 0xFF) * inv + 0x8000) >> 16);
    const uint32_t g = std::min(255u, (((c >> 8) & 0xFF) * inv + 0x8000) >> 16);
    const uint32_t b = std::min(255u, ((c & 0xFF) * inv + 0x8000) >> 16);
    return a == 0 ? 0 : a << 24 | r << 16 | g << 8 | b;
}
#endif

}  // namespace

void Renderer::TurnBox(const SoftKey& k, int& bw, int& bh) {
    const float rad = static_cast<float>(k.turn * kTurnStep) * (3.14159265f / 180.0f);
    const float cs = std::cos(rad), sn = std::sin(rad);
    bw = static_cast<int>(std::ceil(std::abs(k.dw * cs) + std::abs(k.dh * sn))) + 2;
    bh = static_cast<int>(std::ceil(std::abs(k.dw * sn) + std::abs(k.dh * cs))) + 2;
}

bool Renderer::TurnPixels(const SoftKey& k, std::vector<uint32_t>& out, int& bw, int& bh, SDL_Rect* inked) {
    TurnBox(k, bw, bh);
    out.resize(static_cast<size_t>(bw) * bh);
    return TurnInto(k, out.data(), static_cast<size_t>(bw), bw, bh, inked);
}

bool Renderer::TurnInto(const SoftKey& k, uint32_t* dst, size_t pitch, int bw, int bh, SDL_Rect* inked) {
    turnUsed_ = frame_;
    const std::vector<uint32_t>* source = TurnSource(k);
    if (!source) return false;
    const uint32_t* pm = source->data();
    const int pw = k.dw + 2;

    // Turned about its centre into its bounding box: each pixel looks back into the picture.
    const float rad = static_cast<float>(k.turn * kTurnStep) * (3.14159265f / 180.0f);
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Four rows of each, and room for a last four read past the end of the last row.
    const int stride = (bw + 3) & ~3;
    turnSteps_.resize(static_cast<size_t>(stride) * 8 + 4);
    float* us = turnSteps_.data();
    float* vs = us + 4 * stride;
#if defined(RIGMERGE_TURN_SSE2)
    const __m128i rowStep = _mm_set1_epi32(pw | 1 << 16);
    const __m128 one = _mm_set1_ps(1.0f), parts = _mm_set1_ps(256.0f);
#endif
    // The part of the box with anything in it: columns inkX0 to inkX1, rows inkY0 to inkY1.
    int inkX0 = bw, inkX1 = 0, inkY0 = bh, inkY1 = 0;
    for (int y = 0; y < bh; y += 4) {
        float u0[4], v0[4];
        for (int r = 0; r < 4; ++r) {
            const int row = y + r;
            const float Y = row + 0.5f - bh * 0.5f;
            u0[r] = cs * (0.5f - bw * 0.5f) + sn * Y + k.dw * 0.5f - 0.5f;
            v0[r] = -sn * (0.5f - bw * 0.5f) + cs * Y + k.dh * 0.5f - 0.5f;
        }
        StepRows(u0, v0, cs, sn, bw, stride, us, vs);
        for (int r = 0; r < 4 && y + r < bh; ++r) {
            const float* U = us + r * stride;
            const float* V = vs + r * stride;
            // Only the run of the row that looks into the picture at all: along a row the look-ups
            // move one way, so it is one run.
            int a = 0, b = bw;
            Within(U, -1, static_cast<float>(k.dw), a, b);
            Within(V, -1, static_cast<float>(k.dh), a, b);
            // Every pixel is written: those off the run, and the clear ones on it, as clear.
            uint32_t* o = dst + static_cast<size_t>(y + r) * pitch;
            std::fill(o, o + a, 0u);
            std::fill(o + std::max(a, b), o + bw, 0u);
            int rowX0 = bw, rowX1 = 0;
#if defined(RIGMERGE_TURN_SSE2)
            for (int x = a; x < b; x += 4) {
                // Four pixels at a time. In the bordered picture the pixel (x0, y0) is at (x0 + 1,
                // y0 + 1); its offset there is y0 * pw + x0, from the two as 16-bit halves.
                const int n = std::min(4, b - x);
                const __m128 fu = _mm_add_ps(_mm_loadu_ps(U + x), one);
                const __m128 fv = _mm_add_ps(_mm_loadu_ps(V + x), one);
                const __m128i ix = _mm_cvttps_epi32(fu), iy = _mm_cvttps_epi32(fv);
                const __m128i fx = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(fu, _mm_cvtepi32_ps(ix)), parts));
                const __m128i fy = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(fv, _mm_cvtepi32_ps(iy)), parts));
                __m128i at = _mm_madd_epi16(_mm_or_si128(iy, _mm_slli_epi32(ix, 16)), rowStep);
                if (n < 4) {
                    // Past the run's end, the first pixel's look-up again (its result is not kept).
                    alignas(16) int32_t tail[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(tail), at);
                    for (int i = n; i < 4; ++i) tail[i] = tail[0];
                    at = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
                }
                bool clear = false;
                const __m128i px = TurnFour(pm, pw, at, fx, fy, clear);
                if (!clear) rowX0 = std::min(rowX0, x), rowX1 = x + n;
                if (n == 4) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), px);
                } else {
                    alignas(16) uint32_t done[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(done), px);
                    std::copy(done, done + n, o + x);
                }
            }
#else
            for (int x = a; x < b; ++x) {
                const float fu = U[x] + 1, fv = V[x] + 1;
                const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
                const uint32_t fx = static_cast<uint32_t>((fu - static_cast<float>(x0)) * 256.0f);
                const uint32_t fy = static_cast<uint32_t>((fv - static_cast<float>(y0)) * 256.0f);
                bool clear = false;
                o[x] = TurnOne(pm, pw, static_cast<size_t>(y0) * pw + x0, fx, fy, clear);
                if (!clear) rowX0 = std::min(rowX0, x), rowX1 = x + 1;
            }
#endif
            if (rowX0 < rowX1) {
                inkX0 = std::min(inkX0, rowX0), inkX1 = std::max(inkX1, rowX1);
                inkY0 = std::min(inkY0, y + r), inkY1 = y + r + 1;
            }
        }
    }
    if (inked) *inked = inkX1 > inkX0 ? SDL_Rect{inkX0, inkY0, inkX1 - inkX0, inkY1 - inkY0} : SDL_Rect{};
    return true;
}

bool Renderer::DrawGround(size_t& covered) {
    size_t n = 0;
    covered = 0;
    while (n < world_.size() && world_[n].order < 0 && world_[n].kind == 0) ++n;
    // Above the road, the grid's still layers (the cells, their ghosts and highlights, the bin)
    // join the picture as far as they are as they were last frame: the first one that moves, and
    // everything after it, is drawn as it is.
    size_t most = n;
    while (most < world_.size() && world_[most].order < kStillBelow && world_[most].kind == 0) ++most;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    uint64_t sig = Mix(Mix(static_cast<uint64_t>(ow), static_cast<uint64_t>(oh)), n);
    for (float f : {box_.scale, box_.offsetX, box_.offsetY, camera_.PixelsPerUnit(), fold_}) sig = Mix(sig, Bits(f));
    const engine::Vec2 origin = camera_.WorldToScreen({0, 0, 0});
    sig = Mix(Mix(sig, Bits(origin.x)), Bits(origin.y));
    auto mixItem = [&](size_t i) {
        const auto& s = *static_cast<const engine::SpriteRenderer*>(world_[i].item);
        const engine::Transform& t = world_[i].object->transform();
        const engine::Vec3 pos = t.position(), scale = t.lossyScale();
        sig = Mix(sig, std::hash<std::string>{}(s.sprite));
        for (float f : {pos.x, pos.y, scale.x, scale.y, t.rotationZ(), s.width, s.height, s.color.r, s.color.g,
                        s.color.b, s.color.a})
            sig = Mix(sig, Bits(f));
    };
    for (size_t i = 0; i < n; ++i) mixItem(i);
    // sigs[k]: the picture's signature with the first k still layers in it.
    std::vector<uint64_t>& sigs = groundSigsNext_;
    sigs.clear();
    sigs.push_back(sig);
    for (size_t i = n; i < most; ++i) {
        mixItem(i);
        sigs.push_back(sig);
    }
    size_t still = 0;
    while (still + 1 < sigs.size() && still + 1 < groundSigs_.size() && sigs[still + 1] == groundSigs_[still + 1])
        ++still;
    // More layers join only once they have held still for a few frames running (one that moves
    // every other frame would have the picture made again every frame); fewer at once.
    if (still > groundStill_) {
        if (++groundStillFrames_ >= kStillFrames) groundStill_ = still, groundStillFrames_ = 0;
    } else {
        groundStill_ = still, groundStillFrames_ = 0;
    }
    const size_t k = groundStill_;
    sig = sigs[k];
    n += k;
    const bool stable = k < groundSigs_.size() && sig == groundSigs_[k];
    groundSigs_.swap(groundSigsNext_);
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
    CopyGround(ow, oh);
    covered = n;
    return true;
}

void Renderer::CopyGround(int ow, int oh) {
    // The middle of the biggest opaque panel of this frame (a dialog) is left out: the panel
    // paints every pixel of it over the ground anyway. Its rect is cut inwards to whole pixels.
    SDL_Rect hole{0, 0, 0, 0};
    for (const auto& [at, rect] : occluders_) {
        const engine::Vec2 a = Out({rect.x, rect.y}), b = Out({rect.x + rect.w, rect.y + rect.h});
        const int x0 = std::max(0, static_cast<int>(std::ceil(a.x)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(a.y)));
        const int x1 = std::min(ow, static_cast<int>(std::floor(b.x)));
        const int y1 = std::min(oh, static_cast<int>(std::floor(b.y)));
        if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) > hole.w * hole.h) hole = {x0, y0, x1 - x0, y1 - y0};
    }
    // A small one saves less than the three more copies cost.
    if (hole.w * hole.h < ow * oh / 16) {
        CopyOpaque(ground_, {0, 0, ow, oh}, {0, 0, ow, oh});
        return;
    }
    const SDL_Rect around[4] = {{0, 0, ow, hole.y},
                                {0, hole.y + hole.h, ow, oh - hole.y - hole.h},
                                {0, hole.y, hole.x, hole.h},
                                {hole.x + hole.w, hole.y, ow - hole.x - hole.w, hole.h}};
    for (const SDL_Rect& r : around)
        if (r.w > 0 && r.h > 0) CopyOpaque(ground_, r, r);
}

void Renderer::CopyOpaque(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst) {
    // SDL's software renderer copies rows that start on 16-byte boundaries (both sides, and both
    // strides) with streaming stores, which go around the caches: the copy runs at the speed of
    // memory, and whatever is blended over it next reads it back from memory too, several times
    // slower than a plain copy. The first column goes on its own; the rest, one pixel on, is
    // copied plainly.
    if (!software_ || src.w != dst.w || src.h != dst.h || dst.w < 2 || dst.w * dst.h < kPlainCopyPixels ||
        (src.x & 3) != 0 || (dst.x & 3) != 0) {
        SDL_RenderCopy(renderer_, t, &src, &dst);
        return;
    }
    const SDL_Rect src0{src.x, src.y, 1, src.h}, dst0{dst.x, dst.y, 1, dst.h};
    const SDL_Rect src1{src.x + 1, src.y, src.w - 1, src.h}, dst1{dst.x + 1, dst.y, dst.w - 1, dst.h};
    SDL_RenderCopy(renderer_, t, &src0, &dst0);
    SDL_RenderCopy(renderer_, t, &src1, &dst1);
}

size_t Renderer::SoftBudget() const {
    // Two and a half screens' worth of copies at the output's size, within fixed bounds: what one
    // frame draws is under a screen's worth (the grid, the trucks, the display's texts), and the
    // rest keeps the trucks' recent turns and the screens last opened.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return std::clamp(static_cast<size_t>(ow) * static_cast<size_t>(oh) * 4 * 5 / 2, kMinBudgetBytes, kMaxBudgetBytes);
}

void Renderer::TrimSoftCopies(size_t budget) {
    std::vector<decltype(soft_)::iterator> made;
    for (auto it = soft_.begin(); it != soft_.end(); ++it)
        if (it->second.texture) made.push_back(it);
    const uint64_t drawn = frame_ - 1;  // the frame just drawn (EndSoftwareFrame counted it)
    auto rank = [drawn](const SoftEntry& e) {
        return std::tuple(e.lastUsed == drawn, e.frames > 1, e.lastUsed);
    };
    std::sort(made.begin(), made.end(), [&](const auto& a, const auto& b) { return rank(a->second) < rank(b->second); });
    for (auto it : made) {
        if (softBytes_ <= budget) break;
        SDL_DestroyTexture(it->second.texture);
        softBytes_ -= it->second.bytes;
        released_ = true;
        soft_.erase(it);
    }
}

void Renderer::EndSoftwareFrame() {
    // The turn's buffers go once they have been idle for a second.
    if (frame_ - turnUsed_ > kIdleFrames && !turnMid_.empty()) {
        for (auto* v : {&turnMid_, &turnOut_, &passingOut_, &bigSource_}) std::vector<uint32_t>().swap(*v);
        std::vector<float>().swap(turnSteps_);
        bigSourceKey_ = {};
    }
    // So do the small pictures' sources, each once it has not turned for a second.
    for (TurnSlot& s : turnSources_) {
        if (!s.pixels.empty() && frame_ - s.lastUsed > kIdleFrames) s = TurnSlot{};
    }
    // Scratch turns go once their picture has not shown for a second.
    for (Scratch& s : scratch_) {
        if (s.texture && frame_ - s.lastUsed > kIdleFrames) {
            DropScratch(s);
            released_ = true;
        }
    }
    // The frame's own scratches go from the last, once it has not been used for a second.
    while (!passing_.empty() && frame_ - passing_.back().lastUsed > kIdleFrames) {
        DropScratch(passing_.back());
        passing_.pop_back();
        released_ = true;
    }
    passingUsed_ = 0;
    passingPlain_ = {};
    shownLast_.swap(shownNow_);
    sourcesLast_.swap(sourcesNow_);
    shownNow_.clear();
    sourcesNow_.clear();
    ++frame_;
    builtThisFrame_ = 0;
    if (softBytes_ > SoftBudget()) TrimSoftCopies(SoftBudget() * 3 / 4);
#if defined(__GLIBC__)
    // Every ten seconds, when copies went since, the freed memory goes back to the system: copies
    // come and go in small blocks, which the heap would otherwise keep.
    if (released_ && frame_ % 600 == 0) {
        malloc_trim(0);
        released_ = false;
    }
#endif
    if (frame_ % 60 != 0) return;
    for (auto it = soft_.begin(); it != soft_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                softBytes_ -= it->second.bytes;
                released_ = true;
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
    for (Scratch& s : scratch_) DropScratch(s);
    for (Scratch& s : passing_) DropScratch(s);
    passing_.clear();
    if (ground_) SDL_DestroyTexture(ground_);
    ground_ = nullptr;
    groundBytes_ = 0;
}

}  // namespace frontend
