// Every machine is told apart from its neighbours at the size a grid cell shows it, by its outline
// first and its colour second.
//
// The measure, on the sprites shrunk to the cell's size in a 540 x 960 window (area-averaged,
// as the renderer's smooth scaling does):
//   outline  = share of the two machines' joint outline (alpha at least one half) that belongs
//              to one of them only: |A xor B| / |A or B|, 0 for the same outline, 1 for none shared;
//   colour   = mean distance of the two colours where both are opaque, over the largest RGB
//              distance (0 to 1);
//   distance = outline + colour.
// Neighbouring levels must be at least kNeighbours apart, and any two levels of a tier (five
// levels sharing a colour family) at least kSameTier apart in outline alone, so that no level is
// told by its colour only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "SaveEditing.h"
#include "app/GameScene.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "grid/GridController.h"

using frontend_test::Art;

namespace {

constexpr double kNeighbours = 0.35;
constexpr double kSameTier = 0.2;
constexpr int kTier = 5;

// A sprite shrunk to size x size by area averaging, in premultiplied alpha.
struct Small {
    int size = 0;
    std::vector<float> r, g, b, a;
};

Small Shrink(const std::string& name, int size) {
    const frontend::ArtSprite* s = Art().Find(name);
    EXPECT_NE(s, nullptr) << name;
    Small out;
    out.size = size;
    const size_t n = static_cast<size_t>(size) * size;
    out.r.assign(n, 0), out.g.assign(n, 0), out.b.assign(n, 0), out.a.assign(n, 0);
    if (!s) return out;
    const std::vector<uint8_t> px = Art().Pixels(*s);
    const double fx = static_cast<double>(s->w) / size, fy = static_cast<double>(s->h) / size;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * s->w + x) * 4];
            const float alpha = p[3] / 255.0f;
            // The source pixel's share of each cell pixel it overlaps.
            const int tx0 = static_cast<int>(x / fx),
                      tx1 = std::min(size - 1, static_cast<int>((x + 1) / fx));
            const int ty0 = static_cast<int>(y / fy),
                      ty1 = std::min(size - 1, static_cast<int>((y + 1) / fy));
            for (int ty = ty0; ty <= ty1; ++ty)
                for (int tx = tx0; tx <= tx1; ++tx) {
                    const double ox = std::min(x + 1.0, (tx + 1) * fx) - std::max<double>(x, tx * fx);
                    const double oy = std::min(y + 1.0, (ty + 1) * fy) - std::max<double>(y, ty * fy);
                    if (ox <= 0 || oy <= 0) continue;
                    const float w = static_cast<float>(ox * oy / (fx * fy));
                    const size_t i = static_cast<size_t>(ty) * size + tx;
                    out.r[i] += w * alpha * p[0], out.g[i] += w * alpha * p[1], out.b[i] += w * alpha * p[2];
                    out.a[i] += w * alpha;
                }
        }
    return out;
}

struct Difference {
    double outline = 0, colour = 0;
    double distance() const { return outline + colour; }
};

Difference Compare(const Small& x, const Small& y) {
    long either = 0, one = 0, both = 0;
    double colour = 0;
    for (size_t i = 0; i < x.a.size(); ++i) {
        const bool in1 = x.a[i] >= 0.5f, in2 = y.a[i] >= 0.5f;
        either += in1 || in2;
        one += in1 != in2;
        if (in1 && in2) {
            ++both;
            const double dr = x.r[i] / x.a[i] - y.r[i] / y.a[i], dg = x.g[i] / x.a[i] - y.g[i] / y.a[i],
                         db = x.b[i] / x.a[i] - y.b[i] / y.a[i];
            colour += std::sqrt(dr * dr + dg * dg + db * db) / (255.0 * std::sqrt(3.0));
        }
    }
    Difference d;
    d.outline = either ? static_cast<double>(one) / either : 0;
    d.colour = both ? colour / both : 0;
    return d;
}

// The machine's displayed size in a cell: its sprite's world size through the play camera, at
// half the 1080 x 1920 canvas.
int CellPixels() {
    engine::Log::SetEcho(false);
    const std::filesystem::path dir = save_editing::ScratchDir("looks");
    engine::ManualClock clock(engine::FromUtc({2026, 3, 1, 12, 0, 0, 0}));
    int px = 0;
    {
        GameConfig config;
        config.dataDir = dir.string();
        config.assetsDir = RIGMERGE_SOURCE_DIR "/assets";
        config.seed = 7;
        GameScene game(config, clock);
        const auto* body = game.grid().machineTemplates.at(0)->GetComponent<engine::SpriteRenderer>();
        px = static_cast<int>(std::lround(body->width * game.camera().PixelsPerUnit() * 540.0 / 1080.0));
    }
    std::filesystem::remove_all(dir);
    return px;
}

class MachineLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        size_ = CellPixels();
        for (int n = 1; n <= frontend::SpriteArt::kMachineLevels; ++n)
            small_.push_back(Shrink("machine_" + std::to_string(n), size_));
    }
    static const Small& Machine(int level) { return small_[static_cast<size_t>(level - 1)]; }
    static inline int size_ = 0;
    static inline std::vector<Small> small_;
};

}  // namespace

TEST_F(MachineLooks, NeighbouringLevelsDifferClearlyAtCellSize) {
    // A cell shows a machine at about 80 pixels in the 540 x 960 window.
    ASSERT_GE(size_, 40);
    ASSERT_LE(size_, 160);
    double least = 1e9;
    int at = 0;
    for (int n = 1; n < frontend::SpriteArt::kMachineLevels; ++n) {
        const Difference d = Compare(Machine(n), Machine(n + 1));
        EXPECT_GE(d.distance(), kNeighbours)
            << "machines " << n << " and " << n + 1 << ": outline " << d.outline << ", colour " << d.colour;
        if (d.distance() < least) least = d.distance(), at = n;
    }
    std::printf("cell %d px; least neighbour distance %.3f (machines %d and %d)\n", size_, least, at, at + 1);
}

TEST_F(MachineLooks, EveryTwoLevelsOfATierDifferInOutline) {
    double least = 1e9;
    int atA = 0, atB = 0;
    for (int a = 1; a <= frontend::SpriteArt::kMachineLevels; ++a)
        for (int b = a + 1; b <= frontend::SpriteArt::kMachineLevels && (b - 1) / kTier == (a - 1) / kTier;
             ++b) {
            const Difference d = Compare(Machine(a), Machine(b));
            EXPECT_GE(d.outline, kSameTier) << "machines " << a << " and " << b;
            if (d.outline < least) least = d.outline, atA = a, atB = b;
        }
    std::printf("least outline difference within a tier %.3f (machines %d and %d)\n", least, atA, atB);
}
