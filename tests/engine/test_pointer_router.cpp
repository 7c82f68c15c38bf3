/*
 * Feeds scripted pointer events through a real scene and compares what the play area's handler was
 * told with expected lines of text. Screen builds the scene, Play pushes events and steps, and the
 * router inside the scene reports to Log, which turns callbacks into strings. The rule being
 * checked is that one pointer at a time owns the field, from its down to its up or cancel, while a
 * press that begins on the button belongs to the interface.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PointerRouter.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

using namespace engine;

namespace {

// Coordinates are cut to whole numbers, so a down of pointer 0 at (500, 1000) becomes "down 0
// 500,1000", the form the expected lists use.
struct Log : PlayAreaHandler {
    std::vector<std::string> lines;
    void Add(const char* what, int id, Vec2 p) {
        lines.push_back(std::string(what) + " " + std::to_string(id) + " " +
                        std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
    }
    void OnPointerDown(int id, Vec2 p) override { Add("down", id, p); }
    void OnPointerDrag(int id, Vec2 p) override { Add("drag", id, p); }
    void OnPointerUp(int id, Vec2 p) override { Add("up", id, p); }
    void OnPointerCancel(int id, Vec2 p) override { Add("cancel", id, p); }
};

// A scene with a 200 x 200 button in the top-left corner of the canvas and the play area
// everywhere else; the router runs as a component, inside the scene's step.
struct Screen {
    Scene scene;
    Log log;
    // Points into a component owned by the scene, so it is usable only while this Screen lives.
    PointerRouter* router;
    int clicks = 0;

    Screen() {
        GameObject* canvas = scene.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = scene.CreateObject("button", canvas);
        auto& rt = button->AddComponent<RectTransform>();
        // With anchor and pivot both at the corner, the button covers 0 to 200 on each axis: (100,
        // 100) hits it and (500, 1000) misses.
        rt.SetAnchor({0, 0});
        rt.pivot = {0, 0};
        rt.sizeDelta = {200, 200};
        button->AddComponent<Image>();
        // The listener holds this Screen's address, as the router holds the log's, so a Screen
        // must not be copied or moved after construction.
        button->AddComponent<Button>().AddListener([this] { ++clicks; });
        router = &scene.CreateObject("play area")->AddComponent<PlayAreaInput>().router;
        router->handler = &log;
    }
    // One event a step.
    void Play(const std::vector<PointerEvent>& events) {
        for (const PointerEvent& e : events) {
            // Input lasts for one step only, so each event has to be pushed before the step that
            // is to see it.
            scene.input().Push(e);
            scene.Step();
        }
    }
};

constexpr Vec2 kButton{100, 100};
constexpr Vec2 kField{500, 1000};
constexpr Vec2 kField2{600, 1100};
PointerEvent Down(int id, Vec2 p) { return {PointerEvent::Down, id, p}; }
PointerEvent Drag(int id, Vec2 p) { return {PointerEvent::Drag, id, p}; }
PointerEvent Up(int id, Vec2 p) { return {PointerEvent::Up, id, p}; }

struct Case {
    const char* what;
    std::vector<PointerEvent> events;
    std::vector<std::string> expected;
};

TEST(PointerRouter, FollowsOnePlayAreaPressAtATime) {
    const Case cases[] = {
        {"a press on the field",
         {Down(0, kField), Drag(0, kField2), Up(0, kField2)},
         {"down 0 500,1000", "drag 0 600,1100", "up 0 600,1100"}},
        {"a drag over the interface stays with the field",
         {Down(0, kField), Drag(0, kButton), Up(0, kButton)},
         {"down 0 500,1000", "drag 0 100,100", "up 0 100,100"}},
        {"a second finger is ignored from down to up, even after the first lifts",
         {Down(0, kField), Down(1, kField2), Drag(1, kField), Drag(0, kField2), Up(0, kField2),
          Drag(1, kField2), Up(1, kField2)},
         {"down 0 500,1000", "drag 0 600,1100", "up 0 600,1100"}},
        {"once free, any finger may press",
         {Down(3, kField), Up(3, kField), Down(7, kField2), Up(7, kField2)},
         {"down 3 500,1000", "up 3 500,1000", "down 7 600,1100", "up 7 600,1100"}},
        {"a press on the interface never reaches the field",
         {Down(0, kButton), Drag(0, kField), Drag(0, kField2), Up(0, kField2)},
         {}},
        {"a press on the interface does not block the field",
         {Down(0, kButton), Down(1, kField), Drag(0, kField2), Up(1, kField), Up(0, kButton)},
         {"down 1 500,1000", "up 1 500,1000"}},
        {"a lost up cancels the press before the next down",
         {Down(0, kField), Drag(0, kField2), Down(0, kField)},
         {"down 0 500,1000", "drag 0 600,1100", "cancel 0 600,1100", "down 0 500,1000"}},
        {"a lost up then a down on the interface just cancels",
         {Down(0, kField), Down(0, kButton), Up(0, kButton)},
         {"down 0 500,1000", "cancel 0 500,1000"}},
        {"drags and ups with no press are ignored",
         {Drag(2, kField), Up(2, kField)},
         {}},
    };
    // A fresh Screen for each case keeps a press left held by one from blocking the next.
    for (const Case& c : cases) {
        Screen s;
        s.Play(c.events);
        EXPECT_EQ(s.log.lines, c.expected) << c.what;
        // Only sequences ending in an up must leave the router free; the lost-up case that ends
        // with a down on the field rightly still holds its press.
        EXPECT_FALSE(s.router->held() && c.events.back().type == PointerEvent::Up) << c.what;
    }
}

TEST(PointerRouter, InterfaceStillGetsItsClick) {
    Screen s;
    // The last up lands on the button, but its press began on the field, so the click count stays
    // at the 1 earned by the first pair.
    s.Play({Down(0, kButton), Up(0, kButton), Down(0, kField), Up(0, kButton)});
    EXPECT_EQ(s.clicks, 1) << "the field's up over the button is no click";
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"down 0 500,1000", "up 0 100,100"}));
}

TEST(PointerRouter, SeveralEventsInOneStepGoInOrder) {
    Screen s;
    // Everything is queued before the single step, so pointer 1's down has to be ignored while
    // pointer 0's events on either side of it get through.
    for (const PointerEvent& e : {Down(0, kField), Down(1, kField2), Drag(0, kField2), Up(0, kField2)})
        s.scene.input().Push(e);
    s.scene.Step();
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"down 0 500,1000", "drag 0 600,1100",
                                                     "up 0 600,1100"}));
    EXPECT_FALSE(s.router->held());
}

TEST(PointerRouter, CancelEndsThePressAndSilencesThatPointer) {
    Screen s;
    s.Play({Down(0, kField)});
    EXPECT_EQ(s.router->activePointer(), 0);
    // Cancelling between steps reports the last known position, here the down at (500, 1000).
    s.router->Cancel();
    s.router->Cancel();  // nothing held any more
    EXPECT_EQ(s.router->activePointer(), -1);
    // Pointer 0 is still physically down, yet its drag and up yield no lines, and pointer 1 can
    // press at once.
    s.Play({Drag(0, kField2), Up(0, kField2), Down(1, kField)});
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"down 0 500,1000", "cancel 0 500,1000",
                                                     "down 1 500,1000"}));
}

TEST(PointerRouter, PositionsAreInCanvasPixels) {
    Screen s;
    // Screen positions are doubled on both axes to reach the canvas, so the up at (250, 500)
    // arrives as (500, 1000).
    s.scene.eventSystem().screenSize = {540, 960};  // a half-size screen
    // (150, 150) would be on the button as canvas pixels; it is (300, 300) on the canvas.
    s.Play({Down(0, {150, 150}), Up(0, {250, 500})});
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"down 0 300,300", "up 0 500,1000"}));
}

}  // namespace
