// The script runner's screenshot: the real renderer draws the frame into a PNG, with no display,
// at the canvas's 1080 x 1920 and at the window's default 540 x 960, which shows the same screen.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "RunGame.h"
#include "persistence/PlayerPrefs_Saves.h"

using namespace e2e;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // ARGB
};

Picture Load(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    EXPECT_NE(raw, nullptr) << path << ": " << IMG_GetError();
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    p.w = s->w, p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        p.px.insert(p.px.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return p;
}

double ShareDiffering(const Picture& a, const Picture& b) {
    if (a.px.size() != b.px.size() || a.px.empty()) return 1;
    long n = 0;
    for (size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
    return static_cast<double>(n) / static_cast<double>(a.px.size());
}

// The picture halved, each pixel the mean of a 2 x 2 block.
Picture Halved(const Picture& p) {
    Picture h;
    h.w = p.w / 2, h.h = p.h / 2;
    for (int y = 0; y < h.h; ++y)
        for (int x = 0; x < h.w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint32_t v = p.px[static_cast<size_t>((2 * y + dy) * p.w + 2 * x + dx)];
                    for (int c = 0; c < 3; ++c) sum[c] += static_cast<int>((v >> (16 - 8 * c)) & 0xFF);
                }
            h.px.push_back(0xFF000000u | static_cast<uint32_t>((sum[0] / 4) << 16 | (sum[1] / 4) << 8 | (sum[2] / 4)));
        }
    return h;
}

// The share of pixels whose colours differ by more than a quarter of the range in some channel.
double ShareFarApart(const Picture& a, const Picture& b) {
    if (a.px.size() != b.px.size() || a.px.empty()) return 1;
    long n = 0;
    for (size_t i = 0; i < a.px.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const int ca = static_cast<int>((a.px[i] >> shift) & 0xFF), cb = static_cast<int>((b.px[i] >> shift) & 0xFF);
            if (std::abs(ca - cb) > 64) {
                ++n;
                break;
            }
        }
    return static_cast<double>(n) / static_cast<double>(a.px.size());
}

// The two sizes every comparison is made at: the canvas's, and the window's default.
struct Size {
    const char* suffix;  // after the file in the screenshot command
    int w, h;
};
constexpr Size kSizes[] = {{"", 1080, 1920}, {" 540x960", 540, 960}};

}  // namespace

TEST(Screenshot, ShowsTheFrameAndChangesWhenMachinesAreBought) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        GameDir dir;
        RunResult r = PlayScript(dir,
                                "wait 2\n"
                                "screenshot " + dir / "before.png" + size.suffix + "\n"
                                "screenshot " + dir / "again.png" + size.suffix + "\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "wait 3\n"
                                "screenshot " + dir / "after.png" + size.suffix + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const Picture before = Load(dir / "before.png"), again = Load(dir / "again.png"),
                      after = Load(dir / "after.png");
        EXPECT_EQ(before.w, size.w);
        EXPECT_EQ(before.h, size.h);
        EXPECT_EQ(after.w, size.w);
        EXPECT_EQ(after.h, size.h);
        EXPECT_EQ(ShareDiffering(before, again), 0) << "the same frame draws the same pixels";
        // Three machines on their slots, their trucks on the road and the new gold total.
        EXPECT_GT(ShareDiffering(before, after), 0.02);  // three machines and their trucks
    }
}

TEST(Screenshot, AMergeAndTheShopEachChangeMostOfTheScreen) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        GameDir dir;
        RunResult r = PlayScript(dir,
                                "tap Main_Gui.buyMachine_Btn\n"
                                "tap Main_Gui.buyMachine_Btn\n"
                                "wait 3\n"
                                "screenshot " + dir / "game.png" + size.suffix + "\n"
                                "drag GridCell_0 GridCell_1\n"
                                "wait 4\n"
                                "screenshot " + dir / "merged.png" + size.suffix + "\n"
                                "tap MachineUpgrade_Gui.background_Btn\n"
                                "wait 1\n"
                                "screenshot " + dir / "back.png" + size.suffix + "\n"
                                "tap Main_Gui.shop_Btn\n"
                                "wait 0.5\n"
                                "screenshot " + dir / "shop.png" + size.suffix + "\n"
                                "dump " + dir / "shop.json" + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const Picture game = Load(dir / "game.png"), merged = Load(dir / "merged.png"),
                      back = Load(dir / "back.png"), shop = Load(dir / "shop.png");
        ASSERT_EQ(ReadJson(dir / "shop.json")["whichGuiIsOpen"], "Shop_Gui");
        // The first Machine_2's reveal dims the whole screen under its dialog.
        EXPECT_GT(ShareDiffering(game, merged), 0.5);
        // The shop covers the play area; the game screen behind it is no longer what shows.
        EXPECT_GT(ShareDiffering(back, shop), 0.6);
        // Back on the game screen the ground and road are as before: most pixels are the same again.
        EXPECT_LT(ShareDiffering(game, back), 0.5);
    }
}

TEST(Screenshot, TheWindowsSizeShowsWhatTheCanvasShowsAtHalfItsSize) {
    // The same frames at both sizes: the game screen, the reveal's dialog with what the first
    // Machine_3 unlocks, and the shop. Texts are drawn at their own size at each, so their
    // edges differ a little; nothing else may.
    GameDir dir;
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(2);
        PlayerPrefs_Saves::SaveParkingSlot(0, 2);
        PlayerPrefs_Saves::SaveParkingSlot(1, 2);
    });
    const char* frames[] = {"game", "reveal", "shop"};
    std::string script;
    auto both = [&](const char* name) {
        script += "screenshot " + dir / (std::string(name) + "_big.png") + "\n";
        script += "screenshot " + dir / (std::string(name) + "_small.png") + " 540x960\n";
    };
    script += "wait 1\n";
    both(frames[0]);
    script += "drag GridCell_0 GridCell_1\nwait 4\n";
    both(frames[1]);
    script += "tap MachineUpgrade_Gui.background_Btn\nwait 3\ntap Main_Gui.shop_Btn\nwait 1\n";
    both(frames[2]);
    RunResult r = PlayScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* name : frames) {
        SCOPED_TRACE(name);
        const Picture big = Load(dir / (std::string(name) + "_big.png"));
        const Picture small = Load(dir / (std::string(name) + "_small.png"));
        ASSERT_EQ(small.w, 540);
        ASSERT_EQ(small.h, 960);
        EXPECT_LT(ShareFarApart(Halved(big), small), 0.03);
    }
}

TEST(Screenshot, AFileThatCannotBeWrittenStopsTheScript) {
    GameDir dir;
    RunResult r = RunScript(dir, "screenshot " + dir / "no/such/dir/shot.png" + "\n");
    // A failed write is a failed run (1), not a bad line (2).
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("script line 1: screenshot: cannot write"), std::string::npos) << r.output;
}
