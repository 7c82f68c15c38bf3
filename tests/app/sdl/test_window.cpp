// The window on SDL's dummy video driver: typed text and the editing keys reach the game, and
// text input is on only while the game wants it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "app/sdl/SdlFrontEnd.h"

namespace {

void PushText(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(Window, TypedTextAndEditingKeysReachTheGameWhileAFieldWantsThem) {
    frontend::WindowOptions o;
    o.software = true;
    o.vsync = false;
    frontend::SdlFrontEnd app(o, frontend::SpriteArt(frontend_test::Art()));
    std::string typed;
    std::vector<engine::Key> keys;
    bool focused = false;
    app.text = [&](const std::string& s) { typed += s; };
    app.key = [&](engine::Key k) { keys.push_back(k); };
    app.wantsText = [&] { return focused; };

    ASSERT_TRUE(app.RunOnce());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has focus";
    PushText("ignored");
    ASSERT_TRUE(app.RunOnce());
    EXPECT_EQ(typed, "");

    focused = true;
    while (!SDL_IsTextInputActive() && app.framesDrawn() < 30) ASSERT_TRUE(app.RunOnce());
    ASSERT_TRUE(SDL_IsTextInputActive());
    PushText("Rig");
    PushText("\xC3\xA9");  // é
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_KP_ENTER);
    PushKey(SDLK_ESCAPE);
    ASSERT_TRUE(app.RunOnce());
    EXPECT_EQ(typed, "Rig\xC3\xA9");
    EXPECT_EQ(keys, (std::vector<engine::Key>{engine::Key::Backspace, engine::Key::Return, engine::Key::Return,
                                               engine::Key::Escape}));

    focused = false;
    while (SDL_IsTextInputActive() && app.framesDrawn() < 60) ASSERT_TRUE(app.RunOnce());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

namespace {

void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT, e.button.which = which;
    }
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(Window, TheMouseIsPointerZeroAndEachFingerAPointerOfItsOwn) {
    frontend::WindowOptions o;
    o.software = true;
    o.vsync = false;
    frontend::SdlFrontEnd app(o, frontend::SpriteArt(frontend_test::Art()));
    std::vector<engine::PointerEvent> got;
    app.pointer = [&](const engine::PointerEvent& e) { got.push_back(e); };
    ASSERT_TRUE(app.RunOnce());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(app.window(), &ww, &wh);
    ASSERT_GT(ww, 0);
    const float toCanvas = 1080.0f / static_cast<float>(ww);  // the default window is exactly 9:16

    PushMouse(SDL_MOUSEMOTION, 10, 10);  // no button held: nothing
    PushMouse(SDL_MOUSEBUTTONDOWN, ww / 2, wh / 4);
    PushMouse(SDL_MOUSEMOTION, ww / 2, wh / 2);
    PushMouse(SDL_MOUSEBUTTONUP, ww / 2, wh / 2);
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // the mouse SDL makes from a finger
    PushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 99, 0.75f, 0.5f);
    PushFinger(SDL_FINGERMOTION, 77, 0.25f, 0.75f);
    PushFinger(SDL_FINGERUP, 77, 0.25f, 0.75f);
    PushFinger(SDL_FINGERUP, 99, 0.75f, 0.5f);
    ASSERT_TRUE(app.RunOnce());

    using PE = engine::PointerEvent;
    struct Want {
        PE::Type type;
        int id;
        float x, y;
    };
    const Want want[] = {{PE::Down, 0, 540, 480},  {PE::Drag, 0, 540, 960}, {PE::Up, 0, 540, 960},
                         {PE::Down, 1, 270, 960},  {PE::Down, 2, 810, 960}, {PE::Drag, 1, 270, 1440},
                         {PE::Up, 1, 270, 1440},   {PE::Up, 2, 810, 960}};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].pointerId, want[i].id);
        EXPECT_NEAR(got[i].screen.x, want[i].x, toCanvas);
        EXPECT_NEAR(got[i].screen.y, want[i].y, toCanvas);
    }
}
