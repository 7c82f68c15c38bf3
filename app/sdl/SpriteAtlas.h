// The art's pages as textures of one SDL renderer, looked up by sprite name.
#pragma once
#include <SDL.h>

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
    };

    SpriteAtlas(SDL_Renderer* renderer, const SpriteArt& art);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Unknown names get the plain white sprite; each is logged once. An empty name is white
    // without a word (an image with no sprite is a plain rect).
    const Region& Get(const std::string& name);
    SDL_Texture* backdrop() const { return backdrop_; }
    const std::vector<std::string>& unknownNames() const { return unknown_; }

private:
    std::vector<SDL_Texture*> pages_;
    SDL_Texture* backdrop_ = nullptr;
    std::unordered_map<std::string, Region> regions_;
    Region white_;
    std::vector<std::string> unknown_;
};

}  // namespace frontend
