#include "app/Dump.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "economy/Game_Manager.h"
#include "economy/MachineValues.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Platform.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/Transform.h"
#include "features/ExtraGiftManager.h"
#include "features/LeaberboardPopulator.h"
#include "features/MachineAdManager.h"
#include "features/SpinerManager.h"
#include "features/TutorialManager.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Ads_Manager.h"
#include "services/Analytics_Manager.h"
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
    if (auto* t = obj.GetComponent<engine::Toggle>()) w["isOn"] = t->isOn;
    // An input field: what is typed (its text shows the placeholder while it is empty) and
    // whether it has focus.
    if (auto* f = obj.GetComponent<engine::InputField>()) {
        w["input"] = f->text;
        w["focused"] = f->isFocused();
    }
    engine::Rect r = engine::CanvasRect(obj);
    w["rect"] = {r.x, r.y, r.w, r.h};
    return w;
}

// The widgets of the dump by name, in the order the dump lists them; each is made into JSON only
// as it is written, so that the dump never holds all of them as a tree (a few megabytes).
using Widgets = std::map<std::string, const engine::GameObject*>;

// The parts of each shop row, as "ShopRow_N.field" (N from 1 in level order).
void AddShopRows(Game_Manager& gm, Widgets& widgets) {
    for (size_t i = 0; i < gm.MachinesValues.size(); ++i) {
        const MachineValues& e = gm.MachinesValues[i];
        const std::string row = "ShopRow_" + std::to_string(i + 1) + ".";
        auto add = [&](const char* field, const engine::Component* c) {
            if (c) widgets[row + field] = c->gameObject();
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

// The parts of the leaderboard's rows, as "LeaderboardRow_N.field" (N the rank).
void AddLeaderboardRows(const Leaderboard_Gui& board, Widgets& widgets) {
    for (size_t i = 0; i < board.LeaderboardPanelsValues.size(); ++i) {
        const LeaderboardPanelValues& v = board.LeaderboardPanelsValues[i];
        const std::string row = "LeaderboardRow_" + std::to_string(i + 1) + ".";
        widgets[row + "panel_Img"] = v.panel_Img->gameObject();
        widgets[row + "number_Txt"] = v.number_Txt->gameObject();
        widgets[row + "name_Txt"] = v.name_Txt->gameObject();
        widgets[row + "gold_Txt"] = v.gold_Txt->gameObject();
    }
}

// The parts of the shop's upgrade rows, as "BoostRow_N.field" (N from 1 in the rows' order).
void AddBoostRows(const Shop_Gui& shop, Widgets& widgets) {
    for (size_t i = 0; i < shop.BoostsValuesComponents.size(); ++i) {
        const BoostValuesComponents& c = shop.BoostsValuesComponents[i];
        const std::string row = "BoostRow_" + std::to_string(i + 1) + ".";
        auto add = [&](const char* field, const engine::GameObject* o) {
            if (o) widgets[row + field] = o;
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
// The wandering gift (shown, bursting, or waiting for its delay; where it is on the canvas, what it
// holds, the gifts claimed) and the machine-for-ad offer's pacing.
json FeaturesJson(GameScene& game) {
    const ExtraGiftManager& gift = game.extraGift();
    json g;
    g["shown"] = gift.shown();
    g["bursting"] = gift.bursting();
    g["waiting"] = gift.waiting();
    g["giftType"] = gift.giftType == ExtraGift::EarningsBoost ? "EarningsBoost" : "PremiumBox";
    g["giftsGiven"] = gift.giftsGiven();
    g["giftsAmount"] = gift.giftsAmount;
    g["timeBetweenGifts"] = gift.timeBetweenGifts();
    const engine::Vec2 at = game.WorldToScreen(gift.extraGiftObject->transform().position());
    g["screen"] = {at.x, at.y};
    const MachineAdManager& offer = game.machineAd();
    json o;
    o["adsGiven"] = offer.adsGiven();
    o["isFirstTime"] = offer.isFirstTime();
    o["checking"] = offer.checking();
    o["debug_values"] = offer.debug_values;
    return {{"extraGift", g}, {"machineAd", o}};
}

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

// The quests' saved progress ("a,b": stages claimed, count in the stage) by save key, and the
// analytics service: started, events kept and writes failed since the start.
json QuestsJson() {
    json quests = json::object();
    for (int id = 0; id < PlayerPrefs_Quests::questCount; ++id) {
        const PlayerPrefs_Quests::Quest& q = PlayerPrefs_Quests::ById(id);
        const PlayerPrefs_Quests::Progress p = q.load();
        quests[q.key] = p[0] + PlayerPrefs_Quests::separator + p[1];
    }
    return quests;
}
json AnalyticsJson(GameScene& game) {
    engine::LocalAnalyticsService* s = game.analytics().service();
    if (!s) return json::object();
    return {{"started", s->started()}, {"events", s->eventsWritten()}, {"failed", s->writesFailed()}};
}

// The prize wheel: the free spins and their period, its angle, and the sector it turns to or
// stopped on last (-1 before the first spin).
json SpinJson(GameScene& game) {
    static const char* const kGifts[] = {"GOLDEN_BOX", "EARNINGS_BOOST", "SPEED_BOOST", "GEMS", "SMALL_WRAP", "BIG_WRAP"};
    const SpinerManager& wheel = game.spiner();
    json spin;
    spin["spinsCounter"] = PlayerPrefs_Saves::LoadSpinsCounter();
    spin["spinTime"] = engine::FormatDateTime(engine::ToLocal(PlayerPrefs_Saves::LoadSpinTime()));
    spin["spinning"] = wheel.spinning();
    spin["rotation"] = wheel.spiner ? wheel.spiner->localRotationZ() : 0.0f;
    spin["currentRot"] = wheel.currentRot();
    spin["sector"] = wheel.lastSector();
    if (wheel.lastSector() >= 0) {
        const CustomSpinerPos& p = wheel.customSpinerPos[static_cast<size_t>(wheel.lastSector())];
        spin["prize"] = kGifts[static_cast<int>(p.spinerGift)];
        spin["degrees"] = p.degrees;
    }
    return spin;
}

// All of the dump but its widgets, which go to widgets.
json DumpAllButWidgets(GameScene& game, Widgets& widgets) {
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
    // The tutorial: the next step to start, whether it runs, its overlay and the saved progress.
    {
        const TutorialManager& t = game.tutorial();
        out["tutorial"] = {{"step", t.step()}, {"isTutorial", t.isTutorial}, {"overlay", t.holeShown()},
                           {"progress", PlayerPrefs_Settings::LoadTutorialProgress()}};
    }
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

    for (const auto& [name, obj] : game.widgets().all()) widgets[name] = obj;
    AddShopRows(gm, widgets);
    AddBoostRows(game.ui().shop_Gui, widgets);
    AddLeaderboardRows(game.ui().leaderboard_Gui, widgets);
    // The place as last counted (at start and at each opening of the leaderboard), zero-based.
    const LeaberboardPopulator& board = game.leaderboard();
    out["leaderboard"] = {{"rows", board.GetLeaderboard().size()}, {"myPos", board.GetMyPos()},
                          {"bracket", board.GetMyIndex()}, {"inside", board.IsInsideLeaderboard()}};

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
    {
        json features = FeaturesJson(game);
        out["extraGift"] = features["extraGift"];
        out["machineAd"] = features["machineAd"];
    }
    out["spin"] = SpinJson(game);
    out["quests"] = QuestsJson();
    out["analytics"] = AnalyticsJson(game);
    AddSounds(game, out);
    // The addresses the game asked the system to open (recorded while no window opens them).
    out["openedAddresses"] = engine::Platform::OpenedAddresses();
    // Commits of the save since the start: one player action, one flush.
    out["flushes"] = game.store().CommitCount();
    return out;
}

// The dump's text, laid out as nlohmann's dump lays out the whole (compact for a negative indent),
// handed on a piece at a time. Text values hold no line breaks of their own (they are written
// escaped), so a value's own dump indented by its depth is its part of the whole.
class DumpWriter {
public:
    DumpWriter(int indent, const std::function<void(const std::string&)>& write) : indent_(indent), write_(write) {}
    // An object: its members follow (each a Member and its value), then Close.
    void Open() {
        text_ += '{';
        empty_.push_back(true);
    }
    void Member(const std::string& key) {
        if (!empty_.back()) text_ += ',';
        empty_.back() = false;
        Break(empty_.size());
        text_ += json(key).dump();
        text_ += indent_ < 0 ? ":" : ": ";
    }
    void Close() {
        const bool empty = empty_.back();
        empty_.pop_back();
        if (!empty) Break(empty_.size());
        text_ += '}';
        Hand();
    }
    // The value of the member just named.
    void Value(const json& v) {
        if (indent_ < 0) {
            text_ += v.dump();
        } else {
            const size_t pad = static_cast<size_t>(indent_) * empty_.size();
            for (char c : v.dump(indent_)) {
                text_ += c;
                if (c == '\n') text_.append(pad, ' ');
            }
        }
        Hand();
    }
    void Finish() {
        if (!text_.empty()) write_(text_);
        text_.clear();
    }

private:
    void Break(size_t depth) {
        if (indent_ < 0) return;
        text_ += '\n';
        text_.append(static_cast<size_t>(indent_) * depth, ' ');
    }
    void Hand() {
        if (text_.size() >= kPiece) Finish();
    }
    static constexpr size_t kPiece = 64 * 1024;
    const int indent_;
    const std::function<void(const std::string&)>& write_;
    std::string text_;
    std::vector<bool> empty_;  // of each object open, whether it has no member yet
};

}  // namespace

nlohmann::json DumpState(GameScene& game) {
    Widgets widgets;
    json out = DumpAllButWidgets(game, widgets);
    json all = json::object();
    for (const auto& [name, obj] : widgets) all[name] = WidgetJson(*obj);
    out["widgets"] = std::move(all);
    return out;
}

void WriteDump(GameScene& game, int indent, const std::function<void(const std::string&)>& write) {
    Widgets widgets;
    const json out = DumpAllButWidgets(game, widgets);
    DumpWriter w(indent, write);
    w.Open();
    // The widgets among the other members in the order of their names, each made as it is written.
    bool placed = false;
    const auto writeWidgets = [&] {
        w.Member("widgets");
        w.Open();
        for (const auto& [name, obj] : widgets) {
            w.Member(name);
            w.Value(WidgetJson(*obj));
        }
        w.Close();
        placed = true;
    };
    for (const auto& [key, value] : out.items()) {
        if (!placed && key > "widgets") writeWidgets();
        w.Member(key);
        w.Value(value);
    }
    if (!placed) writeWidgets();
    w.Close();
    w.Finish();
}

std::string DumpText(GameScene& game, int indent) {
    std::string text;
    WriteDump(game, indent, [&text](const std::string& piece) { text += piece; });
    return text;
}
