#include "app/GameScene.h"

#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "persistence/FirstSave_SetUp.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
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
    store_ = engine::SettingsStore::Open(config.dataDir, clock_);
    secure_ = engine::EncryptedStore::Open(*store_, config.dataDir);
    Stores::Bind(store_.get(), secure_.get(), &clock_);

    game_Manager_ = AddManager<Game_Manager>(scene_, "Game_Manager");
    ui_Manager_ = AddManager<Ui_Manager>(scene_, "Ui_Manager");
    gridController_ = AddManager<GridController>(scene_, "GridController");
    truckController_ = AddManager<TruckController>(scene_, "TruckController");
    mergeAnimation_ = AddManager<MergeAnimation>(scene_, "MergeAnimation");
    audio_Manager_ = AddManager<Audio_Manager>(scene_, "Audio_Manager");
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

    LoadContent();
}

GameScene::~GameScene() { Stores::Bind(nullptr, nullptr, nullptr); }

void GameScene::LoadContent() {
    const std::string dir = config_.assetsDir + "/";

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
            entry.name = content::String(content::Require(list[i], "name", ec), ec / "name");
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
        game_Manager_->parkingSlots = content::Int(content::Require(gm, "parkingSlots", gc), gc / "parkingSlots");
        if (game_Manager_->parkingSlots < 4 || game_Manager_->parkingSlots > 15)
            (gc / "parkingSlots").Fail("expected 4 to 15");
        game_Manager_->highestMachineIndex =
            content::Int(content::Require(gm, "highestMachineIndex", gc), gc / "highestMachineIndex");

        const json& grid = content::Require(root, "GridController", ctx);
        Ctx grc = ctx / "GridController";
        gridController_->parkingSlotSize = content::Vec2Of(content::Require(grid, "parkingSlotSize", grc), grc / "parkingSlotSize");
        gridController_->gridOriginY = static_cast<float>(content::Number(content::Require(grid, "gridOriginY", grc), grc / "gridOriginY"));
        gridController_->machineOffset = content::Vec2Of(content::Require(grid, "machineOffset", grc), grc / "machineOffset");
        gridController_->presentOffset = content::Vec2Of(content::Require(grid, "presentOffset", grc), grc / "presentOffset");

        const json& gg = content::Require(root, "Game_Gui", ctx);
        ui_Manager_->game_Gui.rateHighestMachine =
            content::Int(content::Require(gg, "rateHighestMachine", ctx / "Game_Gui"), ctx / "Game_Gui.rateHighestMachine");

        Ctx lc = ctx / "LevelUp_Gui";
        const json& lu = content::Require(root, "LevelUp_Gui", ctx);
        const json& rows = content::Array(content::Require(lu, "RewardsValues", lc), lc / "RewardsValues");
        for (size_t i = 0; i < rows.size(); ++i) {
            Ctx rc = (lc / "RewardsValues")[i];
            RewardValues row;
            row.levelIndex = content::Int(content::Require(rows[i], "levelIndex", rc), rc / "levelIndex");
            std::string type = content::String(content::Require(rows[i], "rewardType", rc), rc / "rewardType");
            if (type == "Gems") row.rewardType = RewardType::Gems;
            else if (type == "Gold") row.rewardType = RewardType::Gold;
            else (rc / "rewardType").Fail("expected \"Gems\" or \"Gold\"");
            row.rewardValue = content::Int(content::Require(rows[i], "rewardValue", rc), rc / "rewardValue");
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
        gridController_->parkingSlotTemplate = cell;
    }

    BuildLayout(scene_, dir + "layout.json", widgets_);
    ui_Manager_->BindScreens(widgets_);
}

void GameScene::Start() {
    // Creation step: first-run keys before anything reads one, then the game state.
    firstSave_->RunFirstSaveStep(game_Manager_->parkingSlots,
                                 static_cast<int>(game_Manager_->MachinesValues.size()));
    // The switches are read once the first run has given them their values, so a new player hears sound.
    audio_Manager_->Audio_Init();
    audio_Manager_->InitBackGroundMusic();
    for (auto& entry : game_Manager_->MachinesValues) entry.InitializeValues(game_Manager_, gridController_);
    game_Manager_->LoadAtStart();
    scene_.tweens().Reserve(500);

    // Start step: the grid, then the interface, then the catalogue.
    gridController_->SetParkingSlots();
    ui_Manager_->SetWhichGuiIsOpen(WhichGuiIsOpen::Main_Gui);
    ui_Manager_->SetNameText(PlayerPrefs_Settings::LoadPlayerName());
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
}
