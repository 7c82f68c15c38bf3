// The art painted once by the build: painting every picture takes far longer than the rest of the
// window's start, and it comes out the same every time for the same code and font. The build runs
// rigmerge_bake_art after linking the window module; the module takes the file only when it was
// painted for that very module file and the font on this machine, and paints otherwise.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/sdl/SpriteArt.h"
#include "app/sdl/TextCache.h"

namespace frontend {
namespace {

constexpr char kMagic[8] = {'R', 'I', 'G', 'A', 'R', 'T', '0', '1'};
constexpr char kEnd[4] = {'E', 'N', 'D', '.'};
constexpr const char* kBakedName = "rigmerge_art.bin";

// What a file is: its size and when it was last written.
struct Stamp {
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> StampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Stamp{static_cast<uint64_t>(st.st_size),
                 static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// The module or program this code is in.
std::string CodeFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CodeFile), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class Writer {
public:
    explicit Writer(std::FILE* f) : f_(f) {}
    void Bytes(const void* p, size_t n) { ok_ = ok_ && std::fwrite(p, 1, n, f_) == n; }
    template <class T>
    void Value(T v) {
        Bytes(&v, sizeof v);
    }
    void Text(const std::string& s) {
        Value<uint32_t>(static_cast<uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void StampOrZero(const std::optional<Stamp>& s) {
        Value<uint64_t>(s ? s->size : 0);
        Value<int64_t>(s ? s->modifiedNs : 0);
    }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

// Reads the mapped file in place.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Bytes(void* p, size_t n) {
        const uint8_t* from = Skip(n);
        if (from) std::memcpy(p, from, n);
        return ok_;
    }
    // The next n bytes where they lie, passed over; nullptr past the end.
    const uint8_t* Skip(size_t n) {
        if (!ok_ || n > size_ - at_) return ok_ = false, nullptr;
        const uint8_t* from = data_ + at_;
        at_ += n;
        return from;
    }
    template <class T>
    T Value() {
        T v{};
        Bytes(&v, sizeof v);
        return v;
    }
    std::string Text() {
        const uint32_t n = Value<uint32_t>();
        std::string s;
        if (!ok_ || n > 4096) return ok_ = false, s;
        s.resize(n);
        Bytes(s.data(), n);
        return s;
    }
    Stamp StampValue() {
        Stamp s;
        s.size = Value<uint64_t>();
        s.modifiedNs = Value<int64_t>();
        return s;
    }
    bool ok() const { return ok_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The whole file mapped read-only; unmapped when the last page that points into it lets go. The
// file stays open in source, for the pages that read their rows from it.
std::shared_ptr<const void> MapFile(const std::string& path, size_t* size, std::shared_ptr<const ArtFile>* source) {
    auto file = std::make_shared<ArtFile>();
    file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file->fd < 0) return nullptr;
    struct stat st {};
    void* at = MAP_FAILED;
    if (::fstat(file->fd, &st) == 0 && st.st_size > 0)
        at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, file->fd, 0);
    if (at == MAP_FAILED) return nullptr;
    *source = std::move(file);
    *size = static_cast<size_t>(st.st_size);
    const size_t bytes = *size;
    return std::shared_ptr<const void>(at, [bytes](const void* p) { ::munmap(const_cast<void*>(p), bytes); });
}

}  // namespace

SpriteArt SpriteArt::PaintWithGameFont() {
    return SpriteArt(
        [](const std::string& s, int size, Bitmap& out) { return PaintTextWithFont(s, size, out); });
}

SpriteArt SpriteArt::WithGameFont() {
    if (std::optional<SpriteArt> baked = LoadBaked(BakedFile(), CodeFile())) return std::move(*baked);
    return PaintWithGameFont();
}

std::string SpriteArt::BakedFile() {
    const std::string code = CodeFile();
    if (code.empty()) return {};
    return (std::filesystem::path(code).parent_path() / kBakedName).string();
}

bool SpriteArt::SaveBaked(const std::string& file, const std::string& module, std::string* error) const {
    const std::optional<Stamp> moduleStamp = StampOf(module);
    if (!moduleStamp) {
        *error = "no module " + module;
        return false;
    }
    std::string font;
    try {
        font = FindFontFile();
    } catch (const std::exception&) {
        // Painted without the font: it fits no machine that has one.
    }
    const std::string partial = file + ".partial";
    File f(std::fopen(partial.c_str(), "wb"));
    if (!f) {
        *error = "cannot write " + partial + ": " + std::strerror(errno);
        return false;
    }
    Writer w(f.get());
    w.Bytes(kMagic, sizeof kMagic);
    w.StampOrZero(moduleStamp);
    w.Text(font);
    w.StampOrZero(StampOf(font));
    w.Value<uint32_t>(static_cast<uint32_t>(pages_.size()));
    for (const ArtPage& p : pages_) {
        w.Value<int32_t>(p.w);
        w.Value<int32_t>(p.h);
        w.Bytes(p.pixels(), p.bytes());
    }
    w.Value<uint32_t>(static_cast<uint32_t>(sprites_.size()));
    for (const auto& [name, s] : sprites_) {
        w.Text(name);
        for (int v : {s.page, s.x, s.y, s.w, s.h, s.border}) w.Value<int32_t>(v);
        w.Value<uint8_t>(s.keepAspect ? 1 : 0);
    }
    w.Value<uint32_t>(static_cast<uint32_t>(aliases_.size()));
    for (const auto& [name, a] : aliases_) {
        w.Text(name);
        w.Text(a.of);
        for (float v : {a.tint.r, a.tint.g, a.tint.b, a.tint.a}) w.Value<float>(v);
    }
    w.Value<int32_t>(backdrop_.width());
    w.Value<int32_t>(backdrop_.height());
    for (int y = 0; y < backdrop_.height(); ++y)
        for (int x = 0; x < backdrop_.width(); ++x) w.Bytes(&backdrop_.At(x, y), sizeof(Rgba));
    w.Bytes(kEnd, sizeof kEnd);
    const bool written = w.ok() && std::fflush(f.get()) == 0;
    f.reset();
    std::error_code ec;
    if (written) std::filesystem::rename(partial, file, ec);
    if (!written || ec) {
        *error = "cannot write " + file;
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

std::optional<SpriteArt> SpriteArt::LoadBaked(const std::string& file, const std::string& module) {
    const std::optional<Stamp> moduleStamp = StampOf(module);
    if (file.empty() || !moduleStamp) return std::nullopt;
    size_t size = 0;
    std::shared_ptr<const ArtFile> source;
    const std::shared_ptr<const void> mapping = MapFile(file, &size, &source);
    if (!mapping) return std::nullopt;
    Reader r(static_cast<const uint8_t*>(mapping.get()), size);
    char magic[sizeof kMagic] = {};
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
    // Painted for another build of the module, or with another font (or none): paint again.
    if (!(r.StampValue() == *moduleStamp)) return std::nullopt;
    const std::string font = r.Text();
    const Stamp fontStamp = r.StampValue();
    std::string fontNow;
    try {
        fontNow = FindFontFile();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::optional<Stamp> fontNowStamp = StampOf(fontNow);
    if (!r.ok() || font.empty() || font != fontNow || !fontNowStamp || !(fontStamp == *fontNowStamp))
        return std::nullopt;

    SpriteArt art(SpriteArt::Empty{});
    const uint32_t pages = r.Value<uint32_t>();
    if (!r.ok() || pages > 64) return std::nullopt;
    art.pages_.resize(pages);
    // The pages' pixels (nearly all of the file) stay where they are in it: only what is read of
    // them comes into memory, and each page goes again once it is uploaded.
    for (ArtPage& p : art.pages_) {
        p.w = r.Value<int32_t>();
        p.h = r.Value<int32_t>();
        if (!r.ok() || p.w <= 0 || p.h < 0 || p.w > kPageSize || p.h > kPageSize) return std::nullopt;
        p.mapped = r.Skip(p.bytes());
        if (!p.mapped) return std::nullopt;
        p.file = mapping;
        p.source = source;
        p.offset = static_cast<uint64_t>(p.mapped - static_cast<const uint8_t*>(mapping.get()));
    }
    const uint32_t sprites = r.Value<uint32_t>();
    if (!r.ok() || sprites > 100000) return std::nullopt;
    art.sprites_.reserve(sprites);
    for (uint32_t i = 0; i < sprites && r.ok(); ++i) {
        const std::string name = r.Text();
        ArtSprite s;
        s.page = r.Value<int32_t>();
        s.x = r.Value<int32_t>();
        s.y = r.Value<int32_t>();
        s.w = r.Value<int32_t>();
        s.h = r.Value<int32_t>();
        s.border = r.Value<int32_t>();
        s.keepAspect = r.Value<uint8_t>() != 0;
        // A sprite off its page would read past the pixels.
        if (s.page < 0 || static_cast<uint32_t>(s.page) >= pages) return std::nullopt;
        const ArtPage& p = art.pages_[static_cast<size_t>(s.page)];
        if (s.x < 0 || s.y < 0 || s.w < 0 || s.h < 0 || s.x + s.w > p.w || s.y + s.h > p.h)
            return std::nullopt;
        art.sprites_[name] = s;
    }
    const uint32_t aliases = r.Value<uint32_t>();
    if (!r.ok() || aliases > 100000) return std::nullopt;
    for (uint32_t i = 0; i < aliases && r.ok(); ++i) {
        const std::string name = r.Text();
        ArtAlias a;
        a.of = r.Text();
        a.tint.r = r.Value<float>();
        a.tint.g = r.Value<float>();
        a.tint.b = r.Value<float>();
        a.tint.a = r.Value<float>();
        art.aliases_[name] = a;
    }
    const int bw = r.Value<int32_t>(), bh = r.Value<int32_t>();
    if (!r.ok() || bw <= 0 || bh <= 0 || bw > kPageSize || bh > kPageSize) return std::nullopt;
    art.backdrop_.Reset(bw, bh);
    for (int y = 0; y < bh && r.ok(); ++y)
        for (int x = 0; x < bw && r.ok(); ++x) {
            Rgba c;
            r.Bytes(&c, sizeof c);
            art.backdrop_.Set(x, y, c);
        }
    char end[sizeof kEnd] = {};
    if (!r.Bytes(end, sizeof end) || std::memcmp(end, kEnd, sizeof kEnd) != 0) return std::nullopt;
    // What follows the pages is all read now: its part of the file leaves memory.
    if (!art.pages_.empty()) {
        const ArtPage& last = art.pages_.back();
        const auto pageBytes = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        const uintptr_t from = (reinterpret_cast<uintptr_t>(last.mapped + last.bytes()) + pageBytes - 1) / pageBytes * pageBytes;
        const uintptr_t to = (reinterpret_cast<uintptr_t>(mapping.get()) + size) / pageBytes * pageBytes;
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    return art;
}

}  // namespace frontend
