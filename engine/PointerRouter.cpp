/*
 * Turns each event's position into canvas pixels and runs the events through a one-press state:
 * held_ and active_ decide which events count, and last_ keeps the position a cancel reports. That
 * state is changed before the handler is called, so a handler that asks held() or calls Cancel
 * meets the press as it now stands.
 */
#include "engine/PointerRouter.h"

#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void PointerRouter::Route(Scene& scene) { Route(scene.input().pointerEvents(), scene.eventSystem()); }

void PointerRouter::Route(const std::vector<PointerEvent>& pointerEvents, const EventSystem& events) {
    for (const PointerEvent& e : pointerEvents) Handle(e, events.ToCanvas(e.screen));
}

void PointerRouter::Cancel() {
    if (!held_) return;
    held_ = false;
    if (handler) handler->OnPointerCancel(active_, last_);
}

void PointerRouter::Handle(const PointerEvent& e, Vec2 at) {
    const bool mine = held_ && e.pointerId == active_;
    switch (e.type) {
        case PointerEvent::Down:
            // Cancel clears held_, so this same Down can go on to start the next press.
            if (mine) Cancel();  // its Up never came
            if (held_ || e.overInterface) return;
            held_ = true;
            active_ = e.pointerId;
            last_ = at;
            if (handler) handler->OnPointerDown(e.pointerId, at);
            return;
        case PointerEvent::Drag:
            if (!mine) return;
            last_ = at;
            if (handler) handler->OnPointerDrag(e.pointerId, at);
            return;
        case PointerEvent::Up:
            if (!mine) return;
            held_ = false;
            last_ = at;
            if (handler) handler->OnPointerUp(e.pointerId, at);
            return;
    }
}

void PlayAreaInput::Update() {
    if (Scene* scene = gameObject()->scene()) router.Route(*scene);
}

}  // namespace engine
