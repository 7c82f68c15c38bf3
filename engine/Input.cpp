/*
 * Double-buffers input: calls between steps fill the queued side, and BeginStep moves it to the
 * side the game reads, leaving the queue empty for the next step.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    eventsQueued_.reserve(16);
    eventsNow_.reserve(16);
}

void Input::PressKey(Key k) { keysQueued_[static_cast<int>(k)] = true; }

void Input::Push(PointerEvent e) {
    e.overInterface = false;
    eventsQueued_.push_back(e);
}

void Input::BeginStep() {
    std::copy(std::begin(keysQueued_), std::end(keysQueued_), keysNow_);
    std::fill(std::begin(keysQueued_), std::end(keysQueued_), false);
    eventsNow_.clear();
    eventsNow_.swap(eventsQueued_);  // both keep their capacity
    // Only the last event counts, and a step without events keeps the earlier position.
    if (!eventsNow_.empty()) lastPointer_ = eventsNow_.back().screen;
    textNow_.swap(textQueued_);
    textQueued_.clear();
    wheelNow_.clear();
    wheelNow_.swap(wheelQueued_);
}

void Input::EndStep() {
    std::fill(std::begin(keysNow_), std::end(keysNow_), false);
    eventsNow_.clear();
    textNow_.clear();
    wheelNow_.clear();
}

}  // namespace engine
