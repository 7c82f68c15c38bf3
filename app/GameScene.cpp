#include "app/GameScene.h"
#include "app/SpriteCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>

#include "content/ContentJson.h"
#include "content/ReadAhead.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "engine/SaveFolder.h"
#include "engine/Thread.h"
#include "engine/Colliders.h"
#include "engine/Widgets.h"
#include "features/ExtraGiftManager.h"
#include "features/MachineAdManager.h"
#include "features/LeaberboardPopulator.h"
#include "features/SpinerManager.h"
#include "features/TutorialManager.h"
#include "grid/GridController.h"
#include "grid/InputHandler.h"
#include "grid/MergeAnimation.h"
#include "persistence/FirstSave_SetUp.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "services/Ads_Manager.h"
#include "services/Analytics_Manager.h"
#include "services/Audio_Manager.h"
#include "services/CustomDebugLog.h"
#include "services/PackagesManager.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"
#include "ui/Ui_Manager.h"

namespace {

template <class T>
T* AddManager(engine::Scene& scene, const std::string& name) {
    engine::GameObject* obj = scene.CreateObject(name);
    obj->tag = name;
    return &obj->AddComponent<T>();
}

// The offer lies below the interface: this passes the interface's reward of a watched video for
// the offered machine on to it.
struct MachineAdLink : engine::ComponentOf<MachineAdLink>, MachineAdReward {
    MachineAdManager* offer = nullptr;
    void AdGiven() override {
        if (offer) offer->AdGiven();
    }
};

}  // namespace

GameScene::GameScene(const GameConfig& config, engine::WallClock& clock)
    : config_(config), clock_(clock), scene_(config.seed) {
    // The save opens on a helper thread while the scene is made from the content: nothing reads or
    // writes it before it is bound below. A save that cannot be used is said before bad content.
    std::promise<engine::SaveFolder> opened;
    std::future<engine::SaveFolder> opening = opened.get_future();
    engine::Thread opener([this, &opened] {
        try {
            engine::SaveFolder save = engine::SaveFolder::Open(config_.dataDir, clock_);
            save.secure->OpenAll();
            opened.set_value(std::move(save));
        } catch (...) {
            opened.set_exception(std::current_exception());
        }
    });
    try {
        MakeScene();
    } catch (...) {
        opener.join();
        TakeSave(opening);
        throw;
    }
    opener.join();
    TakeSave(opening);
}

void GameScene::TakeSave(std::future<engine::SaveFolder>& opening) {
    try {
        engine::SaveFolder save = opening.get();
        store_ = std::move(save.plain);
        secure_ = std::move(save.secure);
        saveNotice_ = std::move(save.notice);
    } catch (const engine::StoreTrouble& e) {
        engine::Log::Info(e.what());
        throw;
    }
    Stores::Bind(store_.get(), secure_.get(), &clock_);
}

// The managers, who hears whom, and each owner's part of the content.
void GameScene::MakeScene() {
    game_Manager_ = AddManager<Game_Manager>(scene_, "Game_Manager");
    ui_Manager_ = AddManager<Ui_Manager>(scene_, "Ui_Manager");
    gridController_ = AddManager<GridController>(scene_, "GridController");
    truckController_ = AddManager<TruckController>(scene_, "TruckController");
    mergeAnimation_ = AddManager<MergeAnimation>(scene_, "MergeAnimation");
    audio_Manager_ = AddManager<Audio_Manager>(scene_, "Audio_Manager");
    particles_Manager_ = AddManager<Particles_Manager>(scene_, "Particles_Manager");
    inputHandler_ = AddManager<InputHandler>(scene_, "InputHandler");
    ads_Manager_ = AddManager<Ads_Manager>(scene_, "Ads_Manager");
    spinerManager_ = AddManager<SpinerManager>(scene_, "SpinerManager");
    extraGiftManager_ = AddManager<ExtraGiftManager>(scene_, "ExtraGiftManager");
    machineAdManager_ = AddManager<MachineAdManager>(scene_, "MachineAdManager");
    analytics_Manager_ = AddManager<Analytics_Manager>(scene_, "Analytics_Manager");
    packagesManager_ = AddManager<PackagesManager>(scene_, "PackagesManager");
    analytics_Manager_->SetUp(config_.dataDir, clock_);
    leaberboardPopulator_ = AddManager<LeaberboardPopulator>(scene_, "LeaberboardPopulator");
    tutorialManager_ = AddManager<TutorialManager>(scene_, "TutorialManager");
    firstSave_ = std::make_unique<FirstSave_SetUp>();

    ui_Manager_->game_Manager = game_Manager_;
    ui_Manager_->gridController = gridController_;
    ui_Manager_->audio_Manager = audio_Manager_;
    ui_Manager_->mergeAnimation = mergeAnimation_;
    ui_Manager_->ads_Manager = ads_Manager_;
    ui_Manager_->packagesManager = packagesManager_;
    // The save folder is the scene's: the settings tab's save file goes through it.
    ui_Manager_->exportSave = [this](const std::string& typed) { return ExportSave(typed); };
    ui_Manager_->importSave = [this](const std::string& typed) { return ImportSave(typed); };
    ui_Manager_->particles_Manager = particles_Manager_;
    // The tutorial leads through the grid and the interface; its end applies the standing bonuses.
    ui_Manager_->tutorialManager = tutorialManager_;
    tutorialManager_->gridController = gridController_;
    tutorialManager_->applyStandingBonuses = [ui = ui_Manager_] { ui->ApplyStandingBonuses(); };
    // The ranking counts the gold in hand; its screen shows it.
    leaberboardPopulator_->game_Manager = game_Manager_;
    ui_Manager_->leaberboardPopulator = leaberboardPopulator_;
    // The wheel pays through the game and the grid; its dialog passes a watched video's spin to it.
    spinerManager_->game_Manager = game_Manager_;
    spinerManager_->gridController = gridController_;
    ui_Manager_->spin_Gui.spinerManager = spinerManager_;
    ui_Manager_->spinerManager = &ui_Manager_->spin_Gui;
    // The wandering gift looks at the game state and the open screen; its dialog passes a watched
    // video's gift to it. The offer looks at the game state and the videos.
    extraGiftManager_->game_Manager = game_Manager_;
    extraGiftManager_->random.Seed(config_.seed ^ 0x9E3779B97F4A7C15ull);
    extraGiftManager_->onMainScreen = [ui = ui_Manager_] { return ui->whichGuiIsOpen == WhichGuiIsOpen::Main_Gui; };
    ui_Manager_->extraGift_Gui.extraGiftManager = extraGiftManager_;
    ui_Manager_->extraGiftManager = &ui_Manager_->extraGift_Gui;
    machineAdManager_->game_Manager = game_Manager_;
    machineAdManager_->ads_Manager = ads_Manager_;
    {
        auto& link = machineAdManager_->gameObject()->AddComponent<MachineAdLink>();
        link.offer = machineAdManager_;
        ui_Manager_->machineAdManager = &link;
    }
    gridController_->game_Manager = game_Manager_;
    gridController_->truckController = truckController_;
    gridController_->ads_Manager = ads_Manager_;
    truckController_->game_Manager = game_Manager_;
    truckController_->audio_Manager = audio_Manager_;
    truckController_->particleManager = particles_Manager_;
    gridController_->audio_Manager = audio_Manager_;
    gridController_->particleManager = particles_Manager_;
    gridController_->mergeAnimation = mergeAnimation_;
    gridController_->physics = &physics_;
    gridController_->camera = &camera_;
    gridController_->parkingSlotMask = engine::LayerBit(engine::Layers::NameToLayer("Obstacle"));
    gridController_->parkingSlotAndTruckMask =
        gridController_->parkingSlotMask | engine::LayerBit(engine::Layers::NameToLayer("Truck"));
    mergeAnimation_->particleManager = particles_Manager_;
    particles_Manager_->game_Manager = game_Manager_;
    inputHandler_->gridController = gridController_;
    ConnectListeners();

    LoadContent();
}

GameScene::~GameScene() { CloseSave(); }

void GameScene::CloseSave() {
    CustomDebugLog::Release();
    Stores::Bind(nullptr, nullptr, nullptr);
    secure_.reset();
    store_.reset();
}

// Each owner reads its own part of the content, in the order that makes the scene's objects:
// the templates before the road, the layout before what finds its widgets.
void GameScene::LoadContent() {
    const std::string dir = config_.assetsDir + "/";
    // The main layout, then one file per screen, in name order: read on a helper while the owners
    // below read theirs.
    std::vector<std::string> layouts;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir + "screens", ec))
        if (e.path().extension() == ".json") layouts.push_back(e.path().string());
    std::sort(layouts.begin(), layouts.end());
    layouts.insert(layouts.begin(), dir + "layout.json");
    content::ReadAhead early(std::move(layouts));
    const content::Node machines = content::Node::File(dir + "machines.json");
    const content::Node tuning = content::Node::File(dir + "tuning.json");
    game_Manager_->Load(tuning, machines);
    gridController_->Load(tuning);
    particles_Manager_->Load(tuning);
    ui_Manager_->Load(tuning);
    ads_Manager_->Load(tuning, config_.seed);
    spinerManager_->Load(tuning);
    machineAdManager_->Load(tuning);  // its debug switch first: the gift reads it at its start
    extraGiftManager_->Load(tuning);
    analytics_Manager_->Load(content::Node::File(dir + "analytics.json"));
    ui_Manager_->quests_Gui.Apply(Quests_Gui::Read(content::Node::File(dir + "quests.json")));
    leaberboardPopulator_->Load(content::Node::File(dir + "leaderboard.json"));
    tutorialManager_->Load(tuning);

    // The templates the grid copies and the trash bin, then the road, its trigger areas and one
    // truck template per machine level.
    gridController_->BuildTemplates(scene_, game_Manager_->MachinesValues);
    truckController_->LoadRoad(scene_, dir + "road.json");
    extraGiftManager_->BuildObjects(scene_);  // the gift and its burst, above the field

    for (size_t i = 0; i < early.paths().size(); ++i)
        BuildLayout(scene_, early.paths()[i], early.Take(i), widgets_);

    mergeAnimation_->LoadUnlocks(tuning, [this](const std::string& name) { return widgets_.Find(name); });
    ui_Manager_->BindScreens(widgets_);
    tutorialManager_->Bind([this](const std::string& name) { return widgets_.Find(name); });
    tutorialManager_->careerButton = ui_Manager_->main_Gui.career_Btn;
    tutorialManager_->quickBuyButton = ui_Manager_->main_Gui.buyMachine_Btn;
    ui_Manager_->shop_Gui.LoadLinks(dir + "links.json");
    // The store of the build and its pages, the rating addresses completed once; the debug log
    // takes its widget when its switch is on.
    packagesManager_->Load(content::Node::File(dir + "stores.json"));
    packagesManager_->SetRateUrls();
    CustomDebugLog::SetUp(scene_, tuning);
}

void GameScene::Start() {
    // Creation step: first-run keys before anything reads one, then the game state.
    firstSave_->RunFirstSaveStep(game_Manager_->parkingSlots,
                                 static_cast<int>(game_Manager_->MachinesValues.size()));
    // The player's notation and text size, before anything writes an amount.
    ui_Manager_->InitSettings();
    // The switches are read once the first run has given them their values, so a new player hears sound.
    audio_Manager_->Audio_Init();
    audio_Manager_->InitBackGroundMusic();
    for (auto& entry : game_Manager_->MachinesValues) entry.InitializeValues(game_Manager_, gridController_);
    {
        // The reveal plays in the new-machine dialog, round the centre of its stage.
        engine::GameObject* stage = widgets_.Find("MachineUpgrade_Gui.stage");
        const engine::Vec3 centre =
            stage ? camera_.ScreenToWorld(engine::CanvasRect(*stage).center()) : engine::Vec3{0, 0.5f, 0};
        mergeAnimation_->Build(stage, centre);
    }
    {
        // The experience particles fly to the level bar.
        engine::Rect bar = engine::CanvasRect(*ui_Manager_->main_Gui.backgroundInfoFilled_Img->gameObject());
        engine::Vec3 to = camera_.ScreenToWorld({bar.x + bar.w / 2, bar.y + bar.h / 2});
        particles_Manager_->Build({to.x, to.y}, gridController_->trashPosition);
    }
    game_Manager_->LoadAtStart();
    // The rivals are drawn once the gold is known, before the interface shows the rank.
    leaberboardPopulator_->SetUp(config_.seed, clock_.Now());
    truckController_->TakePaths();  // before the grid restores machines and their trucks
    // Room for the tweens of a busy grid from the start; the pool grows on its own beyond that.
    scene_.tweens().Reserve(256);
    // The first start of the interface clears the first-run marker.
    if (PlayerPrefs_Saves::LoadRunOnlyOnce()) {
        PlayerPrefs_Saves::SaveRunOnlyOnce(false);
        Stores::Flush();
    }

    // Start step: the grid, then the interface, then the catalogue.
    gridController_->SetParkingSlots();
    gridController_->LoadParkingSlotSaves();
    gridController_->GivePresentGoldenGift(PlayerPrefs_Saves::LoadGoldenPresents());
    // The tutorial resumes at its saved step once the grid shows what a save from before it holds;
    // while it runs the standing bonuses and the daily bonus wait for its end.
    tutorialManager_->StartTutorial();
    ui_Manager_->SetGoldenPresentsPanel(gridController_->goldenPresents);
    ui_Manager_->RefreshNextDrillBar();
    ui_Manager_->SetWhichGuiIsOpen(WhichGuiIsOpen::Main_Gui);
    ui_Manager_->CanvasInitialize();
    ui_Manager_->Loading();
    ui_Manager_->ApplyStandingBonuses();
    game_Manager_->AfterStart();
    // The wandering gift and the offer start their first delays.
    extraGiftManager_->StartGift();
    machineAdManager_->StartOffer();
    // Events are kept from here on; the first can only follow a finished video.
    analytics_Manager_->Start();
    // Everything that can be drawn is built: a picture the art lacks stops the start here, before
    // the first frame, instead of showing as a plain box.
    if (config_.spriteExists) CheckSprites(*this, config_.spriteExists);
}

void GameScene::Step() {
    if (imported_) return;
    scene_.Step();
    // Triggers see where this step's tweens have moved the trucks.
    physics_.Step();
    // Between two steps nothing is half done: the save can change hands.
    if (pendingImport_) InstallImport();
}

void GameScene::Pointer(const engine::PointerEvent& e) {
    if (imported_) return;
    scene_.input().Push(e);
}

engine::Vec2 GameScene::WorldToScreen(engine::Vec3 world) const { return camera_.WorldToScreen(world); }

void GameScene::Pause() {
    if (!imported_) game_Manager_->OnApplicationPause(true);
}

void GameScene::Resume() {
    if (!imported_) game_Manager_->OnApplicationPause(false);
}

std::string GameScene::ExportSave(const std::string& typed) {
    game_Manager_->SaveGold();
    store_->Flush();
    std::string why;
    const std::optional<std::string> file =
        engine::SaveArchive::ExportPath(typed, config_.dataDir, clock_, &why);
    if (!file || !engine::SaveArchive::Export(*store_, config_.dataDir, *file, &why))
        return "Not exported: " + why;
    return "Exported to " + *file;
}

std::string GameScene::ImportSave(const std::string& typed) {
    if (pendingImport_) return "Importing " + pendingImportFrom_;
    std::string file, why;
    std::optional<engine::SaveArchive::Pair> pair =
        engine::SaveArchive::Read(typed, config_.dataDir, clock_, &file, &why);
    if (!pair) return "Not imported: " + why + ". Nothing was changed.";
    pendingImport_ = std::move(pair);
    pendingImportFrom_ = file;
    return "Importing " + file;
}

void GameScene::InstallImport() {
    const engine::SaveArchive::Pair pair = std::move(*pendingImport_);
    pendingImport_.reset();
    engine::Text& answer = *ui_Manager_->career_Gui.saveFile_Txt;
    // The game as it stands is saved and kept first, as a quit would save it.
    game_Manager_->OnApplicationQuit();
    if (!store_->SaveProblem().empty()) {
        answer.text = "Not imported: this game cannot be saved first (" + store_->SaveProblem() +
                      "). Nothing was changed.";
        return;
    }
    std::string problem;
    const std::string backup = engine::SaveFolder::KeepBackupNow(config_.dataDir, *store_, clock_, &problem);
    if (!problem.empty()) {
        answer.text =
            "Not imported: no backup of this game could be kept (" + problem + "). Nothing was changed.";
        return;
    }
    // From here on this scene's game is the one replaced: it stands still and saves nothing.
    imported_ = quitted_ = true;
    Stores::Bind(nullptr, nullptr, nullptr);
    secure_.reset();
    store_.reset();
    std::string why;
    const bool installed = engine::SaveArchive::Install(pair, config_.dataDir, &why);
    // The folder opens as a start opens it: a pair that did not land whole gives the newest backup back.
    engine::SaveFolder save = engine::SaveFolder::Open(config_.dataDir, clock_);
    store_ = std::move(save.plain);
    secure_ = std::move(save.secure);
    Stores::Bind(store_.get(), secure_.get(), &clock_);
    const std::string kept = backup.empty() ? std::string()
                                            : " The game it replaced is kept in " +
                                                  std::filesystem::absolute(backup).string() + ".";
    answer.text = installed
                      ? "Imported " + pendingImportFrom_ + "." + kept + " Start the game again to play it."
                      : "Not imported: " + why + "." + kept + " Start the game again.";
    importNotice_ = answer.text;
    engine::Log::Info("GameScene: " + answer.text);
}

void GameScene::Quit() {
    if (quitted_) return;
    quitted_ = true;
    game_Manager_->OnApplicationQuit();
    // The quit's save has tried once more; what still waits is lost with the process.
    if (store_->PendingCount() > 0)
        std::fprintf(stderr, "rigmerge: %zu changes could not be saved to %s: %s\n", store_->PendingCount(),
                     store_->Path().c_str(), store_->SaveProblem().c_str());
}
