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

TEST(Screenshot, AFileThatCannotBeWrittenStopsTheScript) {
    GameDir dir;
    RunResult r = RunScript(dir, "screenshot " + dir / "no/such/dir/shot.png" + "\n");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("script line 1: screenshot: cannot write"), std::string::npos) << r.output;
}
