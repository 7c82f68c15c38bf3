#include "app/Dump.h"

#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/Transform.h"
#include "grid/GridController.h"
#include "persistence/Stores.h"
#include "trucks/TruckController.h"
#include "ui/Ui_Manager.h"

using nlohmann::json;

nlohmann::json DumpState(GameScene& game) {
    Game_Manager& gm = game.game();
    json out;
    out["time"] = game.scene().time().time();
    out["gold"] = gm.gold;
    out["gems"] = gm.gems;
    out["playerLevel"] = gm.playerLevel;
    out["playerExp"] = gm.playerExp;
    out["highestMachine"] = gm.highestMachine;
    out["selectedMachine"] = gm.selectedMachine;
    out["selectedCost"] = gm.selectedCost;
    out["goldProduction"] = gm.goldProduction;
    out["goldProductionOffline"] = gm.goldProductionOffline;
    out["whichGuiIsOpen"] = ToString(game.ui().whichGuiIsOpen);

    json cells = json::array();
    for (const auto& [id, cell] : GridController::grid) {
        cells.push_back({{"id", id},
                         {"machine", cell->currentMachine ? cell->currentMachine->GetIntID() : 0},
                         {"present", cell->currentPresent ? cell->currentPresent->GetIntID() : 0},
                         {"presentType", cell->currentPresent ? static_cast<int>(cell->currentPresent->type) : -1},
                         {"locked", cell->isLocked},
                         {"screen", [&] {  // the cell's centre in canvas pixels, where a tap lands
                              const engine::Vec2 p = game.WorldToScreen(cell->sceneObject->transform().position());
                              return json::array({p.x, p.y});
                          }()}});
    }
    out["cells"] = cells;
    out["currentcost"] = game.grid().currentcost;
    out["goldenPresentsWaiting"] = game.grid().goldenPresents;
    out["adMachinePresent"] = game.grid().adMachinePresent;
    out["giftWaiting"] = game.grid().givePresent;
    out["alertOpen"] = game.ui().AlertIsOpen();
    // Why progress can't be saved right now; empty while saves succeed.
    out["saveProblem"] = Stores::SaveProblem();

    json trucks = json::array();
    if (gm.truckController)
        for (const auto& [id, t] : gm.truckController->trucks)
            trucks.push_back({{"id", id},
                              {"level", t->machine_level + 1},
                              {"onRoad", !t->dis.IsNull()},
                              {"pathTime", t->pathTime},
                              {"instantBoost", t->instantBoost}});
    out["trucks"] = trucks;
    out["log"] = engine::Log::Lines();

    json widgets = json::object();
    for (const auto& [name, obj] : game.widgets().all()) {
        json w;
        w["active"] = obj->activeInHierarchy();
        bool interactable = engine::GroupsInteractable(*obj);
        if (auto* b = obj->GetComponent<engine::Button>()) interactable = interactable && b->interactable;
        w["interactable"] = interactable;
        w["alpha"] = engine::EffectiveAlpha(*obj);
        if (auto* t = obj->GetComponent<engine::Text>()) w["text"] = t->text;
        engine::Rect r = engine::CanvasRect(*obj);
        w["rect"] = {r.x, r.y, r.w, r.h};
        widgets[name] = w;
    }
    out["widgets"] = widgets;

    // The shop's list: how many rows, where it is scrolled, and the first row fully in view.
    const Shop_Gui& shop = game.ui().shop_Gui;
    json shopOut = {{"rows", shop.machineRows.size()}};
    if (shop.machines_Scroll) {
        shopOut["scrollY"] = shop.machines_Scroll->contentPosition().y;
        const engine::Rect view = shop.machines_Scroll->ViewportRect();
        for (size_t i = 0; i < shop.machineRows.size(); ++i)
            if (engine::CanvasRect(*shop.machineRows[i]).y >= view.y - 0.5f) {
                shopOut["firstRowInView"] = i + 1;
                break;
            }
    }
    out["shop"] = shopOut;
    return out;
}
