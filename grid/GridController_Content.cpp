// GridController from its content: the grid's tuning and present setups, then the templates the
// grid copies (a cell, a machine per level, three presents) and the trash bin.
#include <algorithm>
#include <vector>

#include "content/ContentJson.h"
#include "content/Tags.h"
#include "economy/CalculationUtility.h"
#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"

namespace {

constexpr int kLevels = CalculationUtility::kLevels;
constexpr engine::Vec2 kViewHalf{4.5f, 8.0f};  // half the portrait view, in world units

// One row of presentSetups; rows cover every highest machine number from 1 up, without gaps.
PresentSetup ReadPresentSetup(const content::Node& r, int covered) {
    auto level = [&](const char* key, int lo) { return r.Int(key, lo, kLevels); };
    PresentSetup row;
    row.minHighestMachineLevel = level("minHighestMachineLevel", 1);
    row.maxHighestMachineLevel = level("maxHighestMachineLevel", 1);
    row.minSpawnLevel = level("minSpawnLevel", 1);
    row.maxSpawnLevel = level("maxSpawnLevel", 1);
    row.minSpawnLevelDistance = level("minSpawnLevelDistance", 0);
    // A present comes at least every hour.
    row.minTime = r.Float("minTime", 1, 3600);
    row.maxTime = r.Float("maxTime", 1, 3600);
    const content::Ctx& rc = r.ctx();
    if (row.minHighestMachineLevel != covered + 1)
        (rc / "minHighestMachineLevel").Fail("expected " + std::to_string(covered + 1) + " (no gap)");
    if (row.maxHighestMachineLevel < row.minHighestMachineLevel)
        (rc / "maxHighestMachineLevel").Fail("below minHighestMachineLevel");
    const int upper = std::min(row.maxSpawnLevel, row.minHighestMachineLevel - row.minSpawnLevelDistance);
    if (row.minSpawnLevel < 1 || row.minSpawnLevel > upper)
        (rc / "minSpawnLevel").Fail("must be 1 to min(maxSpawnLevel, highest - minSpawnLevelDistance)");
    if (row.minTime <= 0 || row.maxTime < row.minTime) (rc / "maxTime").Fail("expected 0 < minTime <= maxTime");
    return row;
}

}  // namespace

void GridController::Load(const content::Node& tuning) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node grc = tuning.Object("GridController");
    // Three columns of slots fit across the view; offsets stay inside a slot.
    const engine::Vec2 slotSize = grc.Vec2("parkingSlotSize", {0.5f, 0.5f}, {3, 3});
    const float originY = grc.Float("gridOriginY", -kViewHalf.y, kViewHalf.y);
    const engine::Vec2 machineAt = grc.Vec2("machineOffset", {-1.5f, -1.5f}, {1.5f, 1.5f});
    const engine::Vec2 presentAt = grc.Vec2("presentOffset", {-1.5f, -1.5f}, {1.5f, 1.5f});
    const engine::Vec2 trashAt = grc.Vec2("trashPosition", kViewHalf * -1.0f, kViewHalf);
    std::vector<PresentSetup> setups;
    int covered = 0;
    for (const content::Node& r : grc.Array("presentSetups")) {
        setups.push_back(ReadPresentSetup(r, covered));
        covered = setups.back().maxHighestMachineLevel;
    }
    if (covered < kLevels)
        (grc.ctx() / "presentSetups").Fail("rows end at " + std::to_string(covered) + ", expected 51");
    const float autoOpen = grc.Float("presentAutoOpenSeconds", 1, 600);
    // The swing stays inside the slot and shorter than a second each way.
    const float bumpOffset = grc.Float("mergeBumpOffset", 0, 1.5);
    const float bumpSeconds = grc.Float("mergeBumpSeconds", 0.05, 1);
    const double refundCap = grc.Number("trashRefundCap", 0, 1e18);

    parkingSlotSize = slotSize;
    gridOriginY = originY;
    machineOffset = machineAt;
    presentOffset = presentAt;
    trashPosition = trashAt;
    presentSetups.insert(presentSetups.end(), setups.begin(), setups.end());
    presentAutoOpenSeconds = autoOpen;
    mergeBumpOffset = bumpOffset;
    mergeBumpSeconds = bumpSeconds;
    trashRefundCap = refundCap;
}

void GridController::BuildTemplates(engine::Scene& scene, const std::vector<MachineValues>& catalogue) {
    // The cell template: background, ghost image (child 0), highlight (child 1). It carries no level
    // text: the machine's picture shows its number on its plate, so a cell never shows one of its
    // own (none to go stale when its machine leaves, none to repeat the plate).
    {
        engine::GameObject* cell = scene.CreateObject("ParkingSlotTemplate");
        cell->SetActive(false);
        auto& bg = cell->AddComponent<engine::SpriteRenderer>();
        bg.width = parkingSlotSize.x * 0.92f;
        bg.height = parkingSlotSize.y * 0.92f;
        auto& ghost = scene.CreateObject("Ghost", cell)->AddComponent<engine::SpriteRenderer>();
        ghost.color.a = 0.45f;
        ghost.sortingOrder = 1;
        auto& glow = scene.CreateObject("Highlight", cell)->AddComponent<engine::SpriteRenderer>();
        glow.sprite = "slot_highlight";
        glow.width = bg.width;
        glow.height = bg.height;
        glow.sortingOrder = 2;
        cell->layer = engine::Layers::NameToLayer("Obstacle");
        cell->AddComponent<engine::BoxCollider2D>().size = parkingSlotSize;
        parkingSlotTemplate = cell;
    }

    // One machine template per level: body, dust (child 0) and the still image (child 1).
    for (size_t i = 0; i < catalogue.size(); ++i) {
        engine::GameObject* m = scene.CreateObject("Machine_" + std::to_string(i + 1));
        m->SetActive(false);
        auto& body = m->AddComponent<engine::SpriteRenderer>();
        body.width = body.height = 1.35f;
        body.sortingOrder = 10;
        auto& dust = scene.CreateObject("Dust", m)->AddComponent<engine::SpriteRenderer>();
        dust.sprite = "machine_dust";
        dust.enabled = false;
        auto& still = scene.CreateObject("Still", m)->AddComponent<engine::SpriteRenderer>();
        still.width = still.height = 1.35f;
        still.sortingOrder = 10;
        still.gameObject()->SetActive(false);
        machineTemplates.push_back(m);
        disabledSprites.push_back(catalogue[i].Machine_Off_Sprite);
    }

    // The three present looks.
    auto present = [&](const char* name, const char* sprite) {
        engine::GameObject* p = scene.CreateObject(name);
        p->SetActive(false);
        auto& r = p->AddComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        r.width = r.height = 1.25f;
        r.sortingOrder = 12;
        return p;
    };
    presentTemplate = present("Present", "present_normal");
    presentGiftTemplate = present("PresentGift", "present_gift");
    presentGoldenGiftTemplate = present("PresentGolden", "present_golden");

    // The trash bin under the grid.
    engine::GameObject* trash = scene.CreateObject("Trash");
    trash->tag = tag::Trash;
    trash->layer = engine::Layers::NameToLayer("Obstacle");
    trash->transform().SetPosition(trashPosition);
    auto& r = trash->AddComponent<engine::SpriteRenderer>();
    r.sprite = "trash";
    r.width = r.height = 1.1f;
    r.sortingOrder = 1;
    trash->AddComponent<engine::BoxCollider2D>().size = {1.2f, 1.2f};
    // Its glow, shown while a machine is held over it.
    engine::GameObject* glow = scene.CreateObject("TrashGlow", trash);
    auto& g = glow->AddComponent<engine::SpriteRenderer>();
    g.sprite = "glow";
    g.color = {1, 0.42f, 0.3f, 0.9f};
    g.width = g.height = 2.1f;
    g.sortingOrder = 0;
    glow->SetActive(false);
    trashObject = trash;
    trashGlow = glow;
}
