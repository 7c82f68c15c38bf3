#include "app/sdl/SpriteArt.h"

#include <cstring>
#include <stdexcept>

#include "app/sdl/TextCache.h"

namespace frontend {
namespace {
constexpr int kPad = 2;  // each sprite's edge pixels are repeated this far around it
constexpr int kMachineSize = 160;
constexpr int kTruckW = 192, kTruckH = 128;
}  // namespace

SpriteArt::SpriteArt(const TextPainter& text) {
    for (auto& a : PaintInterfaceArt(text)) Add(a.name, a.bitmap, a.border);
    for (int level = 1; level <= kMachineLevels; ++level) {
        const std::string n = std::to_string(level);
        Bitmap m(kMachineSize, kMachineSize);
        PaintMachine(m, level);
        Add("machine_" + n, m);
        m.Silhouette(Rgba{0.16f, 0.18f, 0.22f, 0.85f});
        Add("machine_off_" + n, m);
    }
    for (int level = 1; level <= kMachineLevels; ++level) {
        const std::string n = std::to_string(level);
        Bitmap t(kTruckW, kTruckH);
        PaintTruck(t, level, false);
        Add("truck_" + n, t);
        t.Silhouette(Rgba{0.16f, 0.18f, 0.22f, 0.85f});
        Add("truck_off_" + n, t);
        Bitmap l(kTruckW, kTruckH);
        PaintTruck(l, level, true);
        Add("truck_loaded_" + n, l);
    }
    PaintBackdrop(backdrop_);
}

const SpriteArt& SpriteArt::Shared() {
    static const SpriteArt art(
        [](const std::string& s, int size, Bitmap& out) { return PaintTextWithFont(s, size, out); });
    return art;
}

const ArtSprite* SpriteArt::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteArt::Add(const std::string& name, const Bitmap& bmp, int border) {
    const int w = bmp.width() + 2 * kPad, h = bmp.height() + 2 * kPad;
    if (w > kPageSize || h > kPageSize) throw std::runtime_error("sprite too big for the atlas: " + name);
    if (pages_.empty() || shelfX_ + w > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_;
        shelfH_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        pages_.push_back({kPageSize, kPageSize, std::vector<uint8_t>(static_cast<size_t>(kPageSize) * kPageSize * 4)});
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    ArtPage& page = pages_.back();
    const int pitch = page.w * 4;
    uint8_t* dst = page.rgba.data() + static_cast<size_t>(shelfY_) * pitch + shelfX_ * 4;
    std::vector<uint8_t> px(static_cast<size_t>(bmp.width()) * bmp.height() * 4);
    bmp.ToRgba8(px.data(), bmp.width() * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - kPad, 0, bmp.height() - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - kPad, 0, bmp.width() - 1);
            std::memcpy(dst + static_cast<size_t>(y) * pitch + x * 4, px.data() + (static_cast<size_t>(sy) * bmp.width() + sx) * 4, 4);
        }
    }
    sprites_[name] = {static_cast<int>(pages_.size()) - 1, shelfX_ + kPad, shelfY_ + kPad, bmp.width(), bmp.height(), border};
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
}

std::vector<uint8_t> SpriteArt::Pixels(const ArtSprite& s) const {
    const ArtPage& page = pages_.at(static_cast<size_t>(s.page));
    std::vector<uint8_t> out(static_cast<size_t>(s.w) * s.h * 4);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * s.w * 4,
                    page.rgba.data() + (static_cast<size_t>(s.y + y) * page.w + s.x) * 4, static_cast<size_t>(s.w) * 4);
    return out;
}

}  // namespace frontend
