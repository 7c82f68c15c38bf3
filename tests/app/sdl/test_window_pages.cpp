// The art's pages in a window on SDL's dummy video driver (a 1024 x 768 display): made smaller for
// the display, every pixel the mean of the four nearest on the page with their colours weighted by
// alpha, byte for byte, whether the art was painted or read from the build's file (then each picture
// on its own, when first asked for); and the ground made ahead at the letterbox's size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "app/sdl/SdlFrontEnd.h"

namespace {

namespace fs = std::filesystem;

// Pixel (x, y) of the page made sw x sh, as ARGB, worked out the plain way.
uint32_t SmallerPixel(const frontend::ArtPage& page, int sw, int sh, int x, int y) {
    const float fx = static_cast<float>(page.w) / sw, fy = static_cast<float>(page.h) / sh;
    const float u = std::max(0.0f, (x + 0.5f) * fx - 0.5f), v = std::max(0.0f, (y + 0.5f) * fy - 0.5f);
    const int x0 = std::min(static_cast<int>(u), page.w - 1), x1 = std::min(x0 + 1, page.w - 1);
    const int y0 = std::min(static_cast<int>(v), page.h - 1), y1 = std::min(y0 + 1, page.h - 1);
    const uint64_t wx = static_cast<uint64_t>((u - x0) * 256), wy = static_cast<uint64_t>((v - y0) * 256);
    const uint8_t* q[4] = {page.pixels() + (static_cast<size_t>(y0) * page.w + x0) * 4,
                           page.pixels() + (static_cast<size_t>(y0) * page.w + x1) * 4,
                           page.pixels() + (static_cast<size_t>(y1) * page.w + x0) * 4,
                           page.pixels() + (static_cast<size_t>(y1) * page.w + x1) * 4};
    const uint64_t k[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    uint64_t a = 0, c[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        a += k[i] * q[i][3];
        for (int ch = 0; ch < 3; ++ch) c[ch] += k[i] * q[i][3] * q[i][ch];
    }
    if (a == 0) return 0;
    uint32_t out = static_cast<uint32_t>((a + 32768) >> 16) << 24;
    for (int ch = 0; ch < 3; ++ch) out |= static_cast<uint32_t>(std::min<uint64_t>(255, (c[ch] + a / 2) / a)) << (16 - 8 * ch);
    return out;
}

class WindowPages : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // The art as painted, or as read back from a file written for a module file of this test.
    frontend::SpriteArt Art(bool fromFile) {
        if (!fromFile) return frontend::SpriteArt(frontend_test::Art());
        dir_ = fs::temp_directory_path() / ("rigmerge-window-pages-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string module = (dir_ / "module.so").string(), file = (dir_ / "art.bin").string();
        std::ofstream(module) << "a module";
        std::string error;
        EXPECT_TRUE(frontend_test::Art().SaveBaked(file, module, &error)) << error;
        std::optional<frontend::SpriteArt> read = frontend::SpriteArt::LoadBaked(file, module);
        EXPECT_TRUE(read && read->pages().at(0).mapped);
        return read ? std::move(*read) : frontend::SpriteArt(frontend_test::Art());
    }

    fs::path dir_;
};

TEST_P(WindowPages, AreThePagesMadeSmallerPixelByPixel) {
    frontend::WindowOptions o;
    o.software = true;
    o.vsync = false;
    frontend::SdlFrontEnd app(o, Art(GetParam()));
    frontend::SpriteAtlas& atlas = app.renderer().atlas();
    ASSERT_TRUE(atlas.readablePages());

    const frontend::SpriteArt& painted = frontend_test::Art();
    std::map<int, std::string> onPage;  // a sprite on each page
    for (const auto& [name, s] : painted.sprites()) onPage.emplace(s.page, name);
    ASSERT_EQ(onPage.size(), painted.pages().size());
    for (const auto& [index, name] : onPage) {
        const frontend::ArtPage& page = painted.pages()[static_cast<size_t>(index)];
        const frontend::SpriteAtlas::Region& region = atlas.Get(name);
        SDL_Texture* texture = region.texture;
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(texture, nullptr, nullptr, &w, &h), 0);
        ASSERT_LT(w, page.w) << "page " << index << " is not made smaller for a 1024 x 768 display";
        ASSERT_LT(h, page.h);
        // Read from the file, each picture is made on its own texture: its part of the smaller page
        // (0.4 of the canvas's size, what a 1024 x 768 display can show), where its region says.
        int sw = w, sh = h, x0 = 0, y0 = 0;
        if (GetParam()) {
            const frontend::ArtSprite& s = *painted.Find(name);
            sw = static_cast<int>(std::lround(page.w * 0.4f)), sh = static_cast<int>(std::lround(page.h * 0.4f));
            const float left = static_cast<float>(s.x) * sw / page.w, top = static_cast<float>(s.y) * sh / page.h;
            x0 = static_cast<int>(std::lround(left - region.u0 * w)), y0 = static_cast<int>(std::lround(top - region.v0 * h));
            EXPECT_NEAR(left - region.u0 * w, x0, 0.01) << name;
            EXPECT_NEAR(static_cast<float>(s.x + s.w) * sw / page.w - region.u1 * w, x0, 0.01) << name;
            EXPECT_NEAR(static_cast<float>(s.y + s.h) * sh / page.h - region.v1 * h, y0, 0.01) << name;
            EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x0 + w <= sw && y0 + h <= sh) << name;
            // A margin on every side, but past the page's edges.
            EXPECT_TRUE((x0 == 0 || x0 < left - 1) && (y0 == 0 || y0 < top - 1) &&
                        (x0 + w == sw || x0 + w > left + s.w * 0.4f + 1) && (y0 + h == sh || y0 + h > top + s.h * 0.4f + 1))
                << name << ": the picture with a margin";
        }
        void* px = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(texture, nullptr, &px, &pitch), 0);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px) + static_cast<size_t>(y) * pitch);
            for (int x = 0; x < w; ++x) {
                const uint32_t want = SmallerPixel(page, sw, sh, x0 + x, y0 + y);
                if (row[x] != want && wrong++ < 5)
                    ADD_FAILURE() << "page " << index << " pixel " << x << "," << y << ": " << std::hex << row[x]
                                  << " instead of " << want;
            }
        }
        SDL_UnlockTexture(texture);
        EXPECT_EQ(wrong, 0) << "page " << index;
    }
}

// The first frame asks for the ground at the letterbox's size, made ahead while the pages are: it is
// the art's ground stretched smoothly by SDL, as one made when asked.
TEST_P(WindowPages, TheGroundForTheLetterboxIsStretchedSmoothly) {
    frontend::WindowOptions o;
    o.software = true;
    o.vsync = false;
    frontend::SdlFrontEnd app(o, Art(GetParam()));
    const frontend::Letterbox box = app.renderer().letterbox();
    ASSERT_LT(box.scale, 1.0f);
    const int w = static_cast<int>(std::lround(engine::kCanvasWidth * box.scale));
    const int h = static_cast<int>(std::lround(engine::kCanvasHeight * box.scale));
    SDL_Texture* ground = app.renderer().atlas().BackdropAt(w, h);
    ASSERT_NE(ground, app.renderer().atlas().backdrop());
    Uint32 format = 0;
    int tw = 0, th = 0;
    ASSERT_EQ(SDL_QueryTexture(ground, &format, nullptr, &tw, &th), 0);
    ASSERT_EQ(tw, w);
    ASSERT_EQ(th, h);
    ASSERT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));

    const frontend::Bitmap& art = frontend_test::Art().backdrop();
    std::vector<uint8_t> rgba(static_cast<size_t>(art.width()) * art.height() * 4);
    art.ToRgba8(rgba.data(), art.width() * 4);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), art.width(), art.height(), 32, art.width() * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SoftStretchLinear(src, nullptr, want, nullptr), 0);
    void* px = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(ground, nullptr, &px, &pitch), 0);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        wrong += std::memcmp(static_cast<const uint8_t*>(px) + static_cast<size_t>(y) * pitch,
                             static_cast<const uint8_t*>(want->pixels) + static_cast<size_t>(y) * want->pitch,
                             static_cast<size_t>(w) * 4) != 0;
    SDL_UnlockTexture(ground);
    SDL_FreeSurface(src);
    SDL_FreeSurface(want);
    EXPECT_EQ(wrong, 0) << "rows differ";
}

INSTANTIATE_TEST_SUITE_P(Art, WindowPages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "ReadFromFile" : "Painted"; });

}  // namespace
