// The art's pages as textures of one SDL renderer, looked up by sprite name.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/sdl/SpriteArt.h"

namespace frontend {

class SpriteAtlas {
public:
    struct Region {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        float borderU = 0, borderV = 0;  // nine-slice inset as texture coordinates
        int w = 0, h = 0, border = 0;    // pixels
        bool keepAspect = false;
        float tint[4] = {1, 1, 1, 1};    // multiplies the colour it is drawn with
        bool solid = false;              // the plain white square: a rect of the colour
        bool opaqueMiddle = false;       // a nine-slice whose middle (inside the border) has no see-through pixel
        int piece = -1;                  // in a window: the piece of its page it is made on when first asked for
        bool ground = false;             // the ground (on the software renderer made when first asked for)
    };

    // Uploads the pages; the art itself is not needed afterwards. Given the art to keep, each
    // page's pixels are let go as soon as they are on their texture.
    SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art);
    SpriteAtlas(SDL_Renderer* renderer, SpriteArt&& art);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // An empty name is the plain white rect (an image with no sprite is a rect of its colour). An
    // unknown name throws std::logic_error: the start refuses a scene that asks for one.
    const Region& Get(const std::string& name);
    // The ground at the art's size (made when first asked for on the software renderer).
    SDL_Texture* backdrop();
    // The ground made to exactly w x h pixels, so that the software renderer copies it without
    // scaling (made again only when the size changes).
    SDL_Texture* BackdropAt(int w, int h);
    // The ground stretched over dst (renderer pixels) and darkened (255: as it is), on the software
    // renderer. At a whole multiple of the art's size it is stretched in bands as it goes, through a
    // texture of a few rows (a screen-sized copy is two megabytes and more); at any other size it is
    // the copy BackdropAt makes.
    void DrawBackdrop(const SDL_Rect& dst, Uint8 dark);
    bool Has(const std::string& name) const { return regions_.count(name) != 0; }
    // On the software renderer the pages are kept readable (ARGB8888, streaming) so that the
    // renderer can make scaled and turned copies of their pictures; in a window, no bigger than the
    // largest canvas its display can show (the regions' texture coordinates are the same).
    bool readablePages() const { return readable_; }

private:
    SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art, SpriteArt* release);
    // In a window whose pages are made smaller, from the build's file: each picture is made on a
    // texture of its own (its part of the smaller page, with a margin) the first time it is asked
    // for, and the file's pages are read only there. A screen shows a few dozen of the pictures.
    struct Piece {
        int page = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // on the smaller page
        SDL_Texture* texture = nullptr;
    };
    void MakePiece(Region& r);
    bool Banded(int w, int h) const;
    bool DrawBackdropInBands(const SDL_Rect& dst, Uint8 dark);

    std::unique_ptr<SpriteArt> art_;  // kept while pieces are made from it
    std::vector<std::pair<int, int>> smaller_;  // each page's smaller size
    std::vector<Piece> pieces_;

    std::vector<SDL_Texture*> pages_;
    SDL_Renderer* renderer_;
    bool readable_ = false;
    SDL_Texture* backdrop_ = nullptr;
    std::unique_ptr<uint8_t[]> backdropPixels_;  // RGBA, the art's size
    int backdropW_ = 0, backdropH_ = 0;
    SDL_Texture* sizedBackdrop_ = nullptr;
    int sizedW_ = 0, sizedH_ = 0;
    std::unordered_map<std::string, Region> regions_;
};

}  // namespace frontend
