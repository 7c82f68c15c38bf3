// How long the text cache keeps a line: as long as it is drawn, a few seconds after that when it
// showed for a while, and only two frames when it was a passing value (a counter, a size of a pop).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sdl/Bitmap.h"
#include "app/sdl/TextCache.h"

namespace {

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        cache_ = std::make_unique<frontend::TextCache>(sdl_);
    }
    void TearDown() override {
        cache_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // Draws the lines of one frame; true when any of them was let go at its end.
    bool Frame(const std::vector<std::string>& lines, SDL_Texture* watch = nullptr) {
        for (const std::string& l : lines) EXPECT_NE(cache_->Get(l, 20), nullptr) << l;
        cache_->EndFrame();
        const auto& gone = cache_->released();
        return watch && std::find(gone.begin(), gone.end(), watch) != gone.end();
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<frontend::TextCache> cache_;
};

struct Life {
    const char* what;
    int shownFrames;   // frames in a row the line is drawn
    int missedFrames;  // frames it is not drawn after that
    bool kept;         // still there (drawn again without being made again)
};

class TextCacheLives : public TextCacheTest, public ::testing::WithParamInterface<Life> {};

TEST_P(TextCacheLives, ALineIsKeptWhileItIsWorthKeeping) {
    const Life& life = GetParam();
    // A label drawn in every frame throughout, beside the line under test.
    const std::string label = "Shop";
    SDL_Texture* line = cache_->Get("753.621K", 20)->texture;
    bool released = false;
    for (int f = 0; f < life.shownFrames; ++f) released |= Frame({label, "753.621K"}, line);
    for (int f = 0; f < life.missedFrames; ++f) released |= Frame({label}, line);
    const long made = cache_->stats().renders;
    EXPECT_NE(cache_->Get(label, 20), nullptr);
    EXPECT_NE(cache_->Get("753.621K", 20), nullptr);
    EXPECT_EQ(cache_->stats().renders - made, life.kept ? 0 : 1) << life.what;
    EXPECT_EQ(released, !life.kept) << life.what << ": the renderer is told which textures went";
}

INSTANTIATE_TEST_SUITE_P(
    Lives, TextCacheLives,
    ::testing::Values(Life{"a passing value, missed for a frame", 3, 1, true},
                      Life{"a passing value, missed for two frames", 3, 2, false},
                      Life{"a line shown for two seconds, missed for two frames", 120, 2, true},
                      Life{"a line shown for two seconds, missed for three seconds", 120, 180, true},
                      Life{"a line shown for two seconds, missed for six seconds", 120, 360, false}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(TextCacheTest, ACounterThatChangesEveryFewFramesKeepsOnlyItsLatestValues) {
    for (int f = 0; f < 600; ++f) Frame({"Shop", std::to_string(1000 + f / 3) + "K"});
    EXPECT_LE(cache_->stats().entries, 3u);
}

// The cache sizes one font for each line it makes; a font opened at the line's size (the art's
// painter opens one per size) is the reference, whatever sizes came before.
TEST_F(TextCacheTest, ALineAtAnySizeHasThePixelsOfAFontOpenedAtThatSize) {
    const std::string text = "753,621K Merge!";
    for (int size : {28, 6, 17, 40, 9, 28, 12, 64, 6, 21}) {
        const frontend::TextCache::Line* line = cache_->Get(text + std::to_string(size % 7), size);
        ASSERT_NE(line, nullptr) << size;
        frontend::Bitmap want(1, 1);
        ASSERT_TRUE(frontend::PaintTextWithFont(text + std::to_string(size % 7), size, want)) << size;
        ASSERT_EQ(line->w, want.width()) << size;
        ASSERT_EQ(line->h, want.height()) << size;
        void* px = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(line->texture, nullptr, &px, &pitch), 0);
        int differ = 0;
        for (int y = 0; y < line->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px) + y * pitch);
            for (int x = 0; x < line->w; ++x) {
                const frontend::Rgba& c = want.At(x, y);
                const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
                differ += row[x] != (byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
            }
        }
        SDL_UnlockTexture(line->texture);
        EXPECT_EQ(differ, 0) << "size " << size;
        cache_->EndFrame();
    }
}

}  // namespace
