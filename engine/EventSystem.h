// Pointer events for the interface: finds the top-most widget under a point and drives the
// pressed state and clicks of buttons and toggles, and the drags of scroll views.
#pragma once
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class GameObject;
class Scene;
struct Selectable;
struct ScrollRect;

class EventSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(scene) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Top-most widget under the canvas point, or nullptr. A widget counts when it is active in
    // hierarchy, has an Image or Text that is a raycast target, contains the point, lies inside
    // the masks above it, its canvas and the canvas's raycaster are enabled and every CanvasGroup
    // above it blocks raycasts.
    GameObject* Raycast(Vec2 canvasPoint) const;

    // Returns true when the interface took the event (the play area should then ignore it):
    // a Down on a widget, and the Drags and Up of a pointer that went down on one. A pointer
    // that went down inside a scroll view and moves past its drag threshold scrolls it instead
    // of clicking: the button it pressed is let go.
    bool HandlePointer(const PointerEvent& e);
    // A wheel turn scrolls the scroll view under the point by wheelStep canvas pixels a notch
    // (up shows what lies above); true when one took it.
    bool HandleWheel(const WheelEvent& e);
    float wheelStep = 160;

    // Pixels of the screen the pointer events are measured on; scaled to the canvas.
    Vec2 screenSize{1080, 1920};
    Vec2 ToCanvas(Vec2 screen) const;

    // The selectable a pointer holds pressed, or nullptr.
    Selectable* PressedBy(int pointerId) const;
    // The scroll view a pointer is dragging, or nullptr.
    ScrollRect* DraggedBy(int pointerId) const;
    // Drops everything tied to obj (called by the scene when obj is removed).
    void Forget(const GameObject* obj);
    void Reset() {
        for (Pointer& p : pointers_) Release(p);
        pointers_.clear();
    }

private:
    struct Pointer {
        int id;
        Selectable* pressed = nullptr;  // nullptr when the pointer went down on a plain widget
        GameObject* pressedObj = nullptr;
        ScrollRect* scroll = nullptr;   // the scroll view it went down in, if any
        GameObject* scrollObj = nullptr;
        Vec2 downAt{};
        bool dragging = false;          // the scroll view owns this pointer's drags
    };
    void Release(Pointer& p);
    Pointer* FindPointer(int id);

    Scene& scene_;
    std::vector<Pointer> pointers_;  // pointers that went down on the interface
};

}  // namespace engine
