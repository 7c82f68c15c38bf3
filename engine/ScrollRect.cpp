/*
 * Moves a content rect behind a viewport, by wheel-like steps, by dragging or to a chosen child.
 * Movement arrives in canvas pixels, is divided by the scale of the content's parents to become an
 * anchored position, and passes through one clamp before it is stored. A drag needs BeginDrag
 * first, which records the start that DragTo measures from.
 */
#include "engine/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {
namespace {

// The offset that brings a span [start, start + size) inside [view, view + viewSize): it starts
// no later than the view and ends no earlier, or starts at the view when it is the smaller one.
float ClampOffset(float start, float size, float view, float viewSize) {
    // With view 0, viewSize 100 and size 300, lowest is -200: a start of 20 gives -20, a start of
    // -250 gives 50. For a smaller span both bounds equal view, which pins it there.
    const float lowest = size > viewSize ? view + viewSize - size : view;
    return std::clamp(start, lowest, view) - start;
}

}  // namespace

Vec2 ScrollRect::contentPosition() const {
    const auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition : Vec2{};
}

// Starts at the content's parent, since the content's own scale does not affect how far its
// anchored position moves it.
Vec2 ScrollRect::ParentScale() const {
    Vec2 s{1, 1};
    for (const GameObject* o = content ? content->parent() : nullptr; o; o = o->parent()) {
        const Vec3 l = o->transform().localScale();
        s.x *= l.x, s.y *= l.y;
    }
    return s;
}

Vec2 ScrollRect::ClampedPosition(Vec2 position) const {
    // Without a usable pair there are no rects to compare, so the position passes unclamped and
    // SetContentPosition can still store it.
    if (!IsUsable()) return position;
    const Vec2 now = contentPosition();
    const Vec2 scale = ParentScale();
    const Rect view = CanvasRect(*viewport);
    Rect c = CanvasRect(*content);
    // Where the content would be: its rect moves with its position, scaled by the parents.
    c.x += (position.x - now.x) * scale.x;
    c.y += (position.y - now.y) * scale.y;
    // The correction is in canvas units; a zero scale leaves this axis as asked.
    if (scale.x != 0) position.x += ClampOffset(c.x, c.w, view.x, view.w) / scale.x;
    if (scale.y != 0) position.y += ClampOffset(c.y, c.h, view.y, view.h) / scale.y;
    return position;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    rt->anchoredPosition = ClampedPosition(position);
}

void ScrollRect::ScrollBy(Vec2 canvasPixels) {
    const Vec2 scale = ParentScale();
    Vec2 p = contentPosition();
    if (horizontal && scale.x != 0) p.x += canvasPixels.x / scale.x;
    if (vertical && scale.y != 0) p.y += canvasPixels.y / scale.y;
    SetContentPosition(p);
}

Rect ScrollRect::ViewportRect() const { return viewport ? CanvasRect(*viewport) : Rect{}; }

Vec2 ScrollRect::SnapPositionFor(const GameObject& child) const {
    const Vec2 now = contentPosition();
    if (!IsUsable()) return now;
    const Vec2 scale = ParentScale();
    const Rect view = CanvasRect(*viewport);
    const Rect r = CanvasRect(child);
    Vec2 p = now;
    // At scale 2, a child 240 pixels past the view's start moves the content back by 120.
    if (horizontal && scale.x != 0) p.x -= (r.x - view.x) / scale.x;
    if (vertical && scale.y != 0) p.y -= (r.y - view.y) / scale.y;
    return ClampedPosition(p);
}

bool ScrollRect::IsUsable() const {
    const GameObject* obj = gameObject();
    return obj && obj->activeInHierarchy() && viewport && content && content->GetComponent<RectTransform>();
}

void ScrollRect::BeginDrag(Vec2 canvasPoint) {
    dragging_ = true;
    dragFrom_ = canvasPoint;
    contentFrom_ = contentPosition();
}

void ScrollRect::DragTo(Vec2 canvasPoint) {
    if (!dragging_) return;
    const Vec2 scale = ParentScale();
    // Measured from the drag's start, so movement lost to clamping does not build up between
    // calls.
    Vec2 p = contentFrom_;
    if (horizontal && scale.x != 0) p.x += (canvasPoint.x - dragFrom_.x) / scale.x;
    if (vertical && scale.y != 0) p.y += (canvasPoint.y - dragFrom_.y) / scale.y;
    SetContentPosition(p);
}

void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::Remap(const CloneMap& map) {
    viewport = map.Map(viewport);
    content = map.Map(content);
    // The recorded start belongs to the source's drag, so a copy begins without one.
    dragging_ = false;
}

}  // namespace engine
