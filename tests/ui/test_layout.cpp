// The laid-out screens as a thumb meets them: every button is big enough to hit, no two buttons
// of one panel cover each other, and the game screen's controls keep apart and off the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"
#include "grid/MergeAnimation.h"
#include "ui/LayoutBuilder.h"

namespace {

class LayoutTest : public GameFixture {};

// Everything a thumb presses: buttons, switches and text fields.
std::vector<engine::GameObject*> Buttons(const engine::Scene& scene) {
    std::vector<engine::GameObject*> out;
    scene.ForEach([&](engine::GameObject& obj, int) {
        if (obj.GetComponent<engine::Button>() || obj.GetComponent<engine::Toggle>() ||
            obj.GetComponent<engine::InputField>())
            out.push_back(&obj);
    });
    return out;
}

}  // namespace

TEST_F(LayoutTest, EveryButtonIsAtLeast120PixelsEachWay) {
    const auto buttons = Buttons(game_->scene());
    ASSERT_GT(buttons.size(), 60u);  // the screens and the shop's rows
    for (engine::GameObject* b : buttons) {
        const engine::Rect r = engine::CanvasRect(*b);
        EXPECT_GE(r.w, 120) << b->name;
        EXPECT_GE(r.h, 120) << b->name;
    }
}

TEST_F(LayoutTest, ButtonsOfOnePanelDoNotOverlap) {
    const auto buttons = Buttons(game_->scene());
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            engine::GameObject *a = buttons[i], *b = buttons[j];
            if (a->parent() != b->parent()) continue;
            const engine::Rect ra = engine::CanvasRect(*a), rb = engine::CanvasRect(*b);
            const bool apart = ra.x + ra.w <= rb.x || rb.x + rb.w <= ra.x || ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y;
            EXPECT_TRUE(apart) << a->name << " and " << b->name;
        }
}

namespace {

// How far a point lies from a rect (0 inside it).
float DistanceToRect(engine::Vec2 p, const engine::Rect& r) {
    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The controls of the game screen are what a thumb presses or reads at a glance beside them:
// every button (a round feature button, the quick buy, the gems), every panel of the heads-up
// display that holds widgets of its own (the boost, discount, earnings and presents pills, the
// profile, the next-machine bar) and the trash bin the machines are dragged onto. A plain plate
// behind texts (the counters') is part of what it backs, not a control.
// With every feature shown, each keeps a thumb's margin (8 canvas pixels) from every other one
// that is not part of it, and none touches the road (its loop, entry and exit at their width).
// The window shows the canvas letterboxed at one scale, so this holds at 540 x 960 as well.
TEST_F(LayoutTest, TheGameScreensControlsKeepApartAndOffTheRoad) {
    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    for (int n = 3; n <= 8; ++n) reveal.UnlockData(n, false);
    game_->ui().SetEarningsPanel(125);
    game_->ui().SetGoldenPresentsPanel(3);
    game_->ui().SetDiscountPanel(-0.25f);

    struct Control {
        std::string name;
        engine::Rect rect;
        const engine::GameObject* object;
    };
    std::vector<Control> controls;
    const WidgetRegistry& widgets = game_->widgets();
    for (const char* panel : {"Main_Gui.thisPanel", "Game_Gui.thisPanel", "Consumables_Gui.thisPanel"}) {
        engine::GameObject* root = widgets.Object(panel);
        std::function<void(engine::GameObject&, int)> walk = [&](engine::GameObject& o, int depth) {
            if (!o.activeSelf()) return;
            const bool button = o.GetComponent<engine::Button>() != nullptr;
            const bool plate =
                depth == 1 && o.GetComponent<engine::Image>() != nullptr && o.transform().childCount() > 0;
            if (button || plate) controls.push_back({o.name, engine::CanvasRect(o), &o});
            for (int i = 0; i < o.transform().childCount(); ++i)
                walk(*o.transform().GetChild(i)->gameObject(), depth + 1);
        };
        walk(*root, 0);
    }
    ASSERT_GE(controls.size(), 15u);
    {
        const engine::GameObject* trash = game_->scene().Find("Trash");
        ASSERT_NE(trash, nullptr);
        const auto* sprite = trash->GetComponent<engine::SpriteRenderer>();
        const float ppu = game_->camera().PixelsPerUnit();
        const engine::Vec2 c = game_->WorldToScreen(trash->transform().position());
        const float w = sprite->width * ppu, h = sprite->height * ppu;
        controls.push_back({"Trash", {c.x - w / 2, c.y - h / 2, w, h}, trash});
    }
    auto inside = [](const engine::GameObject* a, const engine::GameObject* b) {
        for (const engine::GameObject* p = a->parent(); p; p = p->parent())
            if (p == b) return true;
        return false;
    };
    constexpr float kMargin = 8;
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (inside(a.object, b.object) || inside(b.object, a.object)) continue;
            const engine::Rect& ra = a.rect;
            const engine::Rect& rb = b.rect;
            const bool apart = ra.x + ra.w + kMargin <= rb.x || rb.x + rb.w + kMargin <= ra.x ||
                               ra.y + ra.h + kMargin <= rb.y || rb.y + rb.h + kMargin <= ra.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }

    // The road's centre lines in canvas pixels, walked a pixel at a time.
    std::ifstream in(RIGMERGE_SOURCE_DIR "/assets/road.json");
    const nlohmann::json road = nlohmann::json::parse(in);
    const float halfWidth = road["road"]["width"].get<float>() / 2 * game_->camera().PixelsPerUnit();
    auto line = [&](const nlohmann::json& points, bool closed) {
        std::vector<engine::Vec2> out;
        for (const auto& p : points) out.push_back(game_->WorldToScreen({p[0].get<float>(), p[1].get<float>(), 0}));
        if (closed) out.push_back(out.front());
        return out;
    };
    std::vector<float> nearest(controls.size(), 1e9f);
    for (const auto& path : {line(road["loop"], true), line(road["entry"], false), line(road["exit"], false)})
        for (size_t k = 0; k + 1 < path.size(); ++k) {
            const engine::Vec2 a = path[k], b = path[k + 1];
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            for (float t = 0; t <= length; t += 1) {
                const engine::Vec2 p = a + (b - a) * (t / length);
                for (size_t i = 0; i < controls.size(); ++i)
                    nearest[i] = std::min(nearest[i], DistanceToRect(p, controls[i].rect));
            }
        }
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_GE(nearest[i], halfWidth) << controls[i].name << " lies on the road";
}

// The new-machine dialog lays its pieces out on its own card, clear of the heads-up display: the
// title, the stage where the machines meet, the earnings (at either of its places), the unlocked
// feature, the machine still to come and the close mark keep apart, and the stage's machines are
// the dialog's own, drawn after its dim.
TEST_F(LayoutTest, TheNewMachineDialogsPiecesLieApartOnItsCard) {
    const WidgetRegistry& widgets = game_->widgets();
    auto rect = [&](const char* name) { return engine::CanvasRect(*widgets.Object(name)); };
    const engine::Rect card = rect("MachineUpgrade_Gui.card");
    const char* pieces[] = {"MachineUpgrade_Gui.machineTitleText", "MachineUpgrade_Gui.stage",
                            "MachineUpgrade_Gui.earningsRect",     "MachineUpgrade_Gui.unlocksGroup",
                            "MachineUpgrade_Gui.nextDrillRect",    "MachineUpgrade_Gui.closeButtonRect"};
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const engine::Rect r = rect(pieces[i]);
        EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.w <= card.x + card.w && r.y + r.h <= card.y + card.h)
            << pieces[i] << " lies off the card";
        for (size_t j = i + 1; j < std::size(pieces); ++j) {
            const engine::Rect o = rect(pieces[j]);
            EXPECT_TRUE(r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y)
                << pieces[i] << " and " << pieces[j];
        }
    }
    // Without an unlock the earnings stand in the middle, between the stage and the machine to come.
    const engine::Rect middle = rect("MachineUpgrade_Gui.middleEarningsRect");
    EXPECT_GE(middle.y, rect("MachineUpgrade_Gui.stage").y + rect("MachineUpgrade_Gui.stage").h);
    EXPECT_LE(middle.y + middle.h, rect("MachineUpgrade_Gui.nextDrillRect").y);
    // The card sits below the counters at the top and above the quick buy.
    EXPECT_GE(card.y, rect("Game_Gui.production_Txt").y + rect("Game_Gui.production_Txt").h);
    EXPECT_LE(card.y + card.h, rect("Main_Gui.buyMachine_Btn").y);

    MergeAnimation& reveal = *game_->scene().FindWithTag("MergeAnimation")->GetComponent<MergeAnimation>();
    const engine::GameObject* dim = widgets.Object("MachineUpgrade_Gui.dim_Img");
    const engine::GameObject* stage = widgets.Object("MachineUpgrade_Gui.stage");
    ASSERT_EQ(dim->parent(), stage->parent());
    int dimAt = -1, stageAt = -1;
    for (int i = 0; i < stage->parent()->childCount(); ++i) {
        if (stage->parent()->GetChild(i) == dim) dimAt = i;
        if (stage->parent()->GetChild(i) == stage) stageAt = i;
    }
    EXPECT_LT(dimAt, stageAt);
    for (const engine::Transform* drill : {reveal.drill1, reveal.drill2, reveal.drill3}) {
        EXPECT_EQ(drill->gameObject()->parent(), stage);
        // Round the stage's centre, where the camera shows it.
        const engine::Vec2 at = game_->WorldToScreen(drill->position());
        const engine::Rect s = rect("MachineUpgrade_Gui.stage");
        EXPECT_NEAR(at.y, s.y + s.h / 2, 1);
        EXPECT_GT(at.x, s.x);
        EXPECT_LT(at.x, s.x + s.w);
    }
}

// The registry finds every widget by its exact name, however many there are and however much
// their names share, and nothing by a name it was not given.
TEST(WidgetRegistryTest, FindsEveryNameItWasGivenAndNoOther) {
    engine::Scene scene;
    WidgetRegistry registry;
    registry.source = "layout.json";
    std::vector<std::string> names = {"a", "ab", "abcdefg", "abcdefgh", "abcdefghi", "Main_Gui.buy_Btn"};
    for (int i = 0; i < 1500; ++i) names.push_back("Shop_Gui.row_" + std::to_string(i) + ".buy_Btn");
    std::vector<engine::GameObject*> objects;
    for (const std::string& name : names) {
        objects.push_back(scene.CreateObject(name));
        EXPECT_TRUE(registry.AddNew(name, objects.back())) << name;
    }
    EXPECT_FALSE(registry.AddNew("ab", objects[0]));
    ASSERT_EQ(registry.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(registry.Find(names[i]), objects[i]) << names[i];
    for (const char* other : {"", "b", "abcdefgi", "abcdefghij", "Shop_Gui.row_", "Shop_Gui.row_1500.buy_Btn",
                              "shop_Gui.row_7.buy_Btn", "Shop_Gui.row_7.buy_Btn "})
        EXPECT_EQ(registry.Find(other), nullptr) << other;

    registry.Add("ab", objects[2]);
    EXPECT_EQ(registry.Find("ab"), objects[2]);
    registry.Add("new", objects[3]);
    EXPECT_EQ(registry.Find("new"), objects[3]);

    const auto all = registry.all();
    EXPECT_EQ(all.size(), names.size() + 1);
    EXPECT_EQ(all.begin()->first, "Main_Gui.buy_Btn");
    EXPECT_EQ(all.at("Shop_Gui.row_42.buy_Btn"), objects[6 + 42]);
    try {
        registry.Object("Shop_Gui.row_");
        ADD_FAILURE() << "found";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "layout.json: no widget named \"Shop_Gui.row_\"");
    }
    EXPECT_EQ(WidgetRegistry().Find("a"), nullptr);
}
