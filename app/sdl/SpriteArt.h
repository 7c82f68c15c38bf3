// Every picture of the game, painted in code at start-up and packed into a few atlas pages.
// This part needs no display: the pages are plain RGBA pixels, uploaded by SpriteAtlas.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/sdl/Bitmap.h"

namespace frontend {

struct ArtSprite {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // pixels on the page
    // Nine-slice inset in pixels: the corners keep their size when the sprite is stretched.
    int border = 0;
};

struct ArtPage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, w * 4 bytes a row
};

// Draws one line of text in white into a fresh bitmap (false when no font is there).
using TextPainter = std::function<bool(const std::string& text, int pixelSize, Bitmap& out)>;

class SpriteArt {
public:
    static constexpr int kMachineLevels = 51;
    static constexpr int kPageSize = 2048;

    explicit SpriteArt(const TextPainter& text = {});
    // Made once per process with the game's font; the screenshot path and the window share it.
    static const SpriteArt& Shared();

    const ArtSprite* Find(const std::string& name) const;
    const ArtSprite& white() const { return sprites_.at("white"); }
    const std::vector<ArtPage>& pages() const { return pages_; }
    const std::unordered_map<std::string, ArtSprite>& sprites() const { return sprites_; }
    // The play-area ground, sized for a canvas of 1080 x 1920 drawn at a quarter.
    const Bitmap& backdrop() const { return backdrop_; }

    // Pixels of one sprite, row by row (tests and tools).
    std::vector<uint8_t> Pixels(const ArtSprite& s) const;

private:
    void Add(const std::string& name, const Bitmap& bmp, int border = 0);

    std::vector<ArtPage> pages_;
    std::unordered_map<std::string, ArtSprite> sprites_;
    Bitmap backdrop_{270, 480};
    // Shelf packer state for the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

// Pictures by kind (SpriteArt.cpp, ArtMachines.cpp, ArtInterface.cpp).
void PaintMachine(Bitmap& b, int level);
void PaintTruck(Bitmap& b, int level, bool loaded);
void PaintBackdrop(Bitmap& b);
Rgba TierColor(int tier);

struct NamedArt {
    std::string name;
    Bitmap bitmap;
    int border = 0;
};
// Panels, buttons, bars, icons, presents, the parking slot and the road.
std::vector<NamedArt> PaintInterfaceArt(const TextPainter& text);

}  // namespace frontend
