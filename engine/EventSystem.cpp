/*
 * Turns pointer and wheel events into presses, clicks and scrolling. HandlePointer scales a
 * position to the canvas, raycasts it, and searches from the hit object up through its parents for
 * a Selectable and a ScrollRect. A Down that hits a widget sets up the pointers_ entry which later
 * Drag and Up events with the same id depend on; without an entry they return false. Up removes
 * the entry.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"

namespace engine {
namespace {

// An Image that is not a target does not rule the object out, since its Text is still asked.
bool IsRaycastTarget(const GameObject& obj) {
    if (const auto* img = obj.GetComponent<Image>(); img && img->raycastTarget) return true;
    if (const auto* txt = obj.GetComponent<Text>(); txt && txt->raycastTarget) return true;
    return false;
}

struct Hit {
    Vec2 point;
    GameObject* top = nullptr;
};

}  // namespace

GameObject* EventSystem::Raycast(Vec2 canvasPoint) const {
    Hit hit{canvasPoint};
    Hit* h = &hit;  // one pointer keeps the visitor inside std::function's own storage
    ForEachWidget(scene_, [h](const WidgetVisit& v) {
        if (v.canvas->raycasterEnabled && v.blocksRaycasts && v.rect.Contains(h->point) &&
            (!v.clipped || v.clip.Contains(h->point)) && IsRaycastTarget(*v.object))
            h->top = v.object;  // later in draw order is on top
    });
    return hit.top;
}

Vec2 EventSystem::ToCanvas(Vec2 screen) const {
    // A screen half as wide as the canvas gives sx = 2, so x = 100 becomes 200. A zero or negative
    // size falls back to a scale of 1 instead of dividing by it.
    const float sx = screenSize.x > 0 ? kCanvasWidth / screenSize.x : 1;
    const float sy = screenSize.y > 0 ? kCanvasHeight / screenSize.y : 1;
    return {screen.x * sx, screen.y * sy};
}

// The result points into pointers_, so a push_back or erase there makes it unusable.
EventSystem::Pointer* EventSystem::FindPointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

Selectable* EventSystem::PressedBy(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == pointerId) return p.pressed;
    return nullptr;
}

ScrollRect* EventSystem::DraggedBy(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == pointerId) return p.dragging ? p.scroll : nullptr;
    return nullptr;
}

// Matches on the stored object addresses and only drops the links: unlike Release, it neither
// writes to the selectable nor calls EndDrag. The entry itself stays, so the pointer's later Drag
// and Up still count as taken.
void EventSystem::Forget(const GameObject* obj) {
    for (Pointer& p : pointers_) {
        if (p.pressedObj == obj) p.pressed = nullptr, p.pressedObj = nullptr;
        if (p.scrollObj == obj) p.scroll = nullptr, p.scrollObj = nullptr, p.dragging = false;
    }
}

// Ends a hold without a click. The entry stays in pointers_ for the caller to reuse or clear.
void EventSystem::Release(Pointer& p) {
    if (p.pressed) p.pressed->pressed = false;
    p.pressed = nullptr, p.pressedObj = nullptr;
    if (p.dragging && p.scroll) p.scroll->EndDrag();
    p.scroll = nullptr, p.scrollObj = nullptr, p.dragging = false;
}

bool EventSystem::HandlePointer(const PointerEvent& e) {
    const Vec2 at = ToCanvas(e.screen);
    auto selectableAt = [this](Vec2 p) -> Selectable* {
        GameObject* hit = Raycast(p);
        return hit ? hit->GetComponentInParent<Selectable>() : nullptr;
    };
    switch (e.type) {
        case PointerEvent::Down: {
            GameObject* hit = Raycast(at);
            if (!hit) return false;
            Pointer* ptr = FindPointer(e.pointerId);
            if (!ptr) {
                pointers_.push_back({e.pointerId});
                ptr = &pointers_.back();
            } else {
                Release(*ptr);  // a lost Up: start over
            }
            ptr->downAt = at;
            if (ScrollRect* scroll = hit->GetComponentInParent<ScrollRect>(); scroll && scroll->IsUsable())
                ptr->scroll = scroll, ptr->scrollObj = scroll->gameObject();
            Selectable* sel = hit->GetComponentInParent<Selectable>();
            // This pointer's own pressed is null by now, so a match with a non-null sel means
            // another pointer holds it. A second finger on a held button therefore presses
            // nothing, though its Down still returns true.
            const bool heldByOther = std::any_of(pointers_.begin(), pointers_.end(),
                                                 [&](const Pointer& p) { return p.pressed == sel; });
            if (sel && sel->IsUsable() && !heldByOther) {
                sel->pressed = true;
                ptr->pressed = sel;
                ptr->pressedObj = sel->gameObject();
            }
            return true;
        }
        case PointerEvent::Drag: {
            Pointer* ptr = FindPointer(e.pointerId);
            if (!ptr) return false;
            // Both points are in canvas units. With a threshold of 20, a move of (12, 16) has
            // length 20 and starts the drag.
            if (ptr->scroll && !ptr->dragging && (at - ptr->downAt).Length() >= ptr->scroll->dragThreshold &&
                !ptr->scroll->dragging()) {
                // From here on the pointer scrolls; what it pressed is let go without a click.
                if (ptr->pressed) ptr->pressed->pressed = false;
                ptr->pressed = nullptr, ptr->pressedObj = nullptr;
                ptr->dragging = true;
                ptr->scroll->BeginDrag(at);
            }
            // No null check on scroll is needed: dragging is set only with a scroll present, and
            // Forget and Release clear the two together. Without a drag, sliding off the pressed
            // widget shows it unpressed and sliding back presses it again.
            if (ptr->dragging) ptr->scroll->DragTo(at);
            else if (ptr->pressed) ptr->pressed->pressed = selectableAt(at) == ptr->pressed;
            return true;
        }
        case PointerEvent::Up: {
            Pointer* ptr = FindPointer(e.pointerId);
            if (!ptr) return false;
            Selectable* sel = ptr->pressed;
            if (ptr->dragging) ptr->scroll->EndDrag();
            // The entry goes before Click runs, so a click handler that ends up in Forget or Reset
            // cannot disturb it. That is why sel was copied first; ptr must not be used after
            // this.
            pointers_.erase(pointers_.begin() + (ptr - pointers_.data()));
            if (sel) {
                sel->pressed = false;
                if (selectableAt(at) == sel) sel->Click();
            }
            return true;
        }
    }
    return false;
}

bool EventSystem::HandleWheel(const WheelEvent& e) {
    GameObject* hit = Raycast(ToCanvas(e.screen));
    ScrollRect* scroll = hit ? hit->GetComponentInParent<ScrollRect>() : nullptr;
    // A scroll view already being dragged refuses the wheel. Otherwise, at the default wheelStep
    // of 160, -2 notches scroll by y = -320.
    if (!scroll || !scroll->IsUsable() || scroll->dragging()) return false;
    // Turning the wheel down moves the content up, as dragging it up does.
    scroll->ScrollBy({0, e.notches * wheelStep});
    return true;
}

}  // namespace engine
