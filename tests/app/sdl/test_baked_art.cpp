// The art the build paints once: read back it is the art as painted, and it is taken only for the
// module file and the font it was painted for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "FrontendFixture.h"
#include "app/sdl/SpriteArt.h"

namespace {

namespace fs = std::filesystem;

// Works in a scratch directory named after the process id, so test processes running side by side
// do not share files. Tests within one process reuse the name, which is why TearDown removes the
// whole directory.
class BakedArt : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rigmerge-baked-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        module_ = (dir_ / "module.so").string();
        file_ = (dir_ / "art.bin").string();
        Bake();
    }
    // A module file, and the art written for it.
    void Bake() {
        // The temporary stream closes at the end of the statement, so the module is complete on
        // disk before SaveBaked is given its path. Opening it also truncates, so a repeated Bake
        // restores the original content.
        std::ofstream(module_) << "a module";
        std::string error;
        ASSERT_TRUE(frontend_test::Art().SaveBaked(file_, module_, &error)) << error;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string module_, file_;
};

TEST_F(BakedArt, ReadBackItIsTheArtAsPainted) {
    const frontend::SpriteArt& painted = frontend_test::Art();
    const std::optional<frontend::SpriteArt> baked = frontend::SpriteArt::LoadBaked(file_, module_);
    ASSERT_TRUE(baked);
    // Asserted, not just expected, because the loop indexes both page lists with the same number.
    ASSERT_EQ(baked->pages().size(), painted.pages().size());
    for (size_t i = 0; i < painted.pages().size(); ++i) {
        EXPECT_EQ(baked->pages()[i].w, painted.pages()[i].w);
        EXPECT_EQ(baked->pages()[i].h, painted.pages()[i].h);
        const frontend::ArtPage& b = baked->pages()[i];
        const frontend::ArtPage& p = painted.pages()[i];
        ASSERT_TRUE(b.pixels() && p.pixels()) << "page " << i;
        EXPECT_TRUE(std::equal(b.pixels(), b.pixels() + b.bytes(), p.pixels(), p.pixels() + p.bytes())) << "page " << i;
    }
    // Equal counts together with every painted name being found mean that the baked set has no
    // extra sprites either.
    ASSERT_EQ(baked->sprites().size(), painted.sprites().size());
    for (const auto& [name, s] : painted.sprites()) {
        const frontend::ArtSprite* b = baked->Find(name);
        ASSERT_NE(b, nullptr) << name;
        // Compares placement, border and aspect flag as one tuple, so a change in any of them
        // fails the sprite.
        EXPECT_EQ(std::tie(b->page, b->x, b->y, b->w, b->h, b->border, b->keepAspect),
                  std::tie(s.page, s.x, s.y, s.w, s.h, s.border, s.keepAspect))
            << name;
    }
    ASSERT_EQ(baked->aliases().size(), painted.aliases().size());
    for (const auto& [name, a] : painted.aliases()) {
        const auto it = baked->aliases().find(name);
        ASSERT_NE(it, baked->aliases().end()) << name;
        EXPECT_EQ(it->second.of, a.of);
        // Of the tint only the alpha is compared.
        EXPECT_EQ(it->second.tint.a, a.tint.a) << name;
    }
    const frontend::Bitmap& pb = painted.backdrop();
    const frontend::Bitmap& bb = baked->backdrop();
    ASSERT_EQ(bb.width(), pb.width());
    ASSERT_EQ(bb.height(), pb.height());
    // Samples the green channel of every seventh row and fifth column, and stops at the first
    // difference.
    for (int y = 0; y < pb.height(); y += 7)
        for (int x = 0; x < pb.width(); x += 5) ASSERT_EQ(bb.At(x, y).g, pb.At(x, y).g) << x << "," << y;
}

// Anything else than the file as written for this module paints the art again.
TEST_F(BakedArt, AnotherModuleOrACutFileIsNotTaken) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; the paths come in
        // as arguments.
        void (*spoil)(const std::string& file, const std::string& module);
    };
    const Case cases[] = {
        {"the module rebuilt since",
         [](const std::string&, const std::string& module) { std::ofstream(module) << "another build"; }},
        {"the module written again at another time",
         [](const std::string&, const std::string& module) {
             // The content stays the same and only the write time moves, so a check of the
             // module's bytes alone would wrongly accept this case.
             fs::last_write_time(module, fs::last_write_time(module) + std::chrono::seconds(5));
         }},
        {"the file cut short", [](const std::string& file, const std::string&) {
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"no file", [](const std::string& file, const std::string&) { fs::remove(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes both files afresh, undoing what the previous case spoiled.
        Bake();
        // The load must succeed just before the spoiling, so the refusal afterwards can only come
        // from that one change.
        ASSERT_TRUE(frontend::SpriteArt::LoadBaked(file_, module_));
        c.spoil(file_, module_);
        EXPECT_FALSE(frontend::SpriteArt::LoadBaked(file_, module_));
    }
}

}  // namespace
