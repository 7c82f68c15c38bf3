/*
 * Builds small interface trees in a real scene and checks them from layout to clicks. Rects are
 * resolved from the canvas down, on a 1080 x 1920 screen with y growing downwards; the same rects
 * then decide which widget a pointer hits, and the hit decides which button is pressed. Canvas
 * groups change alpha and pointer handling for everything below them. Pointer events mostly go
 * straight to the event system; one test queues them as input and runs a scene step, to see the
 * marks that components get.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Widgets.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, const Rect& e) {
    EXPECT_NEAR(r.x, e.x, 1e-3f);
    EXPECT_NEAR(r.y, e.y, 1e-3f);
    EXPECT_NEAR(r.w, e.w, 1e-3f);
    EXPECT_NEAR(r.h, e.h, 1e-3f);
}

GameObject* MakeCanvas(Scene& scene, const std::string& name, int order) {
    GameObject* obj = scene.CreateObject(name);
    obj->AddComponent<Canvas>().sortingOrder = order;
    return obj;
}

// The anchors are fractions of the parent's rect, size is added to the span between them, and pos
// moves the pivot from its anchor point. For a bottom bar with anchors (0, 1) and (1, 1), pivot
// (0, 1), pos y -20 and size (0, 150), the pivot lies at y = 1920 - 20 = 1900, so the rect is 1080
// x 150 with its top at 1750.
GameObject* MakeWidget(Scene& scene, const std::string& name, GameObject* parent, Vec2 anchorMin,
                       Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    GameObject* obj = scene.CreateObject(name, parent);
    auto& rt = obj->AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return obj;
}

struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    float scale;
    Rect expected;
};

TEST(CanvasRect, AnchorsPivotStretchAndScale) {
    const LayoutCase cases[] = {
        {"centered", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {440, 910, 200, 100}},
        {"centered, moved down", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 40}, {200, 100}, 1,
         {470, 950, 200, 100}},
        {"top left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {10, 20, 100, 50}},
        {"bottom right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, 1, {970, 1810, 100, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, 1,
         {20, 20, 1040, 1880}},
        {"top bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 150}, 1, {0, 0, 1080, 150}},
        {"bottom bar, pivot picks the anchor point", {0, 1}, {1, 1}, {0, 1}, {0, -20}, {0, 150}, 1,
         {0, 1750, 1080, 150}},
        {"scaled about the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 2,
         {340, 860, 400, 200}},
        {"scaled about the top-left pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, 2,
         {540, 960, 200, 200}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        GameObject* canvas = MakeCanvas(scene, "canvas", 0);
        GameObject* w = MakeWidget(scene, "w", canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        // Scale grows the rect about its pivot, which stays put: 200 x 100 doubled about (540,
        // 960) starts at (340, 860), but with a top-left pivot the corner itself stays at (540,
        // 960).
        w->transform().SetLocalScale({c.scale, c.scale, 1});
        ExpectRect(CanvasRect(*w), c.expected);
    }
}

TEST(CanvasRect, NestedRectsFollowTheScaledParent) {
    Scene scene;
    GameObject* canvas = MakeCanvas(scene, "canvas", 0);
    // Top-left quarter of the screen, shrunk to half about its centre (270, 480).
    GameObject* panel = MakeWidget(scene, "panel", canvas, {0, 0}, {.5f, .5f}, {.5f, .5f}, {}, {});
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject* group = scene.CreateObject("group", panel);  // no rect: fills the panel
    GameObject* icon = MakeWidget(scene, "icon", group, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {100, 100});
    ExpectRect(CanvasRect(*canvas), {0, 0, 1080, 1920});
    ExpectRect(CanvasRect(*panel), {135, 240, 270, 480});
    ExpectRect(CanvasRect(*group), {135, 240, 270, 480});
    // The panel's scale reaches the icon through the group, for offset and size alike: the centre
    // is 270 + 100 x 0.5 = 320, the side 50, so x = 320 - 25 = 295.
    ExpectRect(CanvasRect(*icon), {295, 455, 50, 50});
}

TEST(CanvasRect, AnInterfaceObjectIsPlacedByItsRectAndRefusesAPosition) {
    Scene scene;
    GameObject* canvas = MakeCanvas(scene, "canvas", 0);
    GameObject* pill =
        MakeWidget(scene, "pill", canvas, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 350}, {700, 110});
    GameObject* truck = scene.CreateObject("truck");
    EXPECT_TRUE(pill->transform().placedByRect());
    EXPECT_FALSE(truck->transform().placedByRect());

    // A world object goes where its position says.
    truck->transform().SetPosition({2, 3, 0});
    EXPECT_EQ(truck->transform().position(), (Vec3{2, 3, 0}));

    // An interface object: a position would be ignored by the layout, so it is refused by name.
    for (auto place : {+[](Transform& t) { t.SetPosition({0, 470, 0}); },
                       +[](Transform& t) { t.SetLocalPosition({0, 470, 0}); }}) {
        // Unary plus turns both lambdas into one function pointer type; without it the braced list
        // would have no common element type to deduce.
        try {
            place(pill->transform());
            ADD_FAILURE() << "a position was taken by an interface object";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"pill\""), std::string::npos) << e.what();
        }
    }
    // The refused calls left the layout alone: y is still 960 + 350 - 55 = 1255.
    ExpectRect(CanvasRect(*pill), {190, 1255, 700, 110});
    // Its rect places it; its scale still applies about the pivot.
    pill->GetComponent<RectTransform>()->anchoredPosition = {0, 470};
    pill->transform().SetLocalScale({0.5f, 0.5f, 1});
    // The pill's own scale shrinks its size but not its offset: the pivot is at 960 + 470 = 1430,
    // and half of 55 above it is 1402.5.
    ExpectRect(CanvasRect(*pill), {365, 1402.5f, 350, 55});
}

TEST(CanvasGroups, AlphaMultipliesAndAnyGroupCanSayNo) {
    Scene scene;
    GameObject* canvas = MakeCanvas(scene, "canvas", 0);
    GameObject* panel = scene.CreateObject("panel", canvas);
    GameObject* item = scene.CreateObject("item", panel);
    auto& outer = canvas->AddComponent<CanvasGroup>();
    auto& inner = panel->AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    EXPECT_FLOAT_EQ(EffectiveAlpha(*item), 0.25f);
    EXPECT_TRUE(GroupsInteractable(*item));
    outer.interactable = false;
    EXPECT_FALSE(GroupsInteractable(*item));
    // The two flags are independent: a group that stops interaction still catches pointers.
    EXPECT_TRUE(GroupsBlockRaycasts(*item));
    inner.blocksRaycasts = false;
    EXPECT_FALSE(GroupsBlockRaycasts(*item));
    // Groups act downwards only, so the panel's refusal does not reach the canvas above it.
    EXPECT_TRUE(GroupsBlockRaycasts(*canvas));
}

// A low canvas with a full-screen background, a centred button over it and a label that
// ignores pointers; a high canvas, made first, with a popup in the middle.
struct Screen : testing::Test {
    // Members are initialised in declaration order, so the scene must stay first and each parent
    // must stand before the widgets made under it.
    Scene scene;
    GameObject* high = MakeCanvas(scene, "high", 10);
    GameObject* popup = MakeWidget(scene, "popup", high, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {400, 400});
    GameObject* low = MakeCanvas(scene, "low", 0);
    GameObject* background = MakeWidget(scene, "background", low, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    GameObject* button = MakeWidget(scene, "button", low, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {200, 200});
    GameObject* icon = MakeWidget(scene, "icon", button, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {50, 50});
    GameObject* label = MakeWidget(scene, "label", low, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    GameObject* other = MakeWidget(scene, "other", low, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    int clicks = 0, otherClicks = 0;
    Button* btn = nullptr;

    // The icon gets an Image but no Button, so a press on it has to find the button on its parent.
    // The listeners count into the fixture.
    void SetUp() override {
        popup->AddComponent<Image>();
        background->AddComponent<Image>();
        button->AddComponent<Image>();
        icon->AddComponent<Image>();
        label->AddComponent<Text>().text = "hello";
        other->AddComponent<Image>();
        btn = &button->AddComponent<Button>();
        btn->AddListener([this] { ++clicks; });
        other->AddComponent<Button>().AddListener([this] { ++otherClicks; });
    }
    // Skips the input queue and returns whether the interface took the event.
    bool Send(PointerEvent::Type type, int id, Vec2 at) {
        return scene.eventSystem().HandlePointer({type, id, at});
    }
    static constexpr Vec2 kCentre{540, 960};
    static constexpr Vec2 kCorner{20, 20};        // on "other"
    static constexpr Vec2 kEmpty{1000, 100};      // background only
};

TEST_F(Screen, RaycastFindsTheTopMostTarget) {
    EventSystem& es = scene.eventSystem();
    EXPECT_EQ(es.Raycast(kCentre), popup);  // higher sorting order wins over creation order
    popup->SetActive(false);
    EXPECT_EQ(es.Raycast(kCentre), icon);  // later sibling and child over the background
    // x = 600 is inside the button (440 to 640) but outside the icon (515 to 565).
    EXPECT_EQ(es.Raycast({600, 960}), button);
    EXPECT_EQ(es.Raycast(kEmpty), background);  // the label is no raycast target
    popup->SetActive(true);
    // A group on the canvas lets pointers through everything on it, and so does switching off its
    // raycaster below; the popup stays active in both cases.
    high->AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(es.Raycast(kCentre), icon);
    high->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    high->GetComponent<Canvas>()->raycasterEnabled = false;
    EXPECT_EQ(es.Raycast(kCentre), icon);
    background->SetActive(false);
    EXPECT_EQ(es.Raycast(kEmpty), nullptr);
    label->GetComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(es.Raycast(kEmpty), label);
}

TEST_F(Screen, ClickNeedsPressAndReleaseOnTheSameButton) {
    popup->SetActive(false);
    EXPECT_TRUE(Send(PointerEvent::Down, 0, kCentre));  // on the icon: presses its button
    EXPECT_TRUE(btn->pressed);
    // Sliding off only clears the pressed look. Pointer 0 keeps its hold on the button, so sliding
    // back presses it again, and the drag counts as taken even over other widgets.
    EXPECT_TRUE(Send(PointerEvent::Drag, 0, kEmpty));
    EXPECT_FALSE(btn->pressed);
    EXPECT_TRUE(Send(PointerEvent::Drag, 0, {600, 960}));
    EXPECT_TRUE(btn->pressed);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Send(PointerEvent::Up, 0, {600, 960}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(btn->pressed);

    // Released elsewhere, or pressed elsewhere and released here: no click.
    Send(PointerEvent::Down, 0, kCentre);
    Send(PointerEvent::Up, 0, kCorner);
    Send(PointerEvent::Down, 0, kCorner);
    Send(PointerEvent::Up, 0, kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(Screen, SecondFingerDoesNotStealAPress) {
    popup->SetActive(false);
    Send(PointerEvent::Down, 0, kCentre);
    // The second pointer is taken by the interface but gets no press, so its release neither
    // clicks nor lets go of the first one's hold.
    EXPECT_TRUE(Send(PointerEvent::Down, 1, kCentre));
    EXPECT_EQ(scene.eventSystem().PressedBy(1), nullptr);
    Send(PointerEvent::Up, 1, kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(btn->pressed);
    Send(PointerEvent::Up, 0, kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Screen, UnusableButtonsTakeThePointerButNeverClick) {
    popup->SetActive(false);
    btn->interactable = false;
    EXPECT_TRUE(Send(PointerEvent::Down, 0, kCentre));
    EXPECT_FALSE(btn->pressed);
    Send(PointerEvent::Up, 0, kCentre);
    // The button's own flag is restored so that the group alone stands in the way; it must stop a
    // direct Click() as well as a pointer.
    btn->interactable = true;
    low->AddComponent<CanvasGroup>().interactable = false;
    Send(PointerEvent::Down, 0, kCentre);
    Send(PointerEvent::Up, 0, kCentre);
    btn->Click();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Screen, PopupCoversTheButtonAndMissesGoToThePlayArea) {
    // The popup has no Button, yet it takes the pointer and shields the button below.
    Send(PointerEvent::Down, 0, kCentre);
    Send(PointerEvent::Up, 0, kCentre);
    EXPECT_EQ(clicks, 0);
    background->SetActive(false);
    EXPECT_FALSE(Send(PointerEvent::Down, 3, kEmpty));
    // The owner is settled at Down. The active popup lies under this point, but pointer 3 began on
    // nothing, so its whole drag stays with the play area.
    EXPECT_FALSE(Send(PointerEvent::Drag, 3, kCentre));
    EXPECT_FALSE(Send(PointerEvent::Up, 3, kCentre));  // a play-area drag ending on the interface
}

// Records the mark on each event as a component sees it in Update, so the interface must have
// handled the events before components update.
struct Watcher : ComponentOf<Watcher> {
    std::vector<bool> overInterface;
    void Update() override {
        for (const PointerEvent& e : gameObject()->scene()->input().pointerEvents())
            overInterface.push_back(e.overInterface);
    }
};

TEST_F(Screen, SceneStepMarksEventsTakenByTheInterface) {
    popup->SetActive(false);
    background->SetActive(false);
    Watcher& w = scene.CreateObject("play area")->AddComponent<Watcher>();
    scene.input().Push({PointerEvent::Down, 0, kCentre});
    scene.input().Push({PointerEvent::Up, 0, kCentre});
    scene.input().Push({PointerEvent::Down, 1, kEmpty});
    scene.Step();
    EXPECT_EQ(w.overInterface, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Screen, DestroyedButtonIsReleasedSafely) {
    popup->SetActive(false);
    Send(PointerEvent::Down, 0, kCentre);
    scene.Destroy(button);
    scene.Step();
    // The checks after the step ask by pointer id and never touch btn, which pointed into the
    // destroyed object.
    EXPECT_EQ(scene.eventSystem().PressedBy(0), nullptr);
    EXPECT_TRUE(Send(PointerEvent::Up, 0, kCentre));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Screen, WidgetWalkFollowsDrawOrder) {
    icon->SetActive(false);
    low->AddComponent<CanvasGroup>().alpha = 0.5f;
    std::vector<std::string> names;
    std::vector<float> alphas;
    ForEachWidget(scene, [&](const WidgetVisit& v) {
        names.push_back(v.object->name);
        alphas.push_back(v.alpha);
    });
    // Canvases come by sorting order, so "low" leads although "high" was made first. Within one, a
    // parent precedes its children and siblings keep creation order; the inactive icon is left
    // out.
    EXPECT_EQ(names, (std::vector<std::string>{"low", "background", "button", "label", "other",
                                               "high", "popup"}));
    // Entry 1 is the background, dimmed by the group on its canvas; the last is the popup, on a
    // canvas that group does not reach.
    EXPECT_FLOAT_EQ(alphas[1], 0.5f);
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
}

TEST(Toggle, ClickFlipsAndNotifiesChanges) {
    Scene scene;
    GameObject* canvas = MakeCanvas(scene, "canvas", 0);
    GameObject* box = MakeWidget(scene, "box", canvas, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    box->AddComponent<Image>();
    Toggle& t = box->AddComponent<Toggle>();
    std::vector<bool> seen;
    t.AddListener([&](bool on) { seen.push_back(on); });
    scene.eventSystem().HandlePointer({PointerEvent::Down, 0, {5, 5}});
    scene.eventSystem().HandlePointer({PointerEvent::Up, 0, {5, 5}});
    t.SetIsOn(true);  // no change, no call
    t.SetIsOn(false, false);
    t.Click();
    // The toggle starts off: the pointer click reports true, the silent SetIsOn reports nothing,
    // and Click() reports true again. Had the silent call notified, a false would stand between
    // them.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

}  // namespace
