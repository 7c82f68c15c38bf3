// A one-line text input: a click focuses it, typed text goes in up to a limit of characters,
// backspace takes the last one out, return (or a click elsewhere) ends the edit.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Widgets.h"

namespace engine {

struct InputField : ComponentOf<InputField, Selectable> {
    std::string text;
    std::string placeholder;
    size_t characterLimit = 0;  // 0: no limit; counted in characters, not bytes
    Text* textComponent = nullptr;  // shows the text, or the placeholder while empty

    bool isFocused() const { return focused_; }
    void ActivateInputField() { focused_ = true; }
    void DeactivateInputField();
    // Listeners get the text when an edit ends.
    void AddEndEditListener(std::function<void(const std::string&)> fn) { onEndEdit_.push_back(std::move(fn)); }
    void SetTextWithoutNotify(const std::string& value);

    void Update() override;

protected:
    void OnClick() override { ActivateInputField(); }

private:
    void Show();
    bool focused_ = false;
    std::vector<std::function<void(const std::string&)>> onEndEdit_;
};

// Characters in a UTF-8 text.
size_t Utf8Length(const std::string& s);

}  // namespace engine
