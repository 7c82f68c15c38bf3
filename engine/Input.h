// Keys and pointer events queued by the front end and seen by the game during one step.
// Whatever is queued between two steps belongs to the next step; the scene calls BeginStep
// at the start of each step and EndStep at its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class Key { Escape, Up, Down, Backspace, Return };
inline constexpr int kKeyCount = 5;

struct PointerEvent {
    enum Type { Down, Drag, Up } type;
    int pointerId;
    Vec2 screen;  // canvas pixels, origin top left, y down
    // Set during the step when the interface took the event; the play area skips those.
    bool overInterface = false;
};

// A turn of the mouse wheel over a point: notches up (positive) or down (negative).
struct WheelEvent {
    Vec2 screen;  // canvas pixels, like a pointer event's
    float notches;
};

class Input {
public:
    Input();

    void PressKey(Key k);
    // Text typed by the player (UTF-8), for the focused text field during the next step.
    void TypeText(const std::string& utf8) { textQueued_ += utf8; }
    const std::string& typedText() const { return textNow_; }
    void Push(PointerEvent e);
    void PushWheel(WheelEvent e) { wheelQueued_.push_back(e); }

    // True during the step after the key was pressed.
    bool GetKeyDown(Key k) const { return keysNow_[static_cast<int>(k)]; }
    // The pointer events of the current step, in the order they were queued.
    const std::vector<PointerEvent>& pointerEvents() const { return eventsNow_; }
    std::vector<PointerEvent>& pointerEvents() { return eventsNow_; }
    // The wheel turns of the current step, in order.
    const std::vector<WheelEvent>& wheelEvents() const { return wheelNow_; }
    // Position of the most recent pointer event seen by the game.
    Vec2 lastPointer() const { return lastPointer_; }

    void BeginStep();
    void EndStep();

private:
    bool keysQueued_[kKeyCount] = {};
    bool keysNow_[kKeyCount] = {};
    std::vector<PointerEvent> eventsQueued_;
    std::string textQueued_, textNow_;
    std::vector<PointerEvent> eventsNow_;
    std::vector<WheelEvent> wheelQueued_, wheelNow_;
    Vec2 lastPointer_{};
};

}  // namespace engine
