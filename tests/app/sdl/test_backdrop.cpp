// The ground on the software renderer: at a whole multiple of the art's size it is stretched in bands
// as it is drawn, with no screen-sized copy kept; pixel for pixel the whole ground stretched once and
// copied, darkened or not, wherever it lands.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "app/sdl/SpriteAtlas.h"

namespace {

struct Place {
    const char* what;
    SDL_Rect dst;
    Uint8 dark;
};

class BackdropBands : public ::testing::TestWithParam<Place> {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1200, 2000, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        atlas_ = std::make_unique<frontend::SpriteAtlas>(sdl_, frontend_test::Art());
    }
    void TearDown() override {
        atlas_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    std::vector<uint8_t> Pixels() {
        SDL_RenderFlush(sdl_);
        std::vector<uint8_t> out(static_cast<size_t>(surface_->pitch) * surface_->h);
        std::memcpy(out.data(), surface_->pixels, out.size());
        return out;
    }
    void Clear() {
        SDL_SetRenderDrawColor(sdl_, 16, 22, 32, 255);
        SDL_RenderClear(sdl_);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<frontend::SpriteAtlas> atlas_;
};

TEST_P(BackdropBands, AreTheWholeStretchedGroundPixelForPixel) {
    const Place& place = GetParam();
    Clear();
    atlas_->DrawBackdrop(place.dst, place.dark);
    const std::vector<uint8_t> banded = Pixels();

    Clear();
    SDL_Texture* whole = atlas_->BackdropAt(place.dst.w, place.dst.h);
    ASSERT_NE(whole, atlas_->backdrop()) << place.what;
    SDL_SetTextureColorMod(whole, place.dark, place.dark, place.dark);
    SDL_RenderCopy(sdl_, whole, nullptr, &place.dst);
    SDL_SetTextureColorMod(whole, 255, 255, 255);
    const std::vector<uint8_t> want = Pixels();

    int rows = 0;
    for (int y = 0; y < surface_->h; ++y)
        rows += std::memcmp(&banded[static_cast<size_t>(y) * surface_->pitch], &want[static_cast<size_t>(y) * surface_->pitch],
                            static_cast<size_t>(surface_->w) * 4) != 0;
    EXPECT_EQ(rows, 0) << place.what << ": rows that differ";
}

INSTANTIATE_TEST_SUITE_P(
    Places, BackdropBands,
    ::testing::Values(Place{"a 540 x 960 window, twice the art", {0, 0, 540, 960}, 255},
                      Place{"letterboxed and dimmed", {37, 11, 540, 960}, 140},
                      Place{"a 1080 x 1920 shot, four times the art", {0, 0, 1080, 1920}, 255},
                      Place{"the art's own size, dimmed", {5, 7, 270, 480}, 200},
                      Place{"no whole multiple (the stretched copy)", {3, 0, 600, 1067}, 255}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// Its texture at the art's size is made only when something asks for it, and the background sprite
// draws with it.
TEST_F(BackdropBands, TheBackgroundSpriteIsTheGroundAtTheArtsSize) {
    const frontend::SpriteAtlas::Region& r = atlas_->Get("background");
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture, atlas_->backdrop());
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(r.texture, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, frontend_test::Art().backdrop().width());
    EXPECT_EQ(h, frontend_test::Art().backdrop().height());
}

}  // namespace
