// Each owner reads its own part of the content and changes nothing when any of it is bad: the
// shipped tuning with good values changed, then one field spoilt after them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/ContentJson.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "services/Particles_Manager.h"
#include "ui/Ui_Manager.h"

using content::json;

namespace {

// Loads the shipped JSON, changes one field to a new valid value and another to a bad one, and
// hands the result to the owner's loader. The load must throw ContentError and the owner must
// still hold its starting values, so a loader that assigns fields while still reading is caught by
// the good value it let through. One set of owners serves all the cases, so each case also relies
// on the earlier refused loads having changed nothing.
json Shipped(const char* file) {
    return content::LoadFile(std::string(RIGMERGE_SOURCE_DIR "/assets/") + file);
}

content::Node NodeOf(const json& doc, const char* file) {
    // The node gets its own copy of the document, kept alive by shared ownership after the
    // caller's json is gone.
    auto shared = std::make_shared<const json>(doc);
    // Taken before the call below: arguments may be evaluated in either order, and shared could
    // already be moved from when it is dereferenced there.
    const json& root = *shared;
    return content::Node(std::move(shared), root, content::Ctx{file, ""});
}

}  // namespace

TEST(ContentLoads, BadContentLeavesTheOwnerAsItWas) {
    engine::Scene scene{1};
    auto& gm = scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    auto& grid = scene.CreateObject("GridController")->AddComponent<GridController>();
    auto& particles = scene.CreateObject("Particles_Manager")->AddComponent<Particles_Manager>();
    auto& ui = scene.CreateObject("Ui_Manager")->AddComponent<Ui_Manager>();
    auto& merge = scene.CreateObject("MergeAnimation")->AddComponent<MergeAnimation>();
    engine::GameObject* widget = scene.CreateObject("Widget");
    // Stays as shipped, so a refusal by Game_Manager can come only from the tuning.
    const json machines = Shipped("machines.json");

    struct Case {
        const char* owner;
        const char* good;   // a field given a new, valid value before the spoilt one
        json goodValue;
        const char* spoilt;  // read after the good one
        json badValue;
        std::function<void(const content::Node&)> load;
        // Compares with the values from before any load: parkingSlots must still be 15, not the 5
        // that was read first.
        std::function<bool()> asItWas;
    } cases[] = {
        {"Game_Manager", "/Game_Manager/parkingSlots", 5, "/Game_Manager/maxOfflineSeconds", 0,
         [&](const content::Node& t) { gm.Load(t, NodeOf(machines, "machines.json")); },
         [&] { return gm.parkingSlots == 15 && gm.MachinesValues.empty() && gm.maxOfflineSeconds == 14400; }},
        {"GridController", "/GridController/parkingSlotSize", {1, 1}, "/GridController/trashRefundCap", -1,
         [&](const content::Node& t) { grid.Load(t); },
         [&] { return grid.parkingSlotSize == engine::Vec2(2, 2) && grid.presentSetups.empty(); }},
        {"GridController", "/GridController/presentAutoOpenSeconds", 3, "/GridController/mergeBumpSeconds", 5,
         [&](const content::Node& t) { grid.Load(t); },
         [&] { return grid.presentAutoOpenSeconds == 8 && grid.presentSetups.empty(); }},
        {"Particles_Manager", "/Particles_Manager/goldParticles", 3, "/Particles_Manager/gainGoldMaxX", 0,
         [&](const content::Node& t) { particles.Load(t); },
         [&] { return particles.goldParticles == 15; }},
        {"Ui_Manager", "/Ui_Manager/standingBonuses/gemsPerDay", 99,
         "/Ui_Manager/standingBonuses/maxDaysAtOnce", 0,
         [&](const content::Node& t) { ui.Load(t); },
         [&] {
             return ui.standingBonuses.gemsPerDay == 10 && ui.levelUp_Gui.RewardsValues.empty() &&
                    ui.game_Gui.rateHighestMachine == 6;
         }},
        {"Ui_Manager", "/OfflineEarnings_Gui/priceGems", 99, "/TimeWarp_Gui/seconds1Day", 5000,
         [&](const content::Node& t) { ui.Load(t); },
         [&] { return ui.offlineEarnings_Gui.priceGems == 10 && ui.timeWarp_Gui.seconds1Day == 86400; }},
        {"MergeAnimation", "/MergeAnimation/unlocks/0/objects/0", "Widget",
         "/MergeAnimation/unlocks/5/announce/0", "Nowhere",
         [&](const content::Node& t) {
             // Each name but "Nowhere" finds the widget, so unlock 0 resolves and unlock 5 fails.
             // The widget's child count then shows whether unlock 0 was acted on too early.
             merge.LoadUnlocks(t, [&](const std::string& name) {
                 return name == "Nowhere" ? nullptr : widget;
             });
         },
         [&] { return merge.unlockData[0].unlockGOs.empty() && widget->transform().childCount() == 0; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one case's bad field out of the next.
        json tuning = Shipped("tuning.json");
        // The paths must match the shipped file: on a mutable json, this operator adds a missing
        // key instead of failing.
        tuning[json::json_pointer(c.good)] = c.goodValue;
        tuning[json::json_pointer(c.spoilt)] = c.badValue;
        EXPECT_THROW(c.load(NodeOf(tuning, "tuning.json")), ContentError) << c.owner << " " << c.spoilt;
        EXPECT_TRUE(c.asItWas()) << c.owner << " changed before " << c.spoilt << " was read";
    }
}
