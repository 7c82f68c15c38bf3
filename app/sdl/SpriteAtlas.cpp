#include "app/sdl/SpriteAtlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "app/sdl/Letterbox.h"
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
// All in 32-bit integers: a weight is at most 256 * 256, so a colour's weighted sum stays under 2^32.
// Where row y of the smaller page (sh rows of the page's h) samples: its first row plus a fraction.
float SourceRow(int h, int sh, int y) {
    const float fy = static_cast<float>(h) / sh;
    return std::max(0.0f, (y + 0.5f) * fy - 0.5f);
}

// Where column x of the smaller page (sw columns of the page's w) samples, the same way.
float SourceColumn(int w, int sw, int x) {
    const float fx = static_cast<float>(w) / sw;
    return std::max(0.0f, (x + 0.5f) * fx - 0.5f);
}

// Columns [colBegin, colEnd) of rows [rowBegin, rowEnd) go to out, whose first row and column they are.
// rgba holds the page from row rowOrigin and column colOrigin on (all of it when both are 0).
void ShrinkRows(int w, int h, const uint8_t* rgba, int pitch, int sw, int sh, uint8_t* out, int outPitch,
                int rowBegin, int rowEnd, int colBegin, int colEnd, int rowOrigin = 0, int colOrigin = 0) {
    // Where each column samples, the same on every row.
    struct Column {
        uint32_t x0, x1, wx;  // byte offsets of the two pixels, the second's weight in 256ths
    };
    std::vector<Column> columns(static_cast<size_t>(sw));
    for (int x = colBegin; x < colEnd; ++x) {
        const float u = SourceColumn(w, sw, x);
        const int x0 = std::min(static_cast<int>(u), w - 1), x1 = std::min(x0 + 1, w - 1);
        columns[static_cast<size_t>(x)] = {static_cast<uint32_t>(x0 - colOrigin) * 4,
                                           static_cast<uint32_t>(x1 - colOrigin) * 4,
                                           static_cast<uint32_t>((u - x0) * 256)};
    }
    for (int y = rowBegin; y < rowEnd; ++y) {
        const float v = SourceRow(h, sh, y);
        const int y0 = std::min(static_cast<int>(v), h - 1), y1 = std::min(y0 + 1, h - 1);
        const uint32_t wy = static_cast<uint32_t>((v - y0) * 256);
        const uint8_t* top = rgba + static_cast<size_t>(y0 - rowOrigin) * pitch;
        const uint8_t* bottom = rgba + static_cast<size_t>(y1 - rowOrigin) * pitch;
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y - rowBegin) * outPitch);
        for (int x = colBegin; x < colEnd; ++x) {
            const Column& c = columns[static_cast<size_t>(x)];
            const uint8_t* q0 = top + c.x0;
            const uint8_t* q1 = top + c.x1;
            const uint8_t* q2 = bottom + c.x0;
            const uint8_t* q3 = bottom + c.x1;
            if ((q0[3] | q1[3] | q2[3] | q3[3]) == 0) {
                row[x - colBegin] = 0;
                continue;
            }
            const uint32_t w0 = (256 - c.wx) * (256 - wy), w1 = c.wx * (256 - wy), w2 = (256 - c.wx) * wy,
                           w3 = c.wx * wy;
            // All four equally see-through (most often opaque): the alpha weights cancel out, and the
            // weights add up to 65536.
            if (q0[3] == q1[3] && q0[3] == q2[3] && q0[3] == q3[3]) {
                const auto mix = [&](int i) { return (w0 * q0[i] + w1 * q1[i] + w2 * q2[i] + w3 * q3[i] + 32768) >> 16; };
                row[x - colBegin] = static_cast<uint32_t>(q0[3]) << 24 | mix(0) << 16 | mix(1) << 8 | mix(2);
                continue;
            }
            const uint32_t k0 = w0 * q0[3], k1 = w1 * q1[3], k2 = w2 * q2[3], k3 = w3 * q3[3];
            const uint32_t a = k0 + k1 + k2 + k3;
            if (a == 0) {
                row[x - colBegin] = 0;
                continue;
            }
            // The rounded quotient (sum + a / 2) / a through one reciprocal: the product lands at most
            // a hair under the true quotient, which only matters when that is a whole number.
            const double inverse = 1.0 / a;
            const uint32_t half = a / 2;
            const auto ch = [&](int i) {
                const uint32_t n = k0 * q0[i] + k1 * q1[i] + k2 * q2[i] + k3 * q3[i] + half;
                uint32_t q = static_cast<uint32_t>(n * inverse);
                if (static_cast<uint64_t>(q + 1) * a <= n) ++q;
                return std::min<uint32_t>(255, q);
            };
            row[x - colBegin] = ((a + 32768) >> 16) << 24 | ch(0) << 16 | ch(1) << 8 | ch(2);
        }
    }
}

// Jobs handed out to up to four helper threads in the order they come, while the thread that adds
// them goes on with its own work; Finish joins in until all are done. The pages' bands are made this
// way while the next page's texture is made (SDL clears a new texture's memory, which takes about as
// long as the shrink itself).
class BandWork {
public:
    // The first helper starts the others, so that starting them costs the caller one thread's start.
    BandWork() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned helpers = std::clamp<unsigned>(cores, 1, 4);
        first_ = std::thread([this, helpers] {
            try {
                for (unsigned i = 1; i < helpers; ++i) threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // Fewer helpers: the work gets done all the same.
            }
            Work();
        });
    }
    ~BandWork() { Finish(); }
    BandWork(const BandWork&) = delete;
    BandWork& operator=(const BandWork&) = delete;

    void Add(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Runs what is left on this thread too; back once every job has finished.
    void Finish() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            closing_ = true;
        }
        wake_.notify_all();
        Work();
        // The first helper's list of the others is complete once it runs jobs itself.
        if (first_.joinable()) first_.join();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [this] { return !jobs_.empty() || closing_; });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;
    std::thread first_;
    std::vector<std::thread> threads_;  // started by the first
};

// A streaming texture of the software renderer's own pixel format, made and left locked for filling;
// throws naming what failed.
SDL_Texture* LockedTexture(SDL_Renderer* r, int w, int h, void** px, int* pitch) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    if (SDL_LockTexture(t, nullptr, px, pitch) != 0) {
        SDL_DestroyTexture(t);
        throw std::runtime_error(std::string("cannot fill a texture: ") + SDL_GetError());
    }
    return t;
}

// The software renderer's own pixel format, in a texture whose pixels can be read back through
// SDL_LockTexture (which costs nothing there: the texture is a plain surface); scaled down when
// the screen can never show it bigger. The texture is made here and left locked; its pixels are
// filled in bands by work (every pixel depends only on the page, so bands can be made side by
// side). Once a band is in, release is told the page's rows no other band reads (first to last),
// and done is called once the last band is in.
SDL_Texture* StartReadable(SDL_Renderer* r, int w, int h, const uint8_t* rgba, int pitch, float scale,
                           BandWork& work, std::function<void(int, int)> release, std::function<void()> done) {
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale))), sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const bool shrink = sw < w && sh < h;
    const int tw = shrink ? sw : w, th = shrink ? sh : h;
    void* px = nullptr;
    int dstPitch = 0;
    SDL_Texture* t = LockedTexture(r, tw, th, &px, &dstPitch);
    auto* out = static_cast<uint8_t*>(px);
    // Narrow bands, so that only the few being made hold their part of the page in memory.
    constexpr int kBandRows = 32;
    auto left = std::make_shared<std::atomic<int>>((th + kBandRows - 1) / kBandRows);
    auto shared = std::make_shared<std::pair<std::function<void(int, int)>, std::function<void()>>>(std::move(release),
                                                                                                   std::move(done));
    // The first page row that texture row y reads (the one after it is read as well when shrinking).
    const auto firstRead = [=](int y) { return shrink ? std::min(static_cast<int>(SourceRow(h, sh, y)), h - 1) : y; };
    for (int from = 0; from < th; from += kBandRows) {
        const int to = std::min(th, from + kBandRows);
        // Rows read by this band alone: the band above reads up to this one's first row at most,
        // the band below from its own first row on.
        const int first = from == 0 ? 0 : firstRead(from) + (shrink ? 1 : 0);
        const int last = to == th ? h - 1 : firstRead(to) - 1;
        work.Add([=] {
            if (shrink) {
                ShrinkRows(w, h, rgba, pitch, sw, sh, out + static_cast<size_t>(from) * dstPitch, dstPitch, from, to, 0, sw);
            } else {
                SDL_ConvertPixels(w, to - from, SDL_PIXELFORMAT_RGBA32, rgba + static_cast<size_t>(from) * pitch, pitch,
                                  SDL_PIXELFORMAT_ARGB8888, out + static_cast<size_t>(from) * dstPitch, dstPitch);
            }
            if (shared->first && first <= last) shared->first(first, last);
            if (--*left == 0 && shared->second) shared->second();
        });
    }
    return t;
}

// The ground (RGBA, bw x bh) stretched smoothly over w x h RGBA pixels at px; false when SDL cannot.
// Touches no renderer, so it may run on any thread.
bool StretchBackdrop(const uint8_t* rgba, int bw, int bh, void* px, int w, int h, int pitch) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), bw, bh, 32, bw * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    const bool stretched = src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    return stretched;
}

// The same into a texture of the renderer (RGBA, as SDL makes one from a surface of the ground's
// pixels), made here and left locked so that the stretch can be done elsewhere; nullptr when SDL
// cannot.
SDL_Texture* LockedBackdropTexture(SDL_Renderer* r, int w, int h, void** px, int* pitch) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t && SDL_LockTexture(t, nullptr, px, pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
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
        // The rows read leave memory again at once (pages read from the file; what reading mapped
        // around them too, see MakePiece): all the nine-slices read together would bring most of the
        // pages in.
        art.ReleaseRows(static_cast<size_t>(s.page), 0, p.h - 1);
    }
    const Bitmap& b = art.backdrop();
    backdropW_ = b.width(), backdropH_ = b.height();
    // Left unset here: filled by whichever thread makes it 8-bit.
    backdropPixels_.reset(new uint8_t[static_cast<size_t>(backdropW_) * backdropH_ * 4]);
    if (readable_) {
        // Filled in by the first job (declared before the work, which finishes its jobs when it goes).
        SDL_Texture* ground = nullptr;
        void* groundPixels = nullptr;
        int groundPitch = 0;
        bool groundStretched = false;
        BandWork work;
        // In a window smaller than the canvas the first frame asks for the ground at the letterbox's
        // size (BackdropAt): it is made 8-bit and stretched while the first page's texture is made.
        int ow = 0, oh = 0, w = 0, h = 0;
        if (SDL_RenderGetWindow(renderer) && SDL_GetRendererOutputSize(renderer, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            const Letterbox box = FitCanvas(static_cast<float>(ow), static_cast<float>(oh));
            // The canvas's size on screen, rounded as the renderer rounds its corners.
            const float x1 = box.offsetX + engine::kCanvasWidth * box.scale;
            const float y1 = box.offsetY + engine::kCanvasHeight * box.scale;
            if (box.scale < 1) {
                w = static_cast<int>(std::lround(x1 - box.offsetX));
                h = static_cast<int>(std::lround(y1 - box.offsetY));
            }
        }
        // A ground an exact multiple of the art's is stretched in bands as it is drawn (DrawBackdrop).
        if (w > 0 && h > 0 && !Banded(w, h)) ground = LockedBackdropTexture(renderer, w, h, &groundPixels, &groundPitch);
        work.Add([&, w, h] {
            b.ToRgba8(backdropPixels_.get(), backdropW_ * 4);
            if (ground)
                groundStretched = StretchBackdrop(backdropPixels_.get(), backdropW_, backdropH_, groundPixels, w, h, groundPitch);
        });
        // Each page's memory goes as its bands are made, and the whole page once its last band is in
        // (only that page's entry changes).
        const float scale = PageScale(renderer);
        // From the build's file, every page made smaller: pictures are made one by one when first
        // asked for (see MakePiece), and the pages never exist as textures.
        bool pieces = release != nullptr;
        for (const ArtPage& p : art.pages()) {
            const int sw = std::max(1, static_cast<int>(std::lround(p.w * scale)));
            const int sh = std::max(1, static_cast<int>(std::lround(p.h * scale)));
            pieces = pieces && p.mapped && sw < p.w && sh < p.h;
            smaller_.emplace_back(sw, sh);
        }
        for (size_t i = 0; pieces && i < art.pages().size(); ++i) pages_.push_back(nullptr);
        for (size_t i = 0; !pieces && i < art.pages().size(); ++i) {
            const ArtPage& p = art.pages()[i];
            std::function<void(int, int)> rows;
            std::function<void()> done;
            if (release) {
                rows = [release, i](int first, int last) { release->ReleaseRows(i, first, last); };
                done = [release, i] { release->ReleasePage(i); };
            }
            pages_.push_back(StartReadable(renderer, p.w, p.h, p.pixels(), p.w * 4, scale, work, std::move(rows),
                                           std::move(done)));
        }
        work.Finish();
        if (!pieces) smaller_.clear();
        for (SDL_Texture* t : pages_) {
            if (!t) continue;
            SDL_UnlockTexture(t);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        if (ground) {
            SDL_UnlockTexture(ground);
            if (groundStretched) {
                SDL_SetTextureBlendMode(ground, SDL_BLENDMODE_NONE);
                sizedBackdrop_ = ground, sizedW_ = w, sizedH_ = h;
            } else {
                SDL_DestroyTexture(ground);
            }
        }
    } else {
        b.ToRgba8(backdropPixels_.get(), backdropW_ * 4);
        for (size_t i = 0; i < art.pages().size(); ++i) {
            const ArtPage& p = art.pages()[i];
            pages_.push_back(Upload(renderer, p.w, p.h, p.pixels(), p.w * 4));
            if (release) release->ReleasePage(i);
        }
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
        if (!smaller_.empty()) {
            // Its part of the smaller page with a margin of two pixels, so that smoothing at its
            // edges reads what it would read on the page.
            const auto [sw, sh] = smaller_[static_cast<size_t>(s.page)];
            const float fx = static_cast<float>(sw) / p.w, fy = static_cast<float>(sh) / p.h;
            Piece piece;
            piece.page = s.page;
            piece.x0 = std::max(0, static_cast<int>(std::floor(s.x * fx)) - 2);
            piece.y0 = std::max(0, static_cast<int>(std::floor(s.y * fy)) - 2);
            piece.x1 = std::min(sw, static_cast<int>(std::ceil((s.x + s.w) * fx)) + 2);
            piece.y1 = std::min(sh, static_cast<int>(std::ceil((s.y + s.h) * fy)) + 2);
            r.piece = static_cast<int>(pieces_.size());
            pieces_.push_back(piece);
        }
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

    // The software renderer draws the ground from its pixels (DrawBackdrop): its texture is made
    // only if something asks for it.
    Region ground;
    ground.texture = readable_ ? nullptr : backdrop();
    ground.w = b.width(), ground.h = b.height();
    ground.ground = true;
    regions_["background"] = ground;
    if (!smaller_.empty()) {
        // The rows read so far (the nine-slices' middles) leave memory; pieces read theirs again.
        for (size_t i = 0; i < art.pages().size(); ++i) release->ReleaseRows(i, 0, art.pages()[i].h - 1);
        art_ = std::make_unique<SpriteArt>(std::move(*release));
        art_->ReleaseBackdrop();
    }
}

void SpriteAtlas::MakePiece(Region& r) {
    Piece& piece = pieces_[static_cast<size_t>(r.piece)];
    const ArtPage& p = art_->pages()[static_cast<size_t>(piece.page)];
    const auto [sw, sh] = smaller_[static_cast<size_t>(piece.page)];
    const int w = piece.x1 - piece.x0, h = piece.y1 - piece.y0;
    if (!piece.texture) {
        void* px = nullptr;
        int pitch = 0;
        SDL_Texture* t = LockedTexture(renderer_, w, h, &px, &pitch);
        // A few rows at a time: the part of the page a band samples is read from the file into a
        // small buffer (reading it through the mapping would map the system's cached block of the
        // file around it, from 64 KiB up to megabytes, if only until the rows are let go).
        constexpr int kBand = 32;
        // The page's columns the piece samples (and one more either side), the same for every band.
        const int col0 = std::clamp(static_cast<int>(SourceColumn(p.w, sw, piece.x0)) - 1, 0, p.w - 1);
        const int col1 = std::clamp(static_cast<int>(SourceColumn(p.w, sw, piece.x1 - 1)) + 2, 0, p.w - 1);
        const size_t bandPitch = static_cast<size_t>(col1 - col0 + 1) * 4;
        std::vector<uint8_t> band;
        for (int y = piece.y0; y < piece.y1; y += kBand) {
            const int end = std::min(piece.y1, y + kBand);
            uint8_t* rows = static_cast<uint8_t*>(px) + static_cast<size_t>(y - piece.y0) * pitch;
            const int row0 = std::clamp(static_cast<int>(SourceRow(p.h, sh, y)) - 1, 0, p.h - 1);
            const int row1 = std::clamp(static_cast<int>(SourceRow(p.h, sh, end - 1)) + 2, 0, p.h - 1);
            band.resize(static_cast<size_t>(row1 - row0 + 1) * bandPitch);
            if (art_->ReadRows(static_cast<size_t>(piece.page), row0, row1, col0, col1, band.data(), bandPitch)) {
                ShrinkRows(p.w, p.h, band.data(), static_cast<int>(bandPitch), sw, sh, rows, pitch, y, end, piece.x0,
                           piece.x1, row0, col0);
                continue;
            }
            // The file cannot be read: through the mapping, the page's rows let go after each band.
            ShrinkRows(p.w, p.h, p.pixels(), p.w * 4, sw, sh, rows, pitch, y, end, piece.x0, piece.x1);
            art_->ReleaseRows(static_cast<size_t>(piece.page), 0, p.h - 1);
        }
        SDL_UnlockTexture(t);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        piece.texture = t;
    }
    // The region's place from the smaller page's coordinates to the piece's.
    r.u0 = (r.u0 * sw - piece.x0) / w, r.u1 = (r.u1 * sw - piece.x0) / w;
    r.v0 = (r.v0 * sh - piece.y0) / h, r.v1 = (r.v1 * sh - piece.y0) / h;
    r.borderU = r.borderU * sw / w, r.borderV = r.borderV * sh / h;
    r.texture = piece.texture;
}

SpriteAtlas::~SpriteAtlas() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    for (const Piece& piece : pieces_)
        if (piece.texture) SDL_DestroyTexture(piece.texture);
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    if (sizedBackdrop_) SDL_DestroyTexture(sizedBackdrop_);
}

SDL_Texture* SpriteAtlas::backdrop() {
    if (!backdrop_) {
        backdrop_ = Upload(renderer_, backdropW_, backdropH_, backdropPixels_.get(), backdropW_ * 4);
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    }
    return backdrop_;
}

SDL_Texture* SpriteAtlas::BackdropAt(int w, int h) {
    if (w <= 0 || h <= 0) return backdrop();
    if (sizedBackdrop_ && sizedW_ == w && sizedH_ == h) return sizedBackdrop_;
    void* px = nullptr;
    int pitch = 0;
    SDL_Texture* t = LockedBackdropTexture(renderer_, w, h, &px, &pitch);
    if (!t) return backdrop();
    const bool stretched = StretchBackdrop(backdropPixels_.get(), backdropW_, backdropH_, px, w, h, pitch);
    SDL_UnlockTexture(t);
    if (!stretched) {
        SDL_DestroyTexture(t);
        return backdrop();
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    if (sizedBackdrop_) SDL_DestroyTexture(sizedBackdrop_);
    sizedBackdrop_ = t, sizedW_ = w, sizedH_ = h;
    return t;
}

bool SpriteAtlas::Banded(int w, int h) const {
    return backdropW_ > 0 && backdropH_ > 0 && w % backdropW_ == 0 && h % backdropH_ == 0;
}

void SpriteAtlas::DrawBackdrop(const SDL_Rect& dst, Uint8 dark) {
    const bool sized = sizedBackdrop_ && sizedW_ == dst.w && sizedH_ == dst.h;
    if (!sized && dst.w > 0 && dst.h > 0 && Banded(dst.w, dst.h) && DrawBackdropInBands(dst, dark)) return;
    SDL_Texture* t = BackdropAt(dst.w, dst.h);
    SDL_SetTextureColorMod(t, dark, dark, dark);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    SDL_SetTextureColorMod(t, 255, 255, 255);
}

bool SpriteAtlas::DrawBackdropInBands(const SDL_Rect& dst, Uint8 dark) {
    // Each band is stretched from its own rows of the art and one row either side, which its edge
    // rows blend with, and only its own part is drawn: at a whole multiple of the art's size every
    // row samples the rows it samples in one stretch of the whole.
    constexpr int kRows = 16;  // rows of the art per band
    const int fy = dst.h / backdropH_;
    SDL_Texture* band =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, dst.w, (kRows + 2) * fy);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(backdropPixels_.get(), backdropW_, backdropH_, 32,
                                                          backdropW_ * 4, SDL_PIXELFORMAT_RGBA32);
    bool drawn = band && src;
    if (drawn) {
        SDL_SetTextureBlendMode(band, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(band, dark, dark, dark);
    }
    for (int y0 = 0; drawn && y0 < backdropH_; y0 += kRows) {
        const int y1 = std::min(backdropH_, y0 + kRows);
        const int a = std::max(0, y0 - 1), b = std::min(backdropH_, y1 + 1);
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(band, nullptr, &px, &pitch) != 0) {
            drawn = false;
            break;
        }
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(px, dst.w, (b - a) * fy, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        const SDL_Rect rows{0, a, backdropW_, b - a};
        drawn = out && SDL_SoftStretchLinear(src, &rows, out, nullptr) == 0;
        if (out) SDL_FreeSurface(out);
        SDL_UnlockTexture(band);
        const SDL_Rect part{0, (y0 - a) * fy, dst.w, (y1 - y0) * fy};
        const SDL_Rect to{dst.x, dst.y + y0 * fy, dst.w, (y1 - y0) * fy};
        drawn = drawn && SDL_RenderCopy(renderer_, band, &part, &to) == 0;
    }
    if (src) SDL_FreeSurface(src);
    if (band) SDL_DestroyTexture(band);
    return drawn;
}

const SpriteAtlas::Region& SpriteAtlas::Get(const std::string& name) {
    auto it = regions_.find(name);
    if (it != regions_.end()) {
        if (!it->second.texture && it->second.piece >= 0) MakePiece(it->second);
        if (!it->second.texture && it->second.ground) it->second.texture = backdrop();
        return it->second;
    }
    // The start checks every name the scene and the content can ask for: one that gets here was
    // set by code the check does not know, a fault to mend rather than a box to draw.
    throw std::logic_error("sprite atlas: no sprite named \"" + name + "\" (the start's sprite check misses it)");
}

}  // namespace frontend
