// The sprites the start checks against: the art's own list of names is exactly what it paints, the
// shipped scene asks for nothing else, and a name set by code is checked like one from content.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "FrontendFixture.h"
#include "SaveEditing.h"
#include "app/GameScene.h"
#include "app/SpriteCheck.h"
#include "content/ContentError.h"
#include "engine/Log.h"
#include "ui/Ui_Manager.h"

using frontend_test::Art;

namespace {

class SpriteCheck : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        dir_ = save_editing::ScratchDir("sprites");
        clock_.Set(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
        GameConfig config;
        config.dataDir = dir_.string();
        config.assetsDir = RIGMERGE_SOURCE_DIR "/assets";
        config.seed = 7;
        config.spriteExists = &frontend::SpriteArt::Has;
        game_ = std::make_unique<GameScene>(config, clock_);
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    engine::ManualClock clock_;
    std::unique_ptr<GameScene> game_;
};

}  // namespace

TEST(SpriteNames, AreExactlyWhatTheArtPaints) {
    std::set<std::string> painted{"", "background"};
    for (const auto& [name, sprite] : Art().sprites()) painted.insert(name);
    for (const auto& [name, alias] : Art().aliases()) painted.insert(name);
    const auto& known = frontend::SpriteArt::Names();
    EXPECT_EQ(std::set<std::string>(known.begin(), known.end()), painted);
}

TEST_F(SpriteCheck, TheShippedSceneAsksOnlyForPaintedSprites) {
    ASSERT_NO_THROW(game_->Start());
    const std::vector<SpriteUse> uses = SpritesAskedFor(*game_);
    // Every kind of asker is among them: the templates, the catalogue, the code's own names.
    for (const char* sprite : {"present_normal", "present_gift", "present_golden", "machine_51", "machine_off_51",
                               "truck_loaded_51", "spin_wheel_8", "button_locked", "icon_gauge", "icon_golden_present"})
        EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [&](const SpriteUse& u) { return u.sprite == sprite; }))
            << sprite;
}

TEST_F(SpriteCheck, ANameSetByCodeIsCheckedLikeOneFromContent) {
    game_->ui().reward_Gui.Gems_Sprite = "icon_gemz";
    try {
        game_->Start();
        FAIL() << "the start went on";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "no sprite named \"icon_gemz\" is painted; Reward_Gui.Gems_Sprite asks for it");
    }
}
