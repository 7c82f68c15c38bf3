// A scroll view: a viewport that clips, and a content rect under it that the player drags.
//
// The event system hands it the drags of a pointer that went down anywhere inside it: once the
// pointer has moved dragThreshold canvas pixels from where it went down, the drag belongs to the
// scroll view, a button pressed under that pointer is let go without a click, and from then on
// the content follows the pointer along the enabled axes. The content never leaves the viewport:
// its top-left corner stays between the viewport's top-left and the point where its bottom-right
// meets the viewport's bottom-right; content smaller than the viewport rests at the top-left.
//
// The viewport carries a RectMask2D, so ForEachWidget reports every widget under it with the
// viewport's canvas rect as its clip (WidgetVisit::clip) and pointers outside that rect pass the
// rows by. ViewportRect() gives the same rect for drawing code that clips by hand.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Widgets.h"

namespace engine {

class GameObject;

struct ScrollRect : ComponentOf<ScrollRect> {
    GameObject* viewport = nullptr;  // the visible window; has a RectMask2D
    GameObject* content = nullptr;   // under the viewport; has a RectTransform
    bool vertical = true;
    bool horizontal = false;
    float dragThreshold = 20;  // canvas pixels before a press turns into a drag

    // The content's anchoredPosition.
    Vec2 contentPosition() const;
    // Clamped so that the content does not leave the viewport.
    void SetContentPosition(Vec2 position);
    Vec2 ClampedPosition(Vec2 position) const;
    // Moves the content by canvas pixels along the enabled axes (a wheel or a key), clamped.
    void ScrollBy(Vec2 canvasPixels);
    // The viewport's rect in canvas pixels: where the content shows and takes pointers.
    Rect ViewportRect() const;
    // The content position that lines child's top-left up with the viewport's top-left, along
    // the enabled axes (the others keep their position), clamped.
    Vec2 SnapPositionFor(const GameObject& child) const;

    // Active in hierarchy with a viewport and a content rect.
    bool IsUsable() const;
    bool dragging() const { return dragging_; }

    // Called by the event system for the pointer that owns the drag.
    void BeginDrag(Vec2 canvasPoint);
    void DragTo(Vec2 canvasPoint);
    void EndDrag();

    void Remap(const CloneMap& map) override;

private:
    // Canvas pixels per local unit of the content's position (the scale of the objects above it).
    Vec2 ParentScale() const;

    bool dragging_ = false;
    Vec2 dragFrom_{};
    Vec2 contentFrom_{};
};

}  // namespace engine

