// The script runner's screenshot: the real renderer draws the frame into a 1080 x 1920 PNG,
// with no display.
#include <SDL.h>
#include <SDL_image.h>

#include "RunGame.h"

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

}  // namespace

TEST(Screenshot, ShowsTheFrameAndChangesWhenMachinesAreBought) {
    GameDir dir;
    RunResult r = PlayScript(dir,
                            "wait 2\n"
                            "screenshot " + dir / "before.png" + "\n"
                            "screenshot " + dir / "again.png" + "\n"
                            "tap Main_Gui.buyMachine_Btn\n"
                            "tap Main_Gui.buyMachine_Btn\n"
                            "tap Main_Gui.buyMachine_Btn\n"
                            "wait 3\n"
                            "screenshot " + dir / "after.png" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture before = Load(dir / "before.png"), again = Load(dir / "again.png"), after = Load(dir / "after.png");
    EXPECT_EQ(before.w, 1080);
    EXPECT_EQ(before.h, 1920);
    EXPECT_EQ(after.w, 1080);
    EXPECT_EQ(after.h, 1920);
    EXPECT_EQ(ShareDiffering(before, again), 0) << "the same frame draws the same pixels";
    // Three machines on their slots, their trucks on the road and the new gold total.
    EXPECT_GT(ShareDiffering(before, after), 0.02);  // three machines and their trucks
}

TEST(Screenshot, AMergeAndTheShopEachChangeMostOfTheScreen) {
    GameDir dir;
    RunResult r = PlayScript(dir,
                            "tap Main_Gui.buyMachine_Btn\n"
                            "tap Main_Gui.buyMachine_Btn\n"
                            "wait 3\n"
                            "screenshot " + dir / "game.png" + "\n"
                            "drag GridCell_0 GridCell_1\n"
                            "wait 4\n"
                            "screenshot " + dir / "merged.png" + "\n"
                            "tap MachineUpgrade_Gui.background_Btn\n"
                            "wait 1\n"
                            "screenshot " + dir / "back.png" + "\n"
                            "tap Main_Gui.shop_Btn\n"
                            "wait 0.5\n"
                            "screenshot " + dir / "shop.png" + "\n"
                            "dump " + dir / "shop.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture game = Load(dir / "game.png"), merged = Load(dir / "merged.png"), back = Load(dir / "back.png"),
                  shop = Load(dir / "shop.png");
    ASSERT_EQ(ReadJson(dir / "shop.json")["whichGuiIsOpen"], "Shop_Gui");
    // The first Machine_2's reveal dims the whole screen under its dialog.
    EXPECT_GT(ShareDiffering(game, merged), 0.5);
    // The shop covers the play area; the game screen behind it is no longer what shows.
    EXPECT_GT(ShareDiffering(back, shop), 0.6);
    // Back on the game screen the ground and road are as before: most pixels are the same again.
    EXPECT_LT(ShareDiffering(game, back), 0.5);
}

TEST(Screenshot, AFileThatCannotBeWrittenStopsTheScript) {
    GameDir dir;
    RunResult r = RunScript(dir, "screenshot " + dir / "no/such/dir/shot.png" + "\n");
    // A failed write is a failed run (1), not a bad line (2).
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("script line 1: screenshot: cannot write"), std::string::npos) << r.output;
}
