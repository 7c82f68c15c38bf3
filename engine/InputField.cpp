/*
 * Edits a focused field's text from the scene's input, once per Update. Within a step, typed
 * characters go in first, then backspace, then return, so end-edit listeners get the finished
 * text.
 */
#include "engine/InputField.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {

// Skips continuation bytes (10xxxxxx): "é" is C3 A9 and counts as one.
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = value;
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that calls this again returns at once.
    focused_ = false;
    for (auto& fn : onEndEdit_) fn(text);
}

void InputField::Show() {
    if (textComponent) textComponent->text = text.empty() ? placeholder : text;
}

void InputField::Update() {
    if (!focused_ || !gameObject() || !gameObject()->scene()) return;
    const Input& in = gameObject()->scene()->input();
    for (size_t i = 0; i < in.typedText().size();) {
        // One whole UTF-8 character at a time; control characters are not text.
        const unsigned char lead = static_cast<unsigned char>(in.typedText()[i]);
        // The lead byte gives the length: C3 >> 5 is 6, so two bytes. An unexpected byte is taken
        // alone, which keeps the loop advancing.
        const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        const std::string ch = in.typedText().substr(i, len);
        i += len;
        if (lead < 0x20 || lead == 0x7F) continue;
        if (characterLimit && Utf8Length(text) >= characterLimit) break;
        text += ch;
    }
    if (in.GetKeyDown(Key::Backspace) && !text.empty()) {
        // Steps back over continuation bytes to the lead, so "é" loses both its bytes.
        size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.erase(cut);
    }
    Show();
    if (in.GetKeyDown(Key::Return)) DeactivateInputField();
}

}  // namespace engine
