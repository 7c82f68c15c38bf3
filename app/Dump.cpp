#include "app/Dump.h"

#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "economy/MachineValues.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/Transform.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "services/Ads_Manager.h"
#include "services/Audio_Manager.h"
#include "trucks/TruckController.h"
#include "ui/Ui_Manager.h"

using nlohmann::json;

namespace {

json ColorJson(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// What a check can see of one widget: shown, usable, how opaque, where, and what it draws.
json WidgetJson(const engine::GameObject& obj) {
    json w;
    w["active"] = obj.activeInHierarchy();
    bool interactable = engine::GroupsInteractable(obj);
    if (auto* b = obj.GetComponent<engine::Button>()) interactable = interactable && b->interactable;
    w["interactable"] = interactable;
    w["alpha"] = engine::EffectiveAlpha(obj);
    if (auto* t = obj.GetComponent<engine::Text>()) {
        w["text"] = t->text;
        w["textColor"] = ColorJson(t->color);
    }
    if (auto* i = obj.GetComponent<engine::Image>()) {
        w["sprite"] = i->sprite;
        w["fillAmount"] = i->fillAmount;
        w["color"] = ColorJson(i->color);
    }
    engine::Rect r = engine::CanvasRect(obj);
    w["rect"] = {r.x, r.y, r.w, r.h};
    return w;
}

// The parts of each shop row, as "ShopRow_N.field" (N from 1 in level order).
void AddShopRows(Game_Manager& gm, json& widgets) {
    for (size_t i = 0; i < gm.MachinesValues.size(); ++i) {
        const MachineValues& e = gm.MachinesValues[i];
        const std::string row = "ShopRow_" + std::to_string(i + 1) + ".";
        auto add = [&](const char* field, const engine::Component* c) {
            if (c) widgets[row + field] = WidgetJson(*c->gameObject());
        };
        add("panel_Img", e.panel_Img);
        add("buy_Btn", e.buy_Btn);
        add("buyCost_Txt", e.buyCost_Txt);
        add("discount_Img", e.discount_Img);
        add("machine_Img", e.machine_Img);
        add("truck_Img", e.truck_Img);
        add("name_Txt", e.name_Txt);
        add("production_Txt", e.production_Txt);
        add("id_Txt", e.id_Txt);
    }
}

// The parts of the shop's upgrade rows, as "BoostRow_N.field" (N from 1 in the rows' order).
void AddBoostRows(const Shop_Gui& shop, json& widgets) {
    for (size_t i = 0; i < shop.BoostsValuesComponents.size(); ++i) {
        const BoostValuesComponents& c = shop.BoostsValuesComponents[i];
        const std::string row = "BoostRow_" + std::to_string(i + 1) + ".";
        auto add = [&](const char* field, const engine::GameObject* o) {
            if (o) widgets[row + field] = WidgetJson(*o);
        };
        add("buy_Btn", c.buy_Btn->gameObject());
        add("price_Txt", c.price_Txt->gameObject());
        add("bonus_Txt", c.bonus_Txt->gameObject());
        add("info_Txt", c.info_Txt->gameObject());
        add("boostDoneGO", c.boostDoneGO);
    }
}

// The sounds played since the last dump, with the source that played each, and both volumes.
void AddSounds(GameScene& game, json& out) {
    size_t dropped = 0;
    json sounds = json::array();
    for (const engine::PlayedSound& s : engine::SoundLog::Take(&dropped))
        sounds.push_back({{"clip", s.clip}, {"source", s.source}, {"volume", s.volume}, {"loop", s.loop}});
    out["sounds"] = sounds;
    out["soundsDropped"] = dropped;
    out["masterVolume"] = engine::AudioListener::volume();
    if (engine::GameObject* obj = game.scene().Find("Audio_Manager"))
        if (auto* audio = obj->GetComponent<Audio_Manager>()) out["musicVolume"] = audio->Music_Audio.volume;
}

// The rewarded video: whether one shows and one is ready, who asked last, how many were watched.
json AdJson(GameScene& game) {
    static const char* const kOrigins[] = {"SpeedBoost2X", "OfflineEarnings2X", "ShopMachine", "Spin", "ExtraGift"};
    const Ads_Manager& ads = game.ads();
    json ad;
    ad["showing"] = ads.showing();
    ad["ready"] = ads.HasRewardedVideo();
    ad["heldBack"] = ads.service.heldBack();
    ad["remaining"] = ads.service.remaining();
    ad["lastButton"] = kOrigins[static_cast<int>(game.ui().Last_AdButton)];
    ad["totalWatched"] = PlayerPrefs_Saves::LoadTotalRewardedWatched();
    return ad;
}

}  // namespace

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
    // The boosts: the timed ones with their time left, and the standing speed and cost change.
    out["speedBoost2X"] = gm.speedBoost2X;
    out["speedBoostSeconds"] = game.ui().boost_Gui.currentSeconds;
    out["earningsBoost5X"] = gm.earningsBoost5X;
    out["earningsBoostSeconds"] = gm.earningBoost5XRemainingTime;
    out["speedBoostSave"] = gm.speedBoostSave;
    out["costReductionSave"] = gm.costReductionSave;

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
    engine::GameObject* trucksObj = game.scene().Find("TruckController");
    if (auto* truckController = trucksObj ? trucksObj->GetComponent<TruckController>() : nullptr)
        for (const auto& [id, t] : truckController->trucks)
            trucks.push_back({{"id", id},
                              {"level", t->machine_level + 1},
                              {"onRoad", !t->dis.IsNull()},
                              {"pathTime", t->pathTime},
                              {"instantBoost", t->instantBoost}});
    out["trucks"] = trucks;
    out["log"] = engine::Log::Lines();

    json widgets = json::object();
    for (const auto& [name, obj] : game.widgets().all()) widgets[name] = WidgetJson(*obj);
    AddShopRows(gm, widgets);
    AddBoostRows(game.ui().shop_Gui, widgets);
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
    out["ad"] = AdJson(game);
    AddSounds(game, out);
    // Commits of the save since the start: one player action, one flush.
    out["flushes"] = game.store().CommitCount();
    return out;
}
