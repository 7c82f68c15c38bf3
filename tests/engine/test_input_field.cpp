/*
 * Drives a text field as a player would, with input queued on the scene and a step to have it
 * handled, and follows the text, the label that shows it, the focus and the end-edit call.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Scene.h"

using namespace engine;

TEST(InputField, TypesUpToItsLimitInCharactersAndEndsOnReturn) {
    Scene scene(1);
    GameObject* obj = scene.CreateObject("Name");
    auto& field = obj->AddComponent<InputField>();
    auto& shown = obj->AddComponent<Text>();
    field.textComponent = &shown;
    field.placeholder = "Your name";
    field.characterLimit = 5;
    std::string ended;
    field.AddEndEditListener([&](const std::string& t) { ended = t; });

    scene.input().TypeText("ignored");  // not focused yet
    scene.Step();
    EXPECT_EQ(field.text, "");

    field.ActivateInputField();
    scene.input().TypeText("Jos\xC3\xA9\n");  // an accented letter is one character; a newline is none
    scene.Step();
    EXPECT_EQ(field.text, "Jos\xC3\xA9");
    // Four of the five characters are taken, so only the A fits and the rest is dropped.
    scene.input().TypeText("ABC");
    scene.Step();
    EXPECT_EQ(Utf8Length(field.text), 5u);
    // The literal is split because a hex escape runs on over every hex digit, and A is one.
    EXPECT_EQ(field.text, "Jos\xC3\xA9" "A");
    scene.input().PressKey(Key::Backspace);
    scene.Step();
    // The second press has to remove both bytes of the accented letter; taking one would leave
    // broken UTF-8.
    scene.input().PressKey(Key::Backspace);
    scene.Step();
    EXPECT_EQ(field.text, "Jos");
    EXPECT_EQ(shown.text, "Jos");
    scene.input().PressKey(Key::Return);
    scene.Step();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, "Jos");

    // An empty text makes the label show the placeholder, while the field's own text stays empty.
    field.SetTextWithoutNotify("");
    EXPECT_EQ(shown.text, "Your name");
}
