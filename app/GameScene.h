// The one scene of the game: builds every manager from the content files, runs the start-up
// order, steps on the fixed 60 Hz clock and answers the application's pause, return and quit.
#pragma once
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Camera.h"
#include "engine/EncryptedStore.h"
#include "engine/Physics2D.h"
#include "engine/SaveArchive.h"
#include "engine/SaveFolder.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

class Game_Manager;
class Ui_Manager;
class GridController;
class TruckController;
class MergeAnimation;
class Audio_Manager;
class FirstSave_SetUp;
class Particles_Manager;
class InputHandler;
class Ads_Manager;
class SpinerManager;
class LeaberboardPopulator;
class ExtraGiftManager;
class MachineAdManager;
class Analytics_Manager;
class PackagesManager;
class TutorialManager;

struct GameConfig {
    std::string dataDir;
    std::string assetsDir;
    uint64_t seed = 1;
    // Whether the art paints a sprite of this name. Given (the runs that draw), the start stops
    // with a content error naming the first sprite the scene or the content asks for that it lacks.
    std::function<bool(const std::string&)> spriteExists = nullptr;
};

class GameScene {
public:
    // Throws ContentError for a bad content file and std::runtime_error for an unusable data dir.
    GameScene(const GameConfig& config, engine::WallClock& clock);
    ~GameScene();

    void Start();
    void Step();
    void Pause();
    void Resume();
    void Quit();
    // Commits what waits and closes the save as the scene's end would; the scene may then be left
    // to the end of the process (the objects' teardown writes nothing).
    void CloseSave();

    // Pointer input in canvas pixels (1080 x 1920, origin top left), for the next step:
    // widgets first, then the play area.
    void Pointer(const engine::PointerEvent& e);

    // World position (play area) to canvas pixels, through the portrait camera.
    engine::Vec2 WorldToScreen(engine::Vec3 world) const;

    engine::Scene& scene() { return scene_; }
    engine::Physics2D& physics() { return physics_; }
    const engine::Camera& camera() const { return camera_; }
    const WidgetRegistry& widgets() const { return widgets_; }
    Game_Manager& game() { return *game_Manager_; }
    Ui_Manager& ui() { return *ui_Manager_; }
    GridController& grid() { return *gridController_; }
    TruckController& trucks() { return *truckController_; }
    Particles_Manager& effects() { return *particles_Manager_; }
    Ads_Manager& ads() { return *ads_Manager_; }
    SpinerManager& spiner() { return *spinerManager_; }
    LeaberboardPopulator& leaderboard() { return *leaberboardPopulator_; }
    ExtraGiftManager& extraGift() { return *extraGiftManager_; }
    MachineAdManager& machineAd() { return *machineAdManager_; }
    Analytics_Manager& analytics() { return *analytics_Manager_; }
    PackagesManager& packages() { return *packagesManager_; }
    TutorialManager& tutorial() { return *tutorialManager_; }
    MergeAnimation& merges() { return *mergeAnimation_; }
    engine::WallClock& clock() { return clock_; }
    bool quitted() const { return quitted_; }
    // What opening the save did that the player should hear about (a backup restored), or empty.
    const std::string& saveNotice() const { return saveNotice_; }
    engine::SettingsStore& store() { return *store_; }

    // The save file of the settings tab; each returns what to tell the player. An export writes
    // the save as committed now (gold saved first) where ExportPath says; an import checks the
    // file whole and, only when it is good, replaces the save at the end of the step, after the
    // game has saved and kept a backup of the save it replaces.
    std::string ExportSave(const std::string& typed);
    std::string ImportSave(const std::string& typed);
    // True once an import replaced the save: the scene stands still and saves nothing more (its
    // game is the one replaced), quitted() holds, and the game is started again to play the import.
    bool imported() const { return imported_; }
    // What the import did, once it ran (the text the settings tab shows).
    const std::string& importNotice() const { return importNotice_; }

private:
    // Who hears each change of the game, in the order they hear it (GameScene_Events.cpp).
    void ConnectListeners();
    void MakeScene();
    void LoadContent();
    // The opened save into the scene's hands, bound for the owners; throws what the opening threw.
    void TakeSave(std::future<engine::SaveFolder>& opening);
    void InstallImport();

    GameConfig config_;
    engine::WallClock& clock_;
    engine::Scene scene_;
    engine::Physics2D physics_{scene_};
    engine::Camera camera_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::EncryptedStore> secure_;
    WidgetRegistry widgets_;

    std::unique_ptr<FirstSave_SetUp> firstSave_;
    Game_Manager* game_Manager_ = nullptr;
    Ui_Manager* ui_Manager_ = nullptr;
    GridController* gridController_ = nullptr;
    TruckController* truckController_ = nullptr;
    MergeAnimation* mergeAnimation_ = nullptr;
    Audio_Manager* audio_Manager_ = nullptr;
    Particles_Manager* particles_Manager_ = nullptr;
    InputHandler* inputHandler_ = nullptr;
    Ads_Manager* ads_Manager_ = nullptr;
    SpinerManager* spinerManager_ = nullptr;
    LeaberboardPopulator* leaberboardPopulator_ = nullptr;
    ExtraGiftManager* extraGiftManager_ = nullptr;
    MachineAdManager* machineAdManager_ = nullptr;
    Analytics_Manager* analytics_Manager_ = nullptr;
    PackagesManager* packagesManager_ = nullptr;
    TutorialManager* tutorialManager_ = nullptr;
    bool quitted_ = false;
    std::string saveNotice_;
    std::optional<engine::SaveArchive::Pair> pendingImport_;
    std::string pendingImportFrom_;
    bool imported_ = false;
    std::string importNotice_;
};
