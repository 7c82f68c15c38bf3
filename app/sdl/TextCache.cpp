#include "app/sdl/TextCache.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace frontend {
namespace {

constexpr int kMinFontSize = 6, kMaxFontSize = 400;
constexpr uint64_t kKeepFrames = 300;
constexpr uint64_t kYoungFrames = 60;
constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";

// SDL_ttf (and the font and shaping libraries under it) is loaded when text is first needed rather
// than with the window module: the window's art thread loads it while SDL starts its video.
// Filled once by EnsureTtf, which every use comes after.
struct TtfLibrary {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_OpenFontRW) openFontRW = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SizeUTF8) sizeUTF8 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderBlended = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderWrapped = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
    decltype(&TTF_SetFontSize) setFontSize = nullptr;
};
TtfLibrary ttf;

// Throws std::runtime_error naming the library when it or one of its functions is missing.
void LoadTtf() {
    // Never unloaded: fonts stay open until the process ends.
    void* handle = dlopen(kTtfLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("cannot load ") + kTtfLibrary + ": " + (why ? why : "not found"));
    }
    const auto find = [handle](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function) throw std::runtime_error(std::string(kTtfLibrary) + " has no " + name);
    };
    find(ttf.init, "TTF_Init");
    find(ttf.openFontRW, "TTF_OpenFontRW");
    find(ttf.closeFont, "TTF_CloseFont");
    find(ttf.sizeUTF8, "TTF_SizeUTF8");
    find(ttf.renderBlended, "TTF_RenderUTF8_Blended");
    find(ttf.renderWrapped, "TTF_RenderUTF8_Blended_Wrapped");
    find(ttf.setWrappedAlign, "TTF_SetFontWrappedAlign");
    find(ttf.setFontSize, "TTF_SetFontSize");
}

// A font file mapped once for the process: every size opens from the same bytes, and drawing a glyph
// reads memory instead of seeking and reading the file (a system call or two per glyph). Only the
// parts the font library reads come into memory. Empty when the file cannot be mapped.
std::pair<const void*, size_t> MappedFontFile(const std::string& path) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::pair<const void*, size_t>> mapped;
    std::lock_guard<std::mutex> hold(lock);
    auto it = mapped.find(path);
    if (it != mapped.end()) return it->second;
    std::pair<const void*, size_t> bytes{nullptr, 0};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
        void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) bytes = {at, static_cast<size_t>(st.st_size)};
    }
    if (fd >= 0) ::close(fd);
    // Kept for the process, like the fonts opened from it; a failure is tried again next time.
    if (bytes.first) mapped[path] = bytes;
    return bytes;
}

TTF_Font* OpenFont(const std::string& path, int size) {
    const auto [bytes, length] = MappedFontFile(path);
    SDL_RWops* source = bytes ? SDL_RWFromConstMem(bytes, static_cast<int>(length)) : SDL_RWFromFile(path.c_str(), "rb");
    TTF_Font* f = source ? ttf.openFontRW(source, 1, size) : nullptr;
    if (!f) engine::Log::Info("text: cannot open font " + path + ": " + TTF_GetError());
    return f;
}

// On the software renderer lines are kept readable, like the atlas pages, so that a line drawn
// smaller than it was made can be scaled down smoothly once instead of roughly every frame.
SDL_Texture* MakeLineTexture(SDL_Renderer* r, SDL_Surface* s, bool readable) {
    if (!readable) return SDL_CreateTextureFromSurface(r, s);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (!t) return nullptr;
    void* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &px, &pitch) != 0 ||
        SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, px, pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_UnlockTexture(t);
    return t;
}

}  // namespace

std::string FindFontFile(bool bold) {
    const std::vector<std::string> places = bold
        ? std::vector<std::string>{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                                   "/usr/local/share/fonts/DejaVuSans-Bold.ttf"}
        : std::vector<std::string>{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                   "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                                   "/usr/local/share/fonts/DejaVuSans.ttf"};
    std::string looked;
    for (const auto& p : places) {
        if (std::filesystem::exists(p)) return p;
        looked += "\n  " + p;
    }
    if (bold) {
        // The regular face will do when the bold one is missing.
        try {
            return FindFontFile(false);
        } catch (const std::runtime_error&) {
        }
    }
    throw std::runtime_error("no DejaVu Sans font found (install fonts-dejavu-core); looked at:" + looked);
}

void EnsureTtf() {
    // A failure is said again at the next call (the flag is set only when the call returns).
    static std::once_flag started;
    std::call_once(started, [] {
        LoadTtf();
        if (ttf.init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    });
}

void PrepareGameFont() {
    try {
        EnsureTtf();
        MappedFontFile(FindFontFile(true));
    } catch (const std::runtime_error&) {
    }
}

namespace {
// Fonts stay open for the process: the art asks for a few sizes many times.
TTF_Font* GameFontAt(int pixelSize) {
    EnsureTtf();
    static const std::string path = FindFontFile(true);
    static std::unordered_map<int, TTF_Font*> fonts;
    TTF_Font*& font = fonts[pixelSize];
    if (!font) font = OpenFont(path, pixelSize);
    return font;
}
}  // namespace

bool MeasureTextWithFont(const std::string& text, int pixelSize, int* w, int* h) {
    TTF_Font* font = GameFontAt(pixelSize);
    return font && ttf.sizeUTF8(font, text.c_str(), w, h) == 0;
}

bool PaintTextWithFont(const std::string& text, int pixelSize, Bitmap& out) {
    TTF_Font* font = GameFontAt(pixelSize);
    if (!font) return false;
    SDL_Surface* s = ttf.renderBlended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return false;
    out = Bitmap(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            out.Set(x, y, Rgba{((row[x] >> 16) & 0xFF) / 255.0f, ((row[x] >> 8) & 0xFF) / 255.0f,
                               (row[x] & 0xFF) / 255.0f, (row[x] >> 24) / 255.0f});
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    readable_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    EnsureTtf();
    fontPath_ = FindFontFile(true);
}

TextCache::~TextCache() {
    for (auto& [key, e] : lines_) SDL_DestroyTexture(e.line.texture);
    if (font_) ttf.closeFont(font_);
}

TTF_Font* TextCache::Font(int size) {
    if (!font_) {
        // Opened once; a file that cannot be opened is not tried again for every line.
        if (fontFailed_) return nullptr;
        font_ = OpenFont(fontPath_, size);
        fontFailed_ = font_ == nullptr;
        fontSize_ = size;
        return font_;
    }
    if (size != fontSize_) {
        if (ttf.setFontSize(font_, size) != 0) {
            engine::Log::Info("text: cannot size font " + fontPath_ + " to " + std::to_string(size) + ": " +
                              TTF_GetError());
            // Its size is unknown now: set again at the next line, whatever size it asks for.
            fontSize_ = 0;
            return nullptr;
        }
        fontSize_ = size;
    }
    return font_;
}

const TextCache::Line* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, int column) {
    if (text.empty()) return nullptr;
    const int size = std::clamp(pixelSize, kMinFontSize, kMaxFontSize);
    const bool multi = wrapWidth > 0 || text.find('\n') != std::string::npos;
    key_.assign(text);
    key_ += '\x1f';
    key_ += std::to_string(size);
    if (multi) {
        key_ += '\x1f';
        key_ += std::to_string(wrapWidth);
        key_ += static_cast<char>('0' + column);
    }

    auto it = lines_.find(key_);
    if (it != lines_.end()) {
        ++stats_.hits;
        it->second.lastUsed = frame_;
        return it->second.line.texture ? &it->second.line : nullptr;
    }
    Entry e;
    e.lastUsed = e.made = frame_;
    ++stats_.renders;
    young_.emplace_back(key_, frame_);
    if (TTF_Font* font = Font(size)) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = nullptr;
        if (multi) {
            ttf.setWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                          : column == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_CENTER);
            s = ttf.renderWrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
        } else {
            s = ttf.renderBlended(font, text.c_str(), white);
        }
        if (s) {
            e.line.texture = MakeLineTexture(renderer_, s, readable_);
            e.line.w = s->w, e.line.h = s->h;
            SDL_FreeSurface(s);
            if (e.line.texture) {
                SDL_SetTextureBlendMode(e.line.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.line.texture, SDL_ScaleModeLinear);
            }
        }
    }
    auto& slot = lines_[key_] = e;
    stats_.entries = lines_.size();
    return slot.line.texture ? &slot.line : nullptr;
}

void TextCache::Release(std::unordered_map<std::string, Entry>::iterator it) {
    if (it->second.line.texture) {
        SDL_DestroyTexture(it->second.line.texture);
        released_.push_back(it->second.line.texture);
    }
    lines_.erase(it);
}

void TextCache::EndFrame() {
    released_.clear();
    // A young line missing from two frames in a row was a passing value; one drawn for a second
    // stays as long as it is drawn.
    while (!young_.empty() && frame_ - young_.front().second >= kYoungFrames) young_.pop_front();
    for (auto y = young_.begin(); y != young_.end();) {
        auto it = lines_.find(y->first);
        if (it == lines_.end() || it->second.made != y->second) {
            y = young_.erase(y);
        } else if (it->second.lastUsed + 1 < frame_) {
            Release(it);
            y = young_.erase(y);
        } else {
            ++y;
        }
    }
    ++frame_;
    if (frame_ % 60 == 0) {
        for (auto it = lines_.begin(); it != lines_.end();) {
            auto next = std::next(it);
            if (frame_ - it->second.lastUsed > kKeepFrames) Release(it);
            it = next;
        }
    }
    stats_.entries = lines_.size();
}

}  // namespace frontend
