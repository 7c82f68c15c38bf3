#include "app/sdl/SpriteArt.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "app/sdl/TextCache.h"

namespace frontend {
namespace {

constexpr int kPad = 2;  // each sprite's edge pixels are repeated this far around it
constexpr int kMachineSize = 160;
constexpr int kTruckW = 192, kTruckH = 128;
// Silhouettes: the picture multiplied down to a dark slate, a little see-through.
const Rgba kSilhouette{0.13f, 0.15f, 0.2f, 0.88f};

// Calls fn(i) for i in 0..n-1, spread over the cores; the calling thread works too. order
// gives the sequence to hand them out in (longest first keeps the cores busy to the end).
void ParallelFor(size_t n, const std::vector<size_t>& order, const std::function<void(size_t)>& fn) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < n; k = next++) fn(order.empty() ? k : order[k]);
    };
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < cores && i < n; ++i) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
}

// Names drawn as another picture: the silhouettes, and the few pictures known by two names.
std::unordered_map<std::string, ArtAlias> StandardAliases() {
    std::unordered_map<std::string, ArtAlias> a;
    const Rgba same{1, 1, 1, 1};
    a["dim"] = {"white", same};
    a["alert"] = {"dialog", same};
    a["particle"] = {"particle_star", same};
    a["particle_gold"] = {"particle_coin", same};
    a["clear"] = {"white", Rgba{1, 1, 1, 0}};  // catches the pointer, shows nothing
    a["icon_boost"] = {"icon_speed", same};
    a["icon_quests"] = {"icon_quest", same};
    a["icon_spin"] = {"icon_wheel", same};
    a["icon_timewarp"] = {"icon_clock", same};
    a["icon_leaderboard"] = {"icon_trophy", same};
    for (int level = 1; level <= SpriteArt::kMachineLevels; ++level) {
        const std::string n = std::to_string(level);
        a["machine_off_" + n] = {"machine_" + n, kSilhouette};
        a["truck_off_" + n] = {"truck_" + n, kSilhouette};
        a["truck_loaded_" + n] = {"truck_" + n + "_full", same};
    }
    return a;
}

}  // namespace

SpriteArt::SpriteArt(const TextPainter& text) {
    // The font is used from this thread only: the text pieces and the level numbers first,
    // then every other picture in parallel.
    std::vector<NamedArt> textArt = PaintInterfaceArt(text);
    std::vector<Bitmap> numbers;
    for (int level = 1; level <= kMachineLevels; ++level) {
        Bitmap n(1, 1);
        if (!text || !text(std::to_string(level), level < 10 ? 34 : 30, n)) n = Bitmap(1, 1);
        numbers.push_back(std::move(n));
    }

    std::vector<ArtJob> jobs = InterfaceArtJobs();
    for (int level = 1; level <= kMachineLevels; ++level) {
        const Bitmap* n = &numbers[static_cast<size_t>(level - 1)];
        if (n->width() <= 1) n = nullptr;
        jobs.push_back({"machine_" + std::to_string(level), kMachineSize, kMachineSize, 0, true, [level, n](Bitmap& b) {
                            PaintMachine(b, level);
                            PaintMachinePlate(b, level, n);
                        }});
    }
    for (int level = 1; level <= kMachineLevels; ++level) {
        const std::string n = std::to_string(level);
        jobs.push_back({"truck_" + n, kTruckW, kTruckH, 0, true, [level](Bitmap& b) { PaintTruck(b, level, false); }});
        jobs.push_back({"truck_" + n + "_full", kTruckW, kTruckH, 0, true, [level](Bitmap& b) { PaintTruck(b, level, true); }});
    }
    jobs.push_back({"", backdrop_.width(), backdrop_.height(), 0, false, [](Bitmap& b) { PaintBackdrop(b); }});

    // Pictures of their own size (the interface) are painted first and kept as 8-bit pixels;
    // then everything gets its place, the pages are made to the height they need, and the
    // machines and trucks are painted straight into them. No float buffer or second copy of
    // the big pictures ever piles up.
    struct Painted {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
    };
    std::vector<Painted> painted(jobs.size() + textArt.size());
    auto keep = [](const Bitmap& b, Painted& out) {
        out.w = b.width(), out.h = b.height();
        out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
        b.ToRgba8(out.rgba.data(), out.w * 4);
    };
    std::vector<size_t> ownSize, sized;
    for (size_t i = 0; i < jobs.size(); ++i) (jobs[i].w == 0 || jobs[i].name.empty() ? ownSize : sized).push_back(i);
    ParallelFor(ownSize.size(), {}, [&](size_t k) {
        const size_t i = ownSize[k];
        Bitmap b(std::max(1, jobs[i].w), std::max(1, jobs[i].h));
        jobs[i].paint(b);
        if (jobs[i].name.empty()) backdrop_ = std::move(b);
        else keep(b, painted[i]);
    });
    for (size_t i = 0; i < textArt.size(); ++i) keep(textArt[i].bitmap, painted[jobs.size() + i]);

    // Places in a fixed order, so the pages always come out the same.
    std::vector<ArtSprite> where(painted.size());
    for (size_t i = 0; i < painted.size(); ++i) {
        const bool isJob = i < jobs.size();
        if (isJob && jobs[i].name.empty()) continue;
        const std::string& name = isJob ? jobs[i].name : textArt[i - jobs.size()].name;
        const int border = isJob ? jobs[i].border : textArt[i - jobs.size()].border;
        const bool keepAspect = isJob ? jobs[i].keepAspect : textArt[i - jobs.size()].keepAspect;
        const int w = isJob && jobs[i].w > 0 ? jobs[i].w : painted[i].w;
        const int h = isJob && jobs[i].w > 0 ? jobs[i].h : painted[i].h;
        where[i] = Place(name, w, h, border, keepAspect);
    }
    for (ArtPage& p : pages_) p.rgba.assign(static_cast<size_t>(p.w) * p.h * 4, 0);
    for (size_t i = 0; i < painted.size(); ++i)
        if (!painted[i].rgba.empty()) {
            Write(where[i], painted[i].rgba.data());
            painted[i].rgba = {};
        }
    std::stable_sort(sized.begin(), sized.end(),
                     [&](size_t x, size_t y) { return jobs[x].w * jobs[x].h > jobs[y].w * jobs[y].h; });
    ParallelFor(sized.size(), {}, [&](size_t k) {
        const size_t i = sized[k];
        // One painting buffer per thread, reused from picture to picture.
        thread_local Bitmap b(1, 1);
        thread_local std::vector<uint8_t> px;
        b.Reset(jobs[i].w, jobs[i].h);
        jobs[i].paint(b);
        px.resize(static_cast<size_t>(b.width()) * b.height() * 4);
        b.ToRgba8(px.data(), b.width() * 4);
        Write(where[i], px.data());
    });

    aliases_ = StandardAliases();
}

const std::unordered_set<std::string>& SpriteArt::Names() {
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> n{"", "background"};
        for (const ArtJob& job : InterfaceArtJobs()) n.insert(job.name);
        for (const NamedArt& art : PaintInterfaceArt({})) n.insert(art.name);
        for (int level = 1; level <= kMachineLevels; ++level) {
            const std::string l = std::to_string(level);
            n.insert({"machine_" + l, "truck_" + l, "truck_" + l + "_full"});
        }
        for (const auto& [name, alias] : StandardAliases()) n.insert(name);
        return n;
    }();
    return names;
}

const ArtSprite* SpriteArt::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

ArtSprite SpriteArt::Place(const std::string& name, int bw, int bh, int border, bool keepAspect) {
    const int w = bw + 2 * kPad, h = bh + 2 * kPad;
    if (w > kPageSize || h > kPageSize) throw std::runtime_error("sprite too big for the atlas: " + name);
    if (pages_.empty() || shelfX_ + w > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_;
        shelfH_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        pages_.push_back({kPageSize, 0, {}, nullptr, nullptr, nullptr, 0});
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    ArtPage& page = pages_.back();
    page.h = std::max(page.h, shelfY_ + h);
    const ArtSprite s{static_cast<int>(pages_.size()) - 1, shelfX_ + kPad, shelfY_ + kPad, bw, bh, border, keepAspect};
    sprites_[name] = s;
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return s;
}

void SpriteArt::Write(const ArtSprite& s, const uint8_t* rgba) {
    ArtPage& page = pages_[static_cast<size_t>(s.page)];
    const size_t pitch = static_cast<size_t>(page.w) * 4;
    uint8_t* dst = page.rgba.data() + static_cast<size_t>(s.y - kPad) * pitch + static_cast<size_t>(s.x - kPad) * 4;
    const size_t rowBytes = static_cast<size_t>(s.w) * 4;
    // The picture, then its edge pixels repeated into the padding (no seams when filtered).
    for (int y = 0; y < s.h + 2 * kPad; ++y) {
        const int sy = std::clamp(y - kPad, 0, s.h - 1);
        uint8_t* row = dst + static_cast<size_t>(y) * pitch;
        const uint8_t* src = rgba + static_cast<size_t>(sy) * rowBytes;
        std::memcpy(row + kPad * 4, src, rowBytes);
        for (int x = 0; x < kPad; ++x) {
            std::memcpy(row + x * 4, src, 4);
            std::memcpy(row + (kPad + s.w + x) * 4, src + rowBytes - 4, 4);
        }
    }
}

namespace {

// The whole memory pages inside [begin, end) of a mapped file let go: they stay cached by the
// system, but no longer count as this process's memory (read again, they come back from the file).
void ForgetMapped(const uint8_t* begin, const uint8_t* end) {
    const auto pageBytes = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + pageBytes - 1) / pageBytes * pageBytes;
    const uintptr_t to = reinterpret_cast<uintptr_t>(end) / pageBytes * pageBytes;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace

void SpriteArt::ReleasePage(size_t i) {
    ArtPage& p = pages_.at(i);
    p.rgba = {};
    if (p.mapped) ForgetMapped(p.mapped, p.mapped + p.bytes());
    p.mapped = nullptr;
    p.file.reset();
    p.source.reset();
}

ArtFile::~ArtFile() {
    if (fd >= 0) ::close(fd);
}

bool SpriteArt::ReadRows(size_t i, int firstRow, int lastRow, int firstCol, int lastCol, uint8_t* out,
                         size_t pitch) const {
    const ArtPage& p = pages_.at(i);
    if (firstRow < 0 || firstCol < 0 || lastRow >= p.h || lastCol >= p.w || firstRow > lastRow || firstCol > lastCol)
        return false;
    const size_t rowBytes = static_cast<size_t>(lastCol - firstCol + 1) * 4;
    for (int y = firstRow; y <= lastRow; ++y) {
        uint8_t* to = out + static_cast<size_t>(y - firstRow) * pitch;
        const size_t at = (static_cast<size_t>(y) * p.w + firstCol) * 4;
        if (!p.source) {
            const uint8_t* px = p.pixels();
            if (!px) return false;
            std::memcpy(to, px + at, rowBytes);
            continue;
        }
        for (size_t done = 0; done < rowBytes;) {
            const off_t from = static_cast<off_t>(p.offset + at + done);
            const ssize_t n = ::pread(p.source->fd, to + done, rowBytes - done, from);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
    }
    return true;
}

void SpriteArt::ReleaseRows(size_t i, int first, int last) const {
    const ArtPage& p = pages_.at(i);
    first = std::max(first, 0), last = std::min(last, p.h - 1);
    if (!p.mapped || first > last) return;
    const size_t pitch = static_cast<size_t>(p.w) * 4;
    ForgetMapped(p.mapped + first * pitch, p.mapped + (static_cast<size_t>(last) + 1) * pitch);
}

std::vector<uint8_t> SpriteArt::Pixels(const ArtSprite& s) const {
    const ArtPage& page = pages_.at(static_cast<size_t>(s.page));
    std::vector<uint8_t> out(static_cast<size_t>(s.w) * s.h * 4);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * s.w * 4,
                    page.pixels() + (static_cast<size_t>(s.y + y) * page.w + s.x) * 4, static_cast<size_t>(s.w) * 4);
    return out;
}

}  // namespace frontend
