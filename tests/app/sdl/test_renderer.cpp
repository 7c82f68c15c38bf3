// What the renderer draws from the scene's state, read back from a software surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "FrontendFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"

using frontend_test::Canvas;
using frontend_test::Pixel;

namespace {

engine::SpriteRenderer& Box(engine::Scene& scene, engine::Vec3 at, engine::SpriteColor color, float w = 1, float h = 1,
                            engine::GameObject* parent = nullptr) {
    engine::GameObject* o = scene.CreateObject("Box", parent);
    o->transform().SetPosition(at);
    auto& r = o->AddComponent<engine::SpriteRenderer>();
    r.sprite = "white";
    r.color = color;
    r.width = w, r.height = h;
    return r;
}

bool IsRed(Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool IsBlue(Pixel p) { return p.b > 200 && p.r < 60 && p.g < 60; }

engine::GameObject* CanvasRoot(engine::Scene& scene) {
    engine::GameObject* c = scene.CreateObject("Canvas");
    c->AddComponent<engine::Canvas>();
    return c;
}

engine::GameObject* Panel(engine::Scene& scene, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color color) {
    engine::GameObject* o = scene.CreateObject("Panel", parent);
    auto& rt = o->AddComponent<engine::RectTransform>();
    rt.SetAnchor({0, 0});
    rt.pivot = {0, 0};
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    o->AddComponent<engine::Image>().color = color;
    return o;
}

// Red, green and blue of every pixel of the square of side 2 * half about the middle of the frame.
std::vector<int> MiddleSquare(Canvas& canvas, int half) {
    std::vector<int> px;
    for (int y = 960 - half; y < 960 + half; ++y)
        for (int x = 540 - half; x < 540 + half; ++x) {
            const Pixel p = canvas.At(x, y);
            px.insert(px.end(), {p.r, p.g, p.b});
        }
    return px;
}

}  // namespace

class RendererTest : public ::testing::Test {
protected:
    Canvas canvas;
    engine::Scene scene;
};

TEST_F(RendererTest, AWorldSpriteLandsWhereTheCameraPutsIt) {
    Box(scene, {2, 3, 0}, {1, 0, 0, 1});
    canvas.Draw(scene);
    const engine::Vec2 at = canvas.renderer().camera().WorldToScreen({2, 3, 0});
    EXPECT_FLOAT_EQ(at.x, 540 + 2 * 120);
    EXPECT_TRUE(IsRed(canvas.At(static_cast<int>(at.x), static_cast<int>(at.y))));
    EXPECT_TRUE(IsRed(canvas.At(static_cast<int>(at.x) + 55, static_cast<int>(at.y) - 55)));
    EXPECT_FALSE(IsRed(canvas.At(static_cast<int>(at.x) + 65, static_cast<int>(at.y))));
    EXPECT_EQ(canvas.renderer().stats().sprites, 1);
}

TEST_F(RendererTest, HiddenThingsAreNotDrawn) {
    engine::GameObject* parent = scene.CreateObject("Parent");
    Box(scene, {0, 0, 0}, {1, 0, 0, 1}, 1, 1, parent);
    Box(scene, {3, 0, 0}, {1, 0, 0, 1}).enabled = false;
    Box(scene, {-3, 0, 0}, {1, 0, 0, 0});
    parent->SetActive(false);
    canvas.Draw(scene);
    EXPECT_EQ(canvas.renderer().stats().sprites, 0);
    EXPECT_FALSE(IsRed(canvas.At(540, 960)));
    parent->SetActive(true);
    canvas.Draw(scene);
    EXPECT_TRUE(IsRed(canvas.At(540, 960)));
}

TEST_F(RendererTest, SortingOrderWinsOverCreationOrderAndAlphaBlends) {
    Box(scene, {0, 0, 0}, {0, 0, 1, 1}).sortingOrder = 5;
    Box(scene, {0, 0, 0}, {1, 0, 0, 1}).sortingOrder = 1;
    Box(scene, {2, 0, 0}, {1, 0, 0, 1});
    Box(scene, {2, 0, 0}, {0, 0, 1, 0.5f}).sortingOrder = 1;
    canvas.Draw(scene);
    EXPECT_TRUE(IsBlue(canvas.At(540, 960)));
    const Pixel half = canvas.At(540 + 240, 960);
    EXPECT_NEAR(half.r, 128, 8);
    EXPECT_NEAR(half.b, 128, 8);
}

TEST_F(RendererTest, RotationAndScaleTurnTheQuad) {
    engine::SpriteRenderer& bar = Box(scene, {0, 0, 0}, {1, 0, 0, 1}, 2, 0.2f);
    canvas.Draw(scene);
    EXPECT_TRUE(IsRed(canvas.At(540 + 100, 960)));
    EXPECT_FALSE(IsRed(canvas.At(540, 960 - 100)));
    bar.gameObject()->transform().SetLocalRotationZ(90);
    canvas.Draw(scene);
    EXPECT_FALSE(IsRed(canvas.At(540 + 100, 960)));
    EXPECT_TRUE(IsRed(canvas.At(540, 960 - 100)));
    bar.gameObject()->transform().SetLocalScale({0.5f, 1, 1});
    canvas.Draw(scene);
    EXPECT_TRUE(IsRed(canvas.At(540, 960 - 50)));
    EXPECT_FALSE(IsRed(canvas.At(540, 960 - 100)));
}

TEST_F(RendererTest, TheInterfaceDrawsOverTheWorldAndGroupsFadeIt) {
    Box(scene, {0, 0, 0}, {1, 0, 0, 1}, 4, 4).sortingOrder = 100;
    engine::GameObject* root = CanvasRoot(scene);
    engine::GameObject* panel = Panel(scene, root, {440, 860}, {200, 200}, {0, 0, 1, 1});
    canvas.Draw(scene);
    EXPECT_TRUE(IsBlue(canvas.At(540, 960)));
    EXPECT_TRUE(IsRed(canvas.At(540 + 150, 960)));
    panel->AddComponent<engine::CanvasGroup>().alpha = 0;
    canvas.Draw(scene);
    EXPECT_TRUE(IsRed(canvas.At(540, 960)));
}

TEST_F(RendererTest, FillAmountCoversThatShareFromTheLeft) {
    engine::GameObject* root = CanvasRoot(scene);
    Panel(scene, root, {0, 0}, {1000, 100}, {1, 0, 0, 1})->GetComponent<engine::Image>()->fillAmount = 0.25f;
    canvas.Draw(scene);
    EXPECT_TRUE(IsRed(canvas.At(240, 50)));
    EXPECT_FALSE(IsRed(canvas.At(260, 50)));
}

TEST_F(RendererTest, AnUnknownSpriteIsRefusedNeverDrawnAsABox) {
    // The start refuses a scene asking for a sprite the art lacks; one that slips past is a fault.
    engine::SpriteRenderer& r = Box(scene, {0, 0, 0}, {1, 1, 1, 1}, 2, 2);
    r.sprite = "no_such_picture";
    try {
        canvas.Draw(scene);
        FAIL() << "drawn anyway";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"no_such_picture\""), std::string::npos) << e.what();
    }
    r.sprite = "present_gift";
    EXPECT_NO_THROW(canvas.Draw(scene));
}

TEST_F(RendererTest, TextLinesAreMadeOnlyWhenTheTextOrItsSizeChanges) {
    engine::GameObject* root = CanvasRoot(scene);
    engine::GameObject* label = Panel(scene, root, {100, 100}, {800, 200}, {0, 0, 0, 0});
    auto& text = label->AddComponent<engine::Text>();
    text.text = "12.345K";
    text.fontSize = 80;
    auto& world = scene.CreateObject("LevelText")->AddComponent<engine::Text>();
    world.text = "7";
    canvas.Draw(scene);
    const long made = canvas.renderer().text().stats().renders;
    EXPECT_EQ(made, 2);
    EXPECT_EQ(canvas.renderer().stats().texts, 2);
    canvas.Draw(scene);
    text.color = {1, 0.8f, 0.2f, 1};
    canvas.Draw(scene);
    EXPECT_EQ(canvas.renderer().text().stats().renders, made) << "same lines, only tinted";
    text.text = "12.346K";
    canvas.Draw(scene);
    text.fontSize = 60;
    canvas.Draw(scene);
    EXPECT_EQ(canvas.renderer().text().stats().renders, made + 2);
}

TEST_F(RendererTest, AScrollViewShowsItsRowsOnlyInsideItsViewport) {
    engine::GameObject* root = CanvasRoot(scene);
    engine::GameObject* viewport = Panel(scene, root, {100, 100}, {400, 400}, {0, 0, 0, 0});
    viewport->AddComponent<engine::RectMask2D>();
    // A row half out of the bottom, one wholly below, and a turned one across the right edge.
    Panel(scene, viewport, {0, 300}, {400, 400}, {1, 0, 0, 1});
    Panel(scene, viewport, {0, 500}, {400, 200}, {1, 0, 0, 1});
    engine::GameObject* turned = Panel(scene, viewport, {300, 50}, {200, 100}, {0, 0, 1, 1});
    turned->transform().SetLocalRotationZ(20);
    engine::GameObject* label = Panel(scene, viewport, {0, 330}, {400, 140}, {0, 0, 0, 0});
    auto& text = label->AddComponent<engine::Text>();
    text.text = "888888";
    text.fontSize = 120;
    text.color = {0, 0, 1, 1};
    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from the smooth copies
        canvas.Draw(scene);
        EXPECT_TRUE(IsRed(canvas.At(300, 450)));
        for (int y : {505, 560, 700, 800}) EXPECT_FALSE(IsRed(canvas.At(300, y))) << y;
        EXPECT_TRUE(IsBlue(canvas.At(480, 200)));
        for (int x : {505, 540, 580}) EXPECT_FALSE(IsBlue(canvas.At(x, 200))) << x;
        // Rows of text cut at the edge too: nothing of the line below the viewport.
        for (int x = 100; x < 500; x += 3)
            for (int y = 502; y < 520; y += 2) ASSERT_FALSE(IsBlue(canvas.At(x, y))) << x << "," << y;
    }
}

// The first frame of a picture scales it roughly, later ones copy a smooth copy made at its size
// and turn: both put it in the same place, upright, turned, mirrored or at any angle.
struct TurnCase {
    float degrees;
    float mirror;
};
class PictureTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PictureTurns, TheSmoothCopyLandsWhereTheFirstFrameDid) {
    Canvas canvas;
    engine::Scene scene;
    engine::SpriteRenderer& truck = Box(scene, {0, 0, 0}, {1, 1, 1, 1}, 1.6f, 1.6f);
    truck.sprite = "truck_12";
    truck.gameObject()->transform().SetLocalRotationZ(GetParam().degrees);
    truck.gameObject()->transform().SetLocalScale({GetParam().mirror, 1, 1});
    auto footprint = [&] {
        long n = 0;
        double sx = 0, sy = 0;
        const Pixel bg = canvas.At(10, 10);
        for (int y = 700; y < 1220; y += 2)
            for (int x = 280; x < 800; x += 2) {
                const Pixel p = canvas.At(x, y);
                if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60) ++n, sx += x, sy += y;
            }
        return std::tuple<long, double, double>{n, n ? sx / n : 0, n ? sy / n : 0};
    };
    // The renderer's very first frame makes every copy at once: the truck comes in on the second.
    truck.enabled = false;
    canvas.Draw(scene);
    truck.enabled = true;
    canvas.Draw(scene);
    const auto [n1, x1, y1] = footprint();
    canvas.Draw(scene);
    const auto [n2, x2, y2] = footprint();
    ASSERT_GT(n1, 500);
    EXPECT_NEAR(static_cast<double>(n2), static_cast<double>(n1), n1 * 0.06);
    EXPECT_NEAR(x2, x1, 2.0);
    EXPECT_NEAR(y2, y1, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Turns, PictureTurns,
                         ::testing::Values(TurnCase{0, 1}, TurnCase{90, 1}, TurnCase{180, 1}, TurnCase{-90, 1},
                                           TurnCase{0, -1}, TurnCase{90, -1}, TurnCase{35, 1}, TurnCase{-135, 1}, TurnCase{47, 1}, TurnCase{90.4f, 1}));

// A picture with no see-through pixel over the whole screen (the loading screen) hides the world
// and the canvases under it: none of them is drawn, and their texts are not even made.
TEST_F(RendererTest, AnOpaquePictureOverTheWholeScreenHidesWhatIsUnderIt) {
    Box(scene, {2, 3, 0}, {1, 0, 0, 1});
    engine::GameObject* hud = CanvasRoot(scene);
    Panel(scene, hud, {100, 100}, {300, 100}, {1, 0, 0, 1})->AddComponent<engine::Text>().text = "1.5K";
    engine::GameObject* top = CanvasRoot(scene);
    top->GetComponent<engine::Canvas>()->sortingOrder = 40;
    engine::GameObject* cover = Panel(scene, top, {0, 0}, {engine::kCanvasWidth, engine::kCanvasHeight}, {0, 0, 1, 1});
    engine::Image& picture = *cover->GetComponent<engine::Image>();
    Panel(scene, top, {500, 800}, {80, 80}, {1, 0, 0, 1});  // on the cover: drawn
    struct Case {
        const char* what;
        std::string sprite;
        float alpha;
        bool hides;
    };
    const Case cases[] = {
        {"an opaque rect", "", 1, true},
        {"a see-through one", "", 0.99f, false},
        {"a picture with clear corners", "hud_pill", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture.sprite = c.sprite;
        picture.color.a = c.alpha;
        canvas.Draw(scene);
        const frontend::Renderer::FrameStats& s = canvas.renderer().stats();
        EXPECT_EQ(s.sprites, c.hides ? 0 : 1);
        EXPECT_EQ(s.texts, c.hides ? 0 : 1);
        EXPECT_TRUE(IsRed(canvas.At(540, 840)));
        if (c.hides) {
            EXPECT_TRUE(IsBlue(canvas.At(200, 150)));
        }
    }
}

TEST_F(RendererTest, ADimDarkensEverythingUnderItButNotTheBars) {
    // A letterboxed window: bars left and right of the canvas.
    const frontend::Letterbox box{0.8f, 108, 192};
    canvas.renderer().SetLetterbox(box);
    Box(scene, {-2, 0, 0}, {0, 0, 1, 1}).sortingOrder = -1;  // part of the ground picture
    Box(scene, {2, 0, 0}, {1, 0, 0, 1});
    engine::GameObject* root = CanvasRoot(scene);
    Panel(scene, root, {100, 100}, {200, 200}, {0, 1, 0, 1});
    Panel(scene, root, {0, 0}, {engine::kCanvasWidth, engine::kCanvasHeight}, {0, 0, 0, 0.5f});
    Panel(scene, root, {700, 100}, {200, 200}, {1, 1, 1, 1});
    auto out = [&](engine::Vec2 c) {
        const engine::Vec2 p = frontend::CanvasToWindow(box, c);
        return canvas.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const engine::Vec2 blue = canvas.renderer().camera().WorldToScreen({-2, 0, 0});
    const engine::Vec2 red = canvas.renderer().camera().WorldToScreen({2, 0, 0});
    for (int frame = 0; frame < 3; ++frame) {
        canvas.Draw(scene);
        SCOPED_TRACE(frame);
        const Pixel b = out(blue), r = out(red), g = out({200, 200}), w = out({800, 200}), bar = canvas.At(20, 900);
        EXPECT_NEAR(b.b, 128, 3);
        EXPECT_NEAR(r.r, 128, 3);
        EXPECT_NEAR(g.g, 128, 3);
        EXPECT_LT(b.r + b.g + r.g + r.b + g.r + g.b, 6);
        EXPECT_EQ(w.r + w.g + w.b, 3 * 255) << "drawn after the dim";
        EXPECT_EQ(bar.r, 16);
        EXPECT_EQ(bar.g, 22);
        EXPECT_EQ(bar.b, 32);
    }
}

TEST_F(RendererTest, StillCellsJoinTheGroundAndWhatMovesAmongThemKeepsItsPlace) {
    // Three cell layers: a still blue one, a red one sliding under a still green one.
    engine::SpriteRenderer& blue = Box(scene, {-3, 0, 0}, {0, 0, 1, 1});
    engine::SpriteRenderer& red = Box(scene, {-1, 0, 0}, {1, 0, 0, 1});
    red.sortingOrder = 1;
    Box(scene, {0, 0, 0}, {0, 1, 0, 1}, 0.5f, 0.5f).sortingOrder = 2;
    const engine::Camera& cam = canvas.renderer().camera();
    auto at = [&](engine::Vec2 p) { return canvas.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    auto isGreen = [](Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    for (int frame = 0; frame < 16; ++frame) {
        SCOPED_TRACE(frame);
        const float x = -1 + frame * 0.05f;
        red.gameObject()->transform().SetPosition({x, 0, 0});
        canvas.Draw(scene);
        EXPECT_TRUE(IsBlue(at(cam.WorldToScreen({-3, 0, 0}))));
        EXPECT_TRUE(IsRed(at(cam.WorldToScreen({x - 0.4f, 0, 0}))));
        EXPECT_FALSE(IsRed(at(cam.WorldToScreen({x - 0.6f, 0, 0}))));
        EXPECT_TRUE(isGreen(at(cam.WorldToScreen({0, 0, 0})))) << "drawn over the red one";
        // After a few frames the blue one is in the ground picture; the others are drawn.
        if (frame >= 12) {
            EXPECT_EQ(canvas.renderer().stats().sprites, 2);
        }
    }
    // Once everything holds still, everything comes with the ground.
    for (int frame = 0; frame < 12; ++frame) canvas.Draw(scene);
    EXPECT_EQ(canvas.renderer().stats().sprites, 0);
    EXPECT_TRUE(isGreen(at(cam.WorldToScreen({0, 0, 0}))));
    EXPECT_TRUE(IsRed(at(cam.WorldToScreen({-0.25f - 0.4f, 0, 0}))));
    // A still layer that changes shows at once, and every frame after, until it is in the ground again.
    blue.color = {1, 0, 0, 1};
    for (int frame = 0; frame < 12; ++frame) {
        canvas.Draw(scene);
        EXPECT_TRUE(IsRed(at(cam.WorldToScreen({-3, 0, 0})))) << frame;
    }
    EXPECT_EQ(canvas.renderer().stats().sprites, 0);
}

TEST_F(RendererTest, AFrameWhereNoTextChangedRastersNoText) {
    engine::GameObject* root = CanvasRoot(scene);
    auto& gold = Panel(scene, root, {100, 100}, {800, 200}, {0, 0, 0, 0})->AddComponent<engine::Text>();
    gold.text = "12.345K";
    gold.fontSize = 80;
    auto& note = Panel(scene, root, {100, 400}, {300, 500}, {0.2f, 0.2f, 0.2f, 1})->AddComponent<engine::Text>();
    note.text = "A line too long for its box, wrapped";
    note.fontSize = 60;
    scene.CreateObject("LevelText")->AddComponent<engine::Text>().text = "7";
    engine::SpriteRenderer& truck = Box(scene, {0, -3, 0}, {1, 1, 1, 1}, 1.6f, 0.8f);
    truck.sprite = "truck_12";
    canvas.Draw(scene);
    EXPECT_GT(canvas.renderer().stats().fontRenders, 0);
    // Only the truck moves and turns: every line comes from the cache.
    for (int frame = 0; frame < 6; ++frame) {
        truck.gameObject()->transform().SetPosition({-2 + frame * 0.4f, -3, 0});
        truck.gameObject()->transform().SetLocalRotationZ(frame * 17.0f);
        canvas.Draw(scene);
        EXPECT_EQ(canvas.renderer().stats().fontRenders, 0) << frame;
        EXPECT_EQ(canvas.renderer().stats().texts, 3);
    }
    gold.text = "12.346K";
    canvas.Draw(scene);
    EXPECT_EQ(canvas.renderer().stats().fontRenders, 1);
}

// A truck's shadow at an angle is its body's turned picture, darkened: made from the body's turn
// or turned on its own, it comes out the same, pixel for pixel.
TEST(RendererShadows, AShadowMadeFromItsBodysTurnIsTheShadowTurnedOnItsOwn) {
    auto shadowOf = [](bool bodyFirst) {
        Canvas canvas;
        engine::Scene scene;
        if (bodyFirst) {
            engine::SpriteRenderer& body = Box(scene, {-2.5f, 3, 0}, {1, 1, 1, 1}, 1.6f, 1.6f);
            body.sprite = "truck_12";
            body.gameObject()->transform().SetLocalRotationZ(35);
        }
        engine::SpriteRenderer& shadow = Box(scene, {1, -2, 0}, {0, 0, 0, 0.3f}, 1.6f, 1.6f);
        shadow.sprite = "truck_12";
        shadow.sortingOrder = 1;
        shadow.gameObject()->transform().SetLocalRotationZ(35);
        canvas.Draw(scene);
        canvas.Draw(scene);
        const engine::Vec2 c = canvas.renderer().camera().WorldToScreen({1, -2, 0});
        std::vector<int> px;
        for (int y = static_cast<int>(c.y) - 160; y < static_cast<int>(c.y) + 160; ++y)
            for (int x = static_cast<int>(c.x) - 160; x < static_cast<int>(c.x) + 160; ++x) {
                const Pixel p = canvas.At(x, y);
                px.insert(px.end(), {p.r, p.g, p.b});
            }
        return px;
    };
    const std::vector<int> alone = shadowOf(false), afterBody = shadowOf(true);
    ASSERT_EQ(alone.size(), afterBody.size());
    EXPECT_TRUE(alone == afterBody);
    // The shadow is there at all: some pixels are darker than the ground around them.
    EXPECT_NE(std::count(alone.begin(), alone.end(), alone.front()), static_cast<long>(alone.size()));
}

// An opaque dialog over the game: what its middle hides (its share of the ground picture, the
// world under it) is not drawn, and the frame is the one drawn whole, pixel for pixel.
TEST(RendererOcclusion, AnOpaqueDialogHidesWhatIsUnderItWithoutChangingAPixel) {
    const SDL_Color tint{0x26, 0x36, 0x4A, 255};
    auto draw = [&](bool asWidget) {
        Canvas canvas;
        engine::Scene scene;
        // In the ground picture, across the dialog's edge; over it, one sprite under the dialog's
        // middle and one across its edge.
        Box(scene, {-4, 2, 0}, {0, 0, 1, 1}, 3, 2).sortingOrder = -1;
        Box(scene, {0, 0, 0}, {1, 0, 0, 1});
        Box(scene, {3.5f, -3, 0}, {0, 1, 0, 1}, 1.5f, 1.5f);
        engine::GameObject* root = CanvasRoot(scene);
        const engine::Color color{tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1};
        engine::GameObject* dialog = Panel(scene, root, {60, 210}, {960, 1500}, color);
        dialog->GetComponent<engine::Image>()->sprite = "dialog";
        const engine::Rect rect = engine::CanvasRect(*dialog);
        // Drawn whole: the dialog as an overlay over the finished frame, hiding nothing.
        if (!asWidget) dialog->SetActive(false);
        SDL_Renderer* sdl = canvas.renderer().sdl();
        for (int frame = 0; frame < 3; ++frame) {
            // A pixel a frame leaves out shows this.
            SDL_SetRenderDrawColor(sdl, 255, 0, 255, 255);
            SDL_RenderClear(sdl);
            canvas.Draw(scene);
            if (!asWidget) {
                canvas.renderer().DrawSprite("dialog", rect, tint);
                canvas.renderer().Flush();
                SDL_RenderFlush(sdl);
            }
        }
        std::vector<int> px;
        px.reserve(1080 * 1920 * 3);
        for (int y = 0; y < 1920; ++y)
            for (int x = 0; x < 1080; ++x) {
                const Pixel p = canvas.At(x, y);
                px.insert(px.end(), {p.r, p.g, p.b});
            }
        return px;
    };
    const std::vector<int> hiding = draw(true), whole = draw(false);
    ASSERT_EQ(hiding.size(), whole.size());
    size_t differ = 0;
    for (size_t i = 0; i < hiding.size(); ++i) differ += hiding[i] != whole[i];
    EXPECT_EQ(differ, 0u);
}

// A big picture turning every frame (the spin wheel) is turned afresh for each frame: it comes
// out as a single still frame (a screenshot) shows it, pixel for pixel.
TEST(RendererTurns, ABigPictureTurningEveryFrameLooksAsInAStillFrame) {
    auto wheelAt = [](float degrees, bool still) {
        Canvas canvas;
        engine::Scene scene;
        engine::SpriteRenderer& wheel = Box(scene, {0, 0, 0}, {1, 0.8f, 0.6f, 1}, 3, 3);
        wheel.sprite = "spin_wheel_8";
        wheel.sortingOrder = 10;
        engine::Transform& t = wheel.gameObject()->transform();
        if (still) {
            canvas.renderer().SetStillFrames(true);
        } else {
            // The renderer's very first frame makes every copy at once: the wheel comes in on the
            // second, and turns as it does in the middle of a spin.
            wheel.enabled = false;
            canvas.Draw(scene);
            wheel.enabled = true;
            for (int frame = 4; frame > 0; --frame) {
                t.SetLocalRotationZ(degrees - frame * 11.7f);
                canvas.Draw(scene);
            }
        }
        t.SetLocalRotationZ(degrees);
        canvas.Draw(scene);
        return MiddleSquare(canvas, 300);
    };
    for (float degrees : {23.4f, 61.0f, 200.0f}) {
        SCOPED_TRACE(degrees);
        const std::vector<int> turning = wheelAt(degrees, false), still = wheelAt(degrees, true);
        EXPECT_TRUE(turning == still);
        EXPECT_NE(std::count(still.begin(), still.end(), still.front()), static_cast<long>(still.size()));
    }
}

// The wheel's prizes and labels turn with it, on the interface, at a new angle every frame: each
// frame shows them as a single still frame does, pixel for pixel, and while they turn they make no
// copies at every angle they pass.
TEST(RendererTurns, PicturesTurningOnTheInterfaceLookAsInAStillFrameAndMakeNoCopies) {
    struct Wheel {
        Canvas canvas;
        engine::Scene scene;
        engine::GameObject* wheel = nullptr;
        Wheel() {
            engine::GameObject* root = CanvasRoot(scene);
            wheel = Panel(scene, root, {540, 960}, {500, 500}, {1, 1, 1, 1});
            wheel->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
            wheel->GetComponent<engine::Image>()->sprite = "spin_wheel_8";
            for (int i = 0; i < 2; ++i) {
                Panel(scene, wheel, {90.0f + 200 * i, 290}, {90, 90}, {1, 1, 1, 1})->GetComponent<engine::Image>()->sprite =
                    "icon_gem";
                engine::GameObject* label = scene.CreateObject("Label", wheel);
                auto& rt = label->AddComponent<engine::RectTransform>();
                rt.SetAnchor({0, 0});
                rt.pivot = {0, 0};
                rt.anchoredPosition = {70.0f + 200 * i, 180};
                rt.sizeDelta = {140, 70};
                auto& text = label->AddComponent<engine::Text>();
                text.text = "20";
                text.fontSize = 42;
                text.color = {0.06f, 0.09f, 0.12f, 1};
            }
        }
        void Turn(float degrees) {
            wheel->transform().SetLocalRotationZ(degrees);
            canvas.Draw(scene);
        }
        std::vector<int> Pixels() { return MiddleSquare(canvas, 320); }
    };
    // Angles whose last frames pass no quarter turn (whose copies are kept, as still pictures' are).
    for (float degrees : {133.0f, 200.0f, 311.0f}) {
        SCOPED_TRACE(degrees);
        Wheel turning;
        // The renderer's very first frame makes every copy at once: the wheel comes in on the
        // second, and turns as it does in the middle of a spin.
        turning.wheel->SetActive(false);
        turning.canvas.Draw(turning.scene);
        turning.wheel->SetActive(true);
        for (int frame = 12; frame > 6; --frame) turning.Turn(degrees - frame * 11.7f);
        const size_t bytes = turning.canvas.renderer().softwareCacheBytes();
        for (int frame = 6; frame > 0; --frame) turning.Turn(degrees - frame * 11.7f);
        EXPECT_EQ(turning.canvas.renderer().softwareCacheBytes(), bytes);
        turning.Turn(degrees);
        Wheel still;
        still.canvas.renderer().SetStillFrames(true);
        still.Turn(degrees);
        const std::vector<int> moving = turning.Pixels(), shot = still.Pixels();
        EXPECT_TRUE(moving == shot);
        EXPECT_NE(std::count(shot.begin(), shot.end(), shot.front()), static_cast<long>(shot.size()));
    }
}
