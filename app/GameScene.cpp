#include "app/GameScene.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "engine/SaveFolder.h"
#include "engine/SpriteRenderer.h"
#include "engine/Colliders.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Widgets.h"
#include "grid/GlowAnimation.h"
#include "grid/GridController.h"
#include "grid/InputHandler.h"
#include "grid/MergeAnimation.h"
#include "persistence/FirstSave_SetUp.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "services/Audio_Manager.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"
#include "ui/ContentJson.h"
#include "ui/Ui_Manager.h"

using content::Ctx;
using content::json;

namespace {

template <class T>
T* AddManager(engine::Scene& scene, const std::string& name) {
    engine::GameObject* obj = scene.CreateObject(name);
    obj->tag = name;
    return &obj->AddComponent<T>();
}

}  // namespace

GameScene::GameScene(const GameConfig& config, engine::WallClock& clock)
    : config_(config), clock_(clock), scene_(config.seed) {
    try {
        engine::SaveFolder save = engine::SaveFolder::Open(config.dataDir, clock_);
        store_ = std::move(save.plain);
        secure_ = std::move(save.secure);
        saveNotice_ = std::move(save.notice);
    } catch (const engine::StoreTrouble& e) {
        engine::Log::Info(e.what());
        throw;
    }
    Stores::Bind(store_.get(), secure_.get(), &clock_);

    game_Manager_ = AddManager<Game_Manager>(scene_, "Game_Manager");
    ui_Manager_ = AddManager<Ui_Manager>(scene_, "Ui_Manager");
    gridController_ = AddManager<GridController>(scene_, "GridController");
    truckController_ = AddManager<TruckController>(scene_, "TruckController");
    mergeAnimation_ = AddManager<MergeAnimation>(scene_, "MergeAnimation");
    audio_Manager_ = AddManager<Audio_Manager>(scene_, "Audio_Manager");
    particles_Manager_ = AddManager<Particles_Manager>(scene_, "Particles_Manager");
    inputHandler_ = AddManager<InputHandler>(scene_, "InputHandler");
    firstSave_ = std::make_unique<FirstSave_SetUp>();

    game_Manager_->ui_Manager = ui_Manager_;
    game_Manager_->gridController = gridController_;
    game_Manager_->truckController = truckController_;
    game_Manager_->audio_Manager = audio_Manager_;
    game_Manager_->mergeAnimation = mergeAnimation_;
    ui_Manager_->game_Manager = game_Manager_;
    ui_Manager_->gridController = gridController_;
    ui_Manager_->audio_Manager = audio_Manager_;
    ui_Manager_->mergeAnimation = mergeAnimation_;
    gridController_->game_Manager = game_Manager_;
    gridController_->ui_Manager = ui_Manager_;
    gridController_->truckController = truckController_;
    truckController_->game_Manager = game_Manager_;
    truckController_->gridController = gridController_;
    truckController_->ui_Manager = ui_Manager_;
    truckController_->audio_Manager = audio_Manager_;
    truckController_->particleManager = particles_Manager_;
    game_Manager_->particles_Manager = particles_Manager_;
    gridController_->audio_Manager = audio_Manager_;
    gridController_->particleManager = particles_Manager_;
    gridController_->mergeAnimation = mergeAnimation_;
    gridController_->physics = &physics_;
    gridController_->camera = &camera_;
    gridController_->parkingSlotMask = engine::LayerBit(engine::Layers::NameToLayer("Obstacle"));
    gridController_->parkingSlotAndTruckMask =
        gridController_->parkingSlotMask | engine::LayerBit(engine::Layers::NameToLayer("Truck"));
    mergeAnimation_->uimanager = ui_Manager_;
    mergeAnimation_->particleManager = particles_Manager_;
    particles_Manager_->game_Manager = game_Manager_;
    inputHandler_->ui_Manager = ui_Manager_;
    inputHandler_->gridController = gridController_;

    LoadContent();
}

GameScene::~GameScene() { Stores::Bind(nullptr, nullptr, nullptr); }

void GameScene::LoadContent() {
    const std::string dir = config_.assetsDir + "/";
    // Content ranges: what the view can show and the game can play.
    constexpr int kLevels = 51;                    // machine levels, as in the catalogue
    constexpr engine::Vec2 kViewHalf{4.5f, 8.0f};  // half the portrait view, in world units
    constexpr size_t kNameChars = 40;              // a machine name on one label
    constexpr int kMaxGemReward = 10000;           // gems of one level-up reward

    // The catalogue: one entry per machine level, in level order.
    {
        std::string file = dir + "machines.json";
        json root = content::LoadFile(file);
        Ctx ctx{file, ""};
        const json& list = content::Array(content::Require(root, "machines", ctx), ctx / "machines");
        if (list.size() != 51) (ctx / "machines").Fail("expected 51 entries, found " + std::to_string(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            Ctx ec = (ctx / "machines")[i];
            int level = content::Int(content::Require(list[i], "level", ec), ec / "level");
            if (level != static_cast<int>(i) + 1) (ec / "level").Fail("expected " + std::to_string(i + 1));
            MachineValues entry;
            entry.machineLevel = level;
            // A name fits the shop row's label and the new-machine dialog.
            entry.name = content::TextIn(content::Require(list[i], "name", ec), ec / "name", kNameChars);
            std::string n = std::to_string(level);
            entry.Machine_On_InGame_Sprite = "machine_" + n;
            entry.Machine_On_Sprite = "machine_" + n;
            entry.Machine_Off_Sprite = "machine_off_" + n;
            entry.Truck_On_Sprite = "truck_" + n;
            entry.Truck_Off_Sprite = "truck_off_" + n;
            game_Manager_->MachinesValues.push_back(std::move(entry));
        }
    }

    // Tuning values of the scene components.
    {
        std::string file = dir + "tuning.json";
        json root = content::LoadFile(file);
        Ctx ctx{file, ""};
        const json& gm = content::Require(root, "Game_Manager", ctx);
        Ctx gc = ctx / "Game_Manager";
        game_Manager_->parkingSlots =
            content::IntIn(content::Require(gm, "parkingSlots", gc), gc / "parkingSlots", 4, 15);
        game_Manager_->highestMachineIndex =
            content::IntIn(content::Require(gm, "highestMachineIndex", gc), gc / "highestMachineIndex", 1,
                           kLevels);
        // A kill loses at most this much gold; a save every step would wear the disk.
        game_Manager_->goldAutosaveSeconds = static_cast<float>(content::NumberIn(
            content::Require(gm, "goldAutosaveSeconds", gc), gc / "goldAutosaveSeconds", 1, 300));

        const json& grid = content::Require(root, "GridController", ctx);
        Ctx grc = ctx / "GridController";
        // Three columns of slots fit across the view; offsets stay inside a slot.
        gridController_->parkingSlotSize = content::Vec2In(content::Require(grid, "parkingSlotSize", grc),
                                                           grc / "parkingSlotSize", {0.5f, 0.5f}, {3, 3});
        gridController_->gridOriginY = static_cast<float>(content::NumberIn(
            content::Require(grid, "gridOriginY", grc), grc / "gridOriginY", -kViewHalf.y, kViewHalf.y));
        gridController_->machineOffset = content::Vec2In(content::Require(grid, "machineOffset", grc),
                                                         grc / "machineOffset", {-1.5f, -1.5f}, {1.5f, 1.5f});
        gridController_->presentOffset = content::Vec2In(content::Require(grid, "presentOffset", grc),
                                                         grc / "presentOffset", {-1.5f, -1.5f}, {1.5f, 1.5f});

        trashPosition_ = content::Vec2In(content::Require(grid, "trashPosition", grc), grc / "trashPosition",
                                         kViewHalf * -1.0f, kViewHalf);
        const json& setupRows = content::Array(content::Require(grid, "presentSetups", grc), grc / "presentSetups");
        int covered = 0;  // every highest machine number from 1 up has its row, without gaps
        for (size_t i = 0; i < setupRows.size(); ++i) {
            Ctx rc = (grc / "presentSetups")[i];
            const json& r = setupRows[i];
            auto field = [&](const char* key, int lo) {
                return content::IntIn(content::Require(r, key, rc), rc / key, lo, kLevels);
            };
            // A present comes at least every hour.
            auto seconds = [&](const char* key) {
                return static_cast<float>(content::NumberIn(content::Require(r, key, rc), rc / key, 1, 3600));
            };
            PresentSetup row;
            row.minHighestMachineLevel = field("minHighestMachineLevel", 1);
            row.maxHighestMachineLevel = field("maxHighestMachineLevel", 1);
            row.minSpawnLevel = field("minSpawnLevel", 1);
            row.maxSpawnLevel = field("maxSpawnLevel", 1);
            row.minSpawnLevelDistance = field("minSpawnLevelDistance", 0);
            row.minTime = seconds("minTime");
            row.maxTime = seconds("maxTime");
            if (row.minHighestMachineLevel != covered + 1)
                (rc / "minHighestMachineLevel").Fail("expected " + std::to_string(covered + 1) + " (no gap)");
            if (row.maxHighestMachineLevel < row.minHighestMachineLevel)
                (rc / "maxHighestMachineLevel").Fail("below minHighestMachineLevel");
            const int upper = std::min(row.maxSpawnLevel, row.minHighestMachineLevel - row.minSpawnLevelDistance);
            if (row.minSpawnLevel < 1 || row.minSpawnLevel > upper)
                (rc / "minSpawnLevel").Fail("must be 1 to min(maxSpawnLevel, highest - minSpawnLevelDistance)");
            if (row.minTime <= 0 || row.maxTime < row.minTime) (rc / "maxTime").Fail("expected 0 < minTime <= maxTime");
            covered = row.maxHighestMachineLevel;
            gridController_->presentSetups.push_back(row);
        }
        if (covered < 51) (grc / "presentSetups").Fail("rows end at " + std::to_string(covered) + ", expected 51");
        const json& pm = content::Require(root, "Particles_Manager", ctx);
        Ctx pc = ctx / "Particles_Manager";
        goldPool_ = content::IntIn(content::Require(pm, "goldParticles", pc), pc / "goldParticles", 1, 100);
        textPool_ = content::IntIn(content::Require(pm, "gainGoldTexts", pc), pc / "gainGoldTexts", 1, 100);
        gainGoldMaxX_ = static_cast<float>(
            content::NumberIn(content::Require(pm, "gainGoldMaxX", pc), pc / "gainGoldMaxX", 0.1,
                              kViewHalf.x));

        const json& gg = content::Require(root, "Game_Gui", ctx);
        ui_Manager_->game_Gui.rateHighestMachine =
            content::IntIn(content::Require(gg, "rateHighestMachine", ctx / "Game_Gui"),
                           ctx / "Game_Gui.rateHighestMachine", 1, kLevels);

        Ctx lc = ctx / "LevelUp_Gui";
        const json& lu = content::Require(root, "LevelUp_Gui", ctx);
        const json& rows = content::Array(content::Require(lu, "RewardsValues", lc), lc / "RewardsValues");
        for (size_t i = 0; i < rows.size(); ++i) {
            Ctx rc = (lc / "RewardsValues")[i];
            RewardValues row;
            // Level 1 is where a player starts, so the first level-up reaches 2.
            row.levelIndex =
                content::IntIn(content::Require(rows[i], "levelIndex", rc), rc / "levelIndex", 2, 1000);
            std::string type = content::String(content::Require(rows[i], "rewardType", rc), rc / "rewardType");
            if (type == "Gems") row.rewardType = RewardType::Gems;
            else if (type == "Gold") row.rewardType = RewardType::Gold;
            else (rc / "rewardType").Fail("expected \"Gems\" or \"Gold\"");
            row.rewardValue =
                content::IntIn(content::Require(rows[i], "rewardValue", rc), rc / "rewardValue", 0,
                               kMaxGemReward);
            ui_Manager_->levelUp_Gui.RewardsValues.push_back(row);
        }
    }

    // The cell template: background, ghost image (child 0), highlight (child 1), level text (child 2's child).
    {
        engine::GameObject* cell = scene_.CreateObject("ParkingSlotTemplate");
        cell->SetActive(false);
        auto& bg = cell->AddComponent<engine::SpriteRenderer>();
        bg.width = gridController_->parkingSlotSize.x * 0.92f;
        bg.height = gridController_->parkingSlotSize.y * 0.92f;
        auto& ghost = scene_.CreateObject("Ghost", cell)->AddComponent<engine::SpriteRenderer>();
        ghost.color.a = 0.45f;
        ghost.sortingOrder = 1;
        auto& glow = scene_.CreateObject("Highlight", cell)->AddComponent<engine::SpriteRenderer>();
        glow.sprite = "slot_highlight";
        glow.width = bg.width;
        glow.height = bg.height;
        glow.sortingOrder = 2;
        engine::GameObject* level = scene_.CreateObject("Level", cell);
        level->transform().SetLocalPosition({-0.65f, 0.65f, 0});
        auto& levelText = scene_.CreateObject("LevelText", level)->AddComponent<engine::Text>();
        levelText.fontSize = 44;
        cell->layer = engine::Layers::NameToLayer("Obstacle");
        cell->AddComponent<engine::BoxCollider2D>().size = gridController_->parkingSlotSize;
        gridController_->parkingSlotTemplate = cell;
    }

    // One machine template per level: body, dust (child 0) and the still image (child 1).
    for (size_t i = 0; i < game_Manager_->MachinesValues.size(); ++i) {
        engine::GameObject* m = scene_.CreateObject("Machine_" + std::to_string(i + 1));
        m->SetActive(false);
        auto& body = m->AddComponent<engine::SpriteRenderer>();
        body.width = body.height = 1.35f;
        body.sortingOrder = 10;
        auto& dust = scene_.CreateObject("Dust", m)->AddComponent<engine::SpriteRenderer>();
        dust.sprite = "machine_dust";
        dust.enabled = false;
        auto& still = scene_.CreateObject("Still", m)->AddComponent<engine::SpriteRenderer>();
        still.width = still.height = 1.35f;
        still.sortingOrder = 10;
        still.gameObject()->SetActive(false);
        gridController_->machineTemplates.push_back(m);
        gridController_->disabledSprites.push_back(game_Manager_->MachinesValues[i].Machine_Off_Sprite);
    }

    // The three present looks.
    auto present = [&](const char* name, const char* sprite) {
        engine::GameObject* p = scene_.CreateObject(name);
        p->SetActive(false);
        auto& r = p->AddComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        r.width = r.height = 1.25f;
        r.sortingOrder = 12;
        return p;
    };
    gridController_->presentTemplate = present("Present", "present_normal");
    gridController_->presentGiftTemplate = present("PresentGift", "present_gift");
    gridController_->presentGoldenGiftTemplate = present("PresentGolden", "present_golden");

    // The trash bin under the grid.
    {
        engine::GameObject* trash = scene_.CreateObject("Trash");
        trash->tag = "Trush";
        trash->layer = engine::Layers::NameToLayer("Obstacle");
        trash->transform().SetPosition(trashPosition_);
        auto& r = trash->AddComponent<engine::SpriteRenderer>();
        r.sprite = "trash";
        r.width = r.height = 1.1f;
        trash->AddComponent<engine::BoxCollider2D>().size = {1.2f, 1.2f};
    }

    // The road, its trigger areas and one truck template per machine level.
    truckController_->LoadRoad(scene_, dir + "road.json");

    // The main layout, then one file per screen, in name order.
    BuildLayout(scene_, dir + "layout.json", widgets_);
    std::vector<std::string> screens;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir + "screens", ec))
        if (e.path().extension() == ".json") screens.push_back(e.path().string());
    std::sort(screens.begin(), screens.end());
    for (const auto& file : screens) BuildLayout(scene_, file, widgets_);
    LoadUnlocks(dir + "tuning.json");
    ui_Manager_->BindScreens(widgets_);
    ui_Manager_->shop_Gui.LoadLinks(dir + "links.json");
}

// What reaching machines 3 to 8 first shows: the feature's objects, its announcement, and a glow
// over the first object that plays once.
void GameScene::LoadUnlocks(const std::string& file) {
    json root = content::LoadFile(file);
    Ctx ctx{file, ""};
    const json& ma = content::Require(root, "MergeAnimation", ctx);
    const json& list = content::Array(content::Require(ma, "unlocks", ctx / "MergeAnimation"), ctx / "MergeAnimation.unlocks");
    if (list.size() != 6) (ctx / "MergeAnimation.unlocks").Fail("expected 6 records, for machines 3 to 8");
    for (size_t i = 0; i < list.size(); ++i) {
        Ctx rc = (ctx / "MergeAnimation.unlocks")[i];
        const int machine = content::Int(content::Require(list[i], "machine", rc), rc / "machine");
        if (machine != static_cast<int>(i) + 3) (rc / "machine").Fail("expected " + std::to_string(i + 3));
        UnlockMergeData& record = mergeAnimation_->unlockData[i];
        auto objects = [&](const char* key, std::vector<engine::GameObject*>& out) {
            const json& names = content::Array(content::Require(list[i], key, rc), rc / key);
            for (size_t k = 0; k < names.size(); ++k) {
                const std::string name = content::String(names[k], (rc / key)[k]);
                engine::GameObject* obj = widgets_.Find(name);
                if (!obj) ((rc / key)[k]).Fail("no widget named \"" + name + "\"");
                out.push_back(obj);
            }
        };
        objects("objects", record.unlockGOs);
        objects("announce", record.unlockUIGOs);
        if (record.unlockGOs.empty()) (rc / "objects").Fail("expected at least one object");
        engine::GameObject* glow = scene_.CreateObject("UnlockGlow_" + std::to_string(machine), record.unlockGOs[0]);
        auto& rt = glow->AddComponent<engine::RectTransform>();
        rt.anchorMin = {0.5f, 0.5f};
        rt.anchorMax = {0.5f, 0.5f};
        rt.sizeDelta = {240, 240};
        auto& img = glow->AddComponent<engine::Image>();
        img.sprite = "glow";
        img.color = {1.0f, 0.9f, 0.45f, 0.9f};
        img.raycastTarget = false;
        auto& anim = glow->AddComponent<engine::SkeletonAnimation>();
        anim.animations["animation"] = 1.2f;
        anim.sprite = "glow";
        glow->AddComponent<GlowAnimation>().playerAnim = &anim;
        glow->SetActive(false);
        record.glowGO = glow;
    }
}

void GameScene::Start() {
    // Creation step: first-run keys before anything reads one, then the game state.
    firstSave_->RunFirstSaveStep(game_Manager_->parkingSlots,
                                 static_cast<int>(game_Manager_->MachinesValues.size()));
    // The switches are read once the first run has given them their values, so a new player hears sound.
    audio_Manager_->Audio_Init();
    audio_Manager_->InitBackGroundMusic();
    for (auto& entry : game_Manager_->MachinesValues) entry.InitializeValues(game_Manager_, gridController_);
    mergeAnimation_->Build();
    {
        // The experience particles fly to the level bar.
        engine::Rect bar = engine::CanvasRect(*ui_Manager_->main_Gui.backgroundInfoFilled_Img->gameObject());
        engine::Vec3 to = camera_.ScreenToWorld({bar.x + bar.w / 2, bar.y + bar.h / 2});
        particles_Manager_->Build(goldPool_, textPool_, {to.x, to.y}, trashPosition_);
        particles_Manager_->gainGoldMaxX = gainGoldMaxX_;
    }
    game_Manager_->LoadAtStart();
    truckController_->TakePaths();  // before the grid restores machines and their trucks
    scene_.tweens().Reserve(2500);
    // The first start of the interface clears the first-run marker.
    if (PlayerPrefs_Saves::LoadRunOnlyOnce()) {
        PlayerPrefs_Saves::SaveRunOnlyOnce(false);
        Stores::Flush();
    }

    // Start step: the grid, then the interface, then the catalogue.
    gridController_->SetParkingSlots();
    gridController_->LoadParkingSlotSaves();
    gridController_->GivePresentGoldenGift(PlayerPrefs_Saves::LoadGoldenPresents());
    ui_Manager_->SetGoldenPresentsPanel(gridController_->goldenPresents);
    ui_Manager_->RefreshNextDrillBar();
    ui_Manager_->SetWhichGuiIsOpen(WhichGuiIsOpen::Main_Gui);
    ui_Manager_->CanvasInitialize();
    ui_Manager_->Loading();
    ui_Manager_->ApplyStandingBonuses();
    game_Manager_->AfterStart();
}

void GameScene::Step() {
    scene_.Step();
    // Triggers see where this step's tweens have moved the trucks.
    physics_.Step();
}

void GameScene::Pointer(const engine::PointerEvent& e) {
    scene_.input().Push(e);
}

engine::Vec2 GameScene::WorldToScreen(engine::Vec3 world) const { return camera_.WorldToScreen(world); }

void GameScene::Pause() { game_Manager_->OnApplicationPause(true); }

void GameScene::Resume() { game_Manager_->OnApplicationPause(false); }

void GameScene::Quit() {
    if (quitted_) return;
    quitted_ = true;
    game_Manager_->OnApplicationQuit();
    // The quit's save has tried once more; what still waits is lost with the process.
    if (store_->PendingCount() > 0)
        std::fprintf(stderr, "rigmerge: %zu changes could not be saved to %s: %s\n", store_->PendingCount(),
                     store_->Path().c_str(), store_->SaveProblem().c_str());
}
