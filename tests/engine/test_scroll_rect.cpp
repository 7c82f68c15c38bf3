/*
 * Feeds raw pointer events into the scene's event system and checks where the list's content ends
 * up, which button was clicked and which widget is hit. The fixture builds a canvas, a masked
 * viewport and a content object taller than the window, and the tests then read the position
 * through the scroll rect. No scene step is run: events, position changes and raycasts are checked
 * right after the call that causes them. Content y runs from 0 at the top of the list down to
 * minus the hidden height, so scrolling towards the end makes it more negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"

using namespace engine;

namespace {

// A list of ten 200 px rows in a 1000 px window that starts 300 px down the screen:
// the content can move up by 1000 px at most.
class List : public ::testing::Test {
protected:
    void SetUp() override {
        canvasObj = scene.CreateObject("canvas");
        canvas = &canvasObj->AddComponent<Canvas>();
        GameObject* view = Widget("scroll", canvasObj, {0, 0}, {0, 0}, {0, 0}, {0, 300}, {1080, 1000});
        view->AddComponent<Image>();
        scroll = &view->AddComponent<ScrollRect>();
        // Anchors from 0 to 1 with a zero size delta stretch the viewport over the whole scroll
        // object, so its rectangle is the window itself: 0, 300, 1080, 1000.
        GameObject* viewport = Widget("viewport", view, {0, 0}, {1, 1}, {.5f, .5f}, {}, {});
        viewport->AddComponent<RectMask2D>();
        // Anchored along the top edge with its pivot there, so content y is 0 when the list rests
        // at its start. The 2000 px height less the 1000 px window leaves the 1000 px of travel.
        content = Widget("content", viewport, {0, 0}, {1, 0}, {.5f, 0}, {}, {0, 2000});
        scroll->viewport = viewport;
        scroll->content = content;
        for (int i = 0; i < 10; ++i) {
            GameObject* row = Widget("row " + std::to_string(i), content, {0, 0}, {1, 0}, {.5f, 0},
                                     {0, 200.0f * i}, {0, 200});
            row->AddComponent<Image>();
            // i is captured by value, so each button reports its own row; clicked records the
            // order and any repeats.
            row->AddComponent<Button>().AddListener([this, i] { clicked.push_back(i); });
            rows.push_back(row);
        }
        // A header over the list, outside the window.
        header = Widget("header", canvasObj, {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 300});
    }
    // On an axis where the two anchors differ, the size is added to the stretched span: a row with
    // x anchors 0 and 1 and size {0, 200} is as wide as its parent and 200 px high.
    GameObject* Widget(const std::string& name, GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot,
                       Vec2 pos, Vec2 size) {
        GameObject* obj = scene.CreateObject(name, parent);
        auto& rt = obj->AddComponent<RectTransform>();
        rt.anchorMin = aMin, rt.anchorMax = aMax, rt.pivot = pivot;
        rt.anchoredPosition = pos, rt.sizeDelta = size;
        return obj;
    }
    void Send(PointerEvent::Type type, Vec2 at, int id = 0) { scene.eventSystem().HandlePointer({type, id, at}); }
    // Down, drags in steps of 10 px, up.
    void Swipe(Vec2 from, Vec2 to) {
        Send(PointerEvent::Down, from);
        const float d = (to - from).Length();
        const int steps = static_cast<int>(std::ceil(d / 10));
        // The last drag lands exactly on the end point, since i / steps is then 1. A swipe of 400
        // px makes 40 drags. With equal end points there are no steps, so the division is not
        // reached.
        for (int i = 1; i <= steps; ++i) Send(PointerEvent::Drag, from + (to - from) * (static_cast<float>(i) / steps));
        Send(PointerEvent::Up, to);
    }
    float Y() const { return scroll->contentPosition().y; }

    Scene scene;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    // It has no Image when set up, so it does not catch pointers until a test adds one.
    GameObject* header = nullptr;
    std::vector<GameObject*> rows;
    std::vector<int> clicked;
};

TEST_F(List, DraggingMovesTheContentWithThePointerWithinItsEnds) {
    struct Case {
        const char* what;
        float from, to, expected;  // pointer y from and to, content y after
    };
    // The drag begins once the pointer has travelled past the threshold, and that first stretch
    // does not move the content. With 10 px steps it begins at 20 px, so 400 px of swipe gives
    // -380. The long swipe would give -1180 and is held at -1000.
    const Case cases[] = {
        {"up by 400: past the threshold the content follows", 1000, 600, -380},
        {"down at the top: stays", 600, 1000, 0},
        {"far up: stops with the last row at the bottom", 1200, 0, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one list, so each has to start from the top.
        scroll->SetContentPosition({0, 0});
        Swipe({540, c.from}, {540, c.to});
        EXPECT_FLOAT_EQ(Y(), c.expected);
        EXPECT_FALSE(scroll->dragging());
    }
    EXPECT_TRUE(clicked.empty());
    // Sideways drags do not move a vertical list.
    scroll->SetContentPosition({0, -500});
    // From -500 the content has room both ways, so a sideways drag that leaked into y would show.
    Swipe({200, 800}, {900, 800});
    EXPECT_EQ(scroll->contentPosition(), (Vec2{0, -500}));
}

TEST_F(List, ADragPastTheThresholdLetsTheButtonGoWithoutAClick) {
    // A small wobble is still a tap.
    Send(PointerEvent::Down, {540, 450});
    // 8 px across and 10 px down is about 12.8 px of travel, still below the threshold.
    Send(PointerEvent::Drag, {548, 460});
    EXPECT_TRUE(rows[0]->GetComponent<Button>()->pressed);
    Send(PointerEvent::Up, {548, 460});
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(Y(), 0);

    // Past it the press is gone, even when the pointer comes back to the row and goes up there.
    Send(PointerEvent::Down, {540, 450});
    // 30 px of travel passes the threshold, and the pointer changes from pressing the button to
    // dragging the list; it is not in both states at once.
    Send(PointerEvent::Drag, {540, 420});
    EXPECT_EQ(scene.eventSystem().PressedBy(0), nullptr);
    EXPECT_EQ(scene.eventSystem().DraggedBy(0), scroll);
    EXPECT_FALSE(rows[0]->GetComponent<Button>()->pressed);
    // y 450 is inside row 0 again, which spans 300 to 500, so a click decided just by where the
    // pointer goes up would fire here.
    Send(PointerEvent::Drag, {540, 450});
    Send(PointerEvent::Up, {540, 450});
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    EXPECT_EQ(scene.eventSystem().DraggedBy(0), nullptr);
}

TEST_F(List, ASecondFingerDoesNotTakeOverTheDrag) {
    Send(PointerEvent::Down, {540, 1000}, 0);
    Send(PointerEvent::Drag, {540, 980}, 0);  // the drag starts here
    Send(PointerEvent::Drag, {540, 900}, 0);
    Send(PointerEvent::Down, {540, 800}, 1);
    // 400 px would be far more than enough to start a drag, but the list already follows finger 0.
    Send(PointerEvent::Drag, {540, 400}, 1);
    EXPECT_FLOAT_EQ(Y(), -80);
    EXPECT_EQ(scene.eventSystem().DraggedBy(1), nullptr);
    Send(PointerEvent::Up, {540, 400}, 1);
    Send(PointerEvent::Drag, {540, 800}, 0);
    // Measured from where finger 0 began its drag: 980 - 800 = 180. The other finger's movement
    // and release leave no trace in it.
    EXPECT_FLOAT_EQ(Y(), -180);
    Send(PointerEvent::Up, {540, 800}, 0);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(List, RowsOutsideTheWindowAreClippedAndLetPointersThrough) {
    scroll->SetContentPosition({0, -400});  // rows 0 and 1 are above the window, under the header
    std::vector<std::string> clippedToWindow;
    ForEachWidget(scene, [&](const WidgetVisit& v) {
        if (v.clipped) {
            EXPECT_EQ(v.clip, (Rect{0, 300, 1080, 1000}));
            clippedToWindow.push_back(v.object->name);
        }
    });
    EXPECT_EQ(clippedToWindow.size(), 11u);  // the content and its ten rows, not the viewport
    EXPECT_EQ(clippedToWindow.front(), "content");
    EXPECT_EQ(scroll->ViewportRect(), (Rect{0, 300, 1080, 1000}));

    // Row 1 lies at y 100..300 on the screen now: a tap there is no tap on it.
    EXPECT_EQ(scene.eventSystem().Raycast({540, 200}), nullptr);
    header->AddComponent<Image>();
    // The image makes the header a target. The same point hit nothing before, though row 1 lies
    // there, because the mask cuts the row off for pointers too.
    EXPECT_EQ(scene.eventSystem().Raycast({540, 200}), header);
    // The content starts at 300 - 400 = -100, so row 2 covers 300 to 500 on the screen.
    EXPECT_EQ(scene.eventSystem().Raycast({540, 350}), rows[2]);
}

TEST_F(List, SnappingLinesTheRowUpWithTheTopOfTheWindow) {
    EXPECT_EQ(scroll->SnapPositionFor(*rows[3]), (Vec2{0, -600}));
    scroll->SetContentPosition(scroll->SnapPositionFor(*rows[3]));
    EXPECT_FLOAT_EQ(CanvasRect(*rows[3]).y, 300);
    EXPECT_EQ(scroll->SnapPositionFor(*rows[0]), (Vec2{0, 0}));
    // Row 8 starts at 1600, but the content can go no further than -1000, so the row stays below
    // the top of the window.
    EXPECT_EQ(scroll->SnapPositionFor(*rows[8]), (Vec2{0, -1000}));  // the end holds
    // The same while the whole list is drawn at 80 %.
    scroll->gameObject()->transform().SetLocalScale({0.8f, 0.8f, 1});
    // The snap position is in the content's own units, so row 2 still needs -400, although it
    // covers 320 px on the screen at this scale. The tolerances below allow for rounding from the
    // 0.8 factor.
    scroll->SetContentPosition(scroll->SnapPositionFor(*rows[2]));
    EXPECT_NEAR(Y(), -400, 1e-3f);
    EXPECT_NEAR(CanvasRect(*rows[2]).y, scroll->ViewportRect().y, 1e-3f);
}

TEST_F(List, ShortContentRestsAtTheTopAndScrollByIsClamped) {
    scroll->ScrollBy({0, -250});
    EXPECT_FLOAT_EQ(Y(), -250);
    scroll->ScrollBy({0, -5000});
    EXPECT_FLOAT_EQ(Y(), -1000);
    // The content is now shorter than the window, which leaves no travel, so both a set position
    // and a swipe end at 0. The new height counts from the next call on.
    content->GetComponent<RectTransform>()->sizeDelta.y = 600;
    scroll->SetContentPosition({0, -300});
    EXPECT_FLOAT_EQ(Y(), 0);
    Swipe({540, 1000}, {540, 500});
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(List, ACanvasSwitchedOffIsNeitherDrawnNorHitWhileItsObjectsStayActive) {
    canvas->enabled = false;
    int visited = 0;
    ForEachWidget(scene, [&](const WidgetVisit&) { ++visited; });
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(scene.eventSystem().Raycast({540, 450}), nullptr);
    EXPECT_TRUE(rows[0]->activeInHierarchy());
    canvas->enabled = true;
    EXPECT_EQ(scene.eventSystem().Raycast({540, 450}), rows[0]);
}

TEST_F(List, ACopiedListScrollsItsOwnContent) {
    GameObject* copy = scene.Instantiate(*scroll->gameObject(), canvasObj);
    auto* s = copy->GetComponent<ScrollRect>();
    // The copy's references must point inside the copy. If they still led to the original,
    // scrolling the copy would move the first list, so the test stops here when they are the same.
    ASSERT_NE(s->content, content);
    EXPECT_EQ(s->content->parent(), s->viewport);
    EXPECT_EQ(s->viewport->parent(), copy);
    s->SetContentPosition({0, -700});
    // The original stays at the top while the copy has scrolled.
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_FLOAT_EQ(s->contentPosition().y, -700);
}

}  // namespace
