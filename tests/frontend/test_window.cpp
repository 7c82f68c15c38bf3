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

// Copies at most one byte less than the event's buffer holds. The event starts out zeroed, so the
// text stays terminated even when a longer string is cut.
void PushText(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// Sets only the keycode, leaving the scancode and modifiers at zero, so the window has to
// recognise the editing keys by `sym`.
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
    // Text that arrives while no field wants it has to be dropped, not kept until focus comes.
    PushText("ignored");
    ASSERT_TRUE(app.RunOnce());
    EXPECT_EQ(typed, "");

    // Focus is polled through `wantsText`, so text input may follow some frames later. The frame
    // limit turns a window that does not react into a failure instead of an endless loop.
    focused = true;
    while (!SDL_IsTextInputActive() && app.framesDrawn() < 30) ASSERT_TRUE(app.RunOnce());
    ASSERT_TRUE(SDL_IsTextInputActive());
    PushText("Rig");
    PushText("\xC3\xA9");  // é
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_RETURN);
    // The keypad's Enter counts as Return, which is why Return is expected twice among the four
    // keys.
    PushKey(SDLK_KP_ENTER);
    PushKey(SDLK_ESCAPE);
    ASSERT_TRUE(app.RunOnce());
    EXPECT_EQ(typed, "Rig\xC3\xA9");
    EXPECT_EQ(keys, (std::vector<engine::Key>{engine::Key::Backspace, engine::Key::Return, engine::Key::Return,
                                               engine::Key::Escape}));

    // The limit of 60 is on the same running frame count as the 30 above, not a fresh allowance.
    focused = false;
    while (SDL_IsTextInputActive() && app.framesDrawn() < 60) ASSERT_TRUE(app.RunOnce());
    EXPECT_FALSE(SDL_IsTextInputActive());
}
