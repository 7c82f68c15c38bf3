// A whole scene on a scratch data directory, a fixed clock (UTC) and a fixed seed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "SaveEditing.h"
#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "ui/Ui_Manager.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        dir_ = save_editing::ScratchDir("game");
        clock_.Set(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
        if (settleDailyBonus_) SettleDailyBonus();
        else if (finishTutorial_) save_editing::FinishTutorial(dir_.string(), clock_);
        Boot();
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Today's daily bonus already collected, so that a test starts from an empty grid; tests of the
    // bonus itself switch this off in their constructor.
    void SettleDailyBonus() { save_editing::SettleDailyBonus(dir_.string(), clock_); }
    bool settleDailyBonus_ = true;
    // The tutorial played to its end before the first start (also when the bonus is not settled);
    // tests of the tutorial itself switch both off.
    bool finishTutorial_ = true;

    // Starts (or restarts) the scene on the same data directory.
    void Boot() {
        game_.reset();
        game_ = std::make_unique<GameScene>(GameConfig{dir_.string(), RIGMERGE_SOURCE_DIR "/assets", 7}, clock_);
        game_->Start();
        // Past the loading screen, which takes every tap while it shows.
        if (skipLoading_) Seconds(game_->ui().loading_Gui.Loading_Delay + 0.05);
    }
    bool skipLoading_ = true;
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            game_->Step();
            clock_.Advance(1.0 / 60.0);
        }
    }
    void Seconds(double s) { Steps(static_cast<int>(s * 60 + 0.5)); }

    Game_Manager& gm() { return game_->game(); }
    Ui_Manager& ui() { return game_->ui(); }
    GridController& grid() { return game_->grid(); }

    std::filesystem::path dir_;
    engine::ManualClock clock_;
    std::unique_ptr<GameScene> game_;
};
