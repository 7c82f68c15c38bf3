// Hands the play area the pointer events the interface did not take.
//
// Within Scene::Step the event system sees each of the step's pointer events first and marks
// the ones it took (PointerEvent::overInterface); then the components update. The router reads
// the step's events from there, so it must run inside the step: from a component's Update
// (PlayAreaInput below does just that) or from a routine. After Scene::Step returns the events
// are gone.
//
// The play area follows one press at a time:
//  - a Down that the interface did not take, while no press is held, starts a press;
//  - the Drags and the Up of that pointer belong to the press wherever they happen, and the
//    Up ends it;
//  - every other pointer is ignored from its Down to its Up, including one that went down on
//    the interface and drags out over the play area;
//  - a Down of the held pointer itself means its Up was lost: the press is cancelled first.
// So the handler sees, for one pointer at a time, Down, any Drags, then Up or Cancel.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class EventSystem;
class Scene;

// Positions are canvas pixels (EventSystem::ToCanvas of the pointer's screen position), the
// space Camera::screenSize is measured in.
class PlayAreaHandler {
public:
    virtual ~PlayAreaHandler() = default;
    virtual void OnPointerDown(int /*pointerId*/, Vec2 /*screen*/) {}
    virtual void OnPointerDrag(int /*pointerId*/, Vec2 /*screen*/) {}
    virtual void OnPointerUp(int /*pointerId*/, Vec2 /*screen*/) {}
    // The press ended without an Up of its own (lost, or PointerRouter::Cancel); screen is
    // where it was last seen. Treated as an Up unless overridden.
    virtual void OnPointerCancel(int pointerId, Vec2 screen) { OnPointerUp(pointerId, screen); }
};

class PointerRouter {
public:
    PlayAreaHandler* handler = nullptr;

    // The current step's events of the scene.
    void Route(Scene& scene);
    // The given events, in order; positions are turned into canvas pixels by events.
    void Route(const std::vector<PointerEvent>& pointerEvents, const EventSystem& events);

    bool held() const { return held_; }
    int activePointer() const { return held_ ? active_ : -1; }
    // Ends the held press now (handler gets OnPointerCancel); the rest of that pointer's
    // events are ignored. Nothing happens when no press is held.
    void Cancel();

private:
    void Handle(const PointerEvent& e, Vec2 at);

    bool held_ = false;
    int active_ = 0;
    Vec2 last_{};
};

// A component that routes its scene's pointer events during its Update.
struct PlayAreaInput : ComponentOf<PlayAreaInput> {
    PointerRouter router;
    void Update() override;
};

}  // namespace engine
