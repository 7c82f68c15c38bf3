/*
 * Works out where widgets land on the canvas and visits them in drawing order. A rect is found by
 * recursing to the root and laying out each object inside its parent on the way back, with scales
 * kept apart as an offset and a factor per axis. ForEachWidget collects the canvases that draw as
 * layers, sorts them, then walks each one's tree, handing frame, alpha, flags and clip down by
 * value. A layer that starts below other objects gets these from upward queries instead, so both
 * routes must apply the same rules.
 */
#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// A rect laid out in its own space and the map from that space to the canvas:
// canvas = offset + scale * p (per axis).
struct Frame {
    Rect r;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

Frame CanvasFrame() { return {{0, 0, kCanvasWidth, kCanvasHeight}, {0, 0}, {1, 1}}; }

// Lays obj out in the parent's unscaled space; only the returned map carries scale. On a parent
// 1080 wide, anchors and pivot at 0.5 and a sizeDelta of 200 give x 440 and w 200 around pivot
// 540. A scale of 2 then makes the offset 540 * (1 - 2) = -540, so ToCanvas yields 340 to 740,
// still centred on 540.
Frame ChildFrame(const Frame& pf, const GameObject& obj, bool rootCanvas) {
    if (rootCanvas) return CanvasFrame();
    Frame f;
    Vec2 pivotPoint;
    if (const auto* rt = obj.GetComponent<RectTransform>()) {
        const Rect& p = pf.r;
        const float ax0 = p.x + rt->anchorMin.x * p.w, ax1 = p.x + rt->anchorMax.x * p.w;
        const float ay0 = p.y + rt->anchorMin.y * p.h, ay1 = p.y + rt->anchorMax.y * p.h;
        f.r.w = (ax1 - ax0) + rt->sizeDelta.x;
        f.r.h = (ay1 - ay0) + rt->sizeDelta.y;
        pivotPoint = {ax0 + rt->pivot.x * (ax1 - ax0) + rt->anchoredPosition.x,
                      ay0 + rt->pivot.y * (ay1 - ay0) + rt->anchoredPosition.y};
        f.r.x = pivotPoint.x - rt->pivot.x * f.r.w;
        f.r.y = pivotPoint.y - rt->pivot.y * f.r.h;
    } else {
        f.r = pf.r;
        pivotPoint = f.r.center();
    }
    // Scaling around the pivot: p -> pivot + s * (p - pivot), then the parent's map.
    const Vec3 s = obj.transform().localScale();
    // Expanding offset + scale * (pivot + s * (p - pivot)) leaves a constant part, pivot * (1 -
    // s), which joins the offset, and the factor s, which multiplies the scale.
    f.offset = {pf.offset.x + pf.scale.x * pivotPoint.x * (1 - s.x),
                pf.offset.y + pf.scale.y * pivotPoint.y * (1 - s.y)};
    f.scale = {pf.scale.x * s.x, pf.scale.y * s.y};
    return f;
}

// A negative scale swaps the two corners, so they are ordered again here: x 10, w 20 under scale
// -1 spans -10 to -30 and comes out as x -30, w 20.
Rect ToCanvas(const Frame& f) {
    float x0 = f.offset.x + f.scale.x * f.r.x, x1 = f.offset.x + f.scale.x * (f.r.x + f.r.w);
    float y0 = f.offset.y + f.scale.y * f.r.y, y1 = f.offset.y + f.scale.y * (f.r.y + f.r.h);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// underCanvas: whether obj is or lies under a canvas.
Frame FrameOf(const GameObject& obj, bool& underCanvas) {
    Frame pf = CanvasFrame();
    bool under = false;
    if (const GameObject* p = obj.parent()) pf = FrameOf(*p, under);
    // Only the topmost canvas resets the layout to the full canvas; one nested below it is laid
    // out like an ordinary child.
    const bool rootCanvas = !under && obj.GetComponent<Canvas>() != nullptr;
    underCanvas = under || rootCanvas;
    return ChildFrame(pf, obj, rootCanvas);
}

struct Layer {
    const GameObject* obj;
    const Canvas* canvas;
};

void CollectLayers(const GameObject& obj, bool underCanvas, std::vector<Layer>& out) {
    if (!obj.activeSelf() || obj.IsDestroyed()) return;
    const Canvas* canvas = obj.GetComponent<Canvas>();
    if (canvas && !canvas->enabled) return;  // and every canvas below it
    // A nested canvas that does not override sorting gets no layer, since VisitTree draws it
    // within the one above.
    if (canvas && (!underCanvas || canvas->overrideSorting)) out.push_back({&obj, canvas});
    const Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i)
        CollectLayers(*t.GetChild(i)->gameObject(), underCanvas || canvas, out);
}

struct Walk {
    const Canvas* canvas;
    const std::function<void(const WidgetVisit&)>* fn;
};

// What the objects above pass down to their children.
struct Inherited {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip{};
};

void VisitTree(const Walk& w, const GameObject& obj, const Frame& pf, bool rootCanvas, Inherited in,
               int depth) {
    if (!obj.activeSelf() || obj.IsDestroyed()) return;
    // The layer's own canvas must skip this test, or one that overrides sorting would return
    // before anything is visited.
    if (depth > 0) {
        if (const Canvas* c = obj.GetComponent<Canvas>()) {
            if (c->overrideSorting) return;  // drawn as a layer of its own
            if (!c->enabled) return;
        }
    }
    const Frame f = ChildFrame(pf, obj, rootCanvas);
    if (const auto* g = obj.GetComponent<CanvasGroup>()) {
        in.alpha *= g->alpha;
        in.blocks = in.blocks && g->blocksRaycasts;
        in.interactable = in.interactable && g->interactable;
    }
    const Rect rect = ToCanvas(f);
    (*w.fn)({const_cast<GameObject*>(&obj), rect, in.alpha, depth, w.canvas, in.blocks, in.interactable,
             in.clipped, in.clip});
    // Done after the visit so that the mask reaches the children only. The clipped flag, not the
    // clip's size, tells whether a mask exists, because masks that do not overlap leave a
    // zero-sized clip that still counts.
    if (obj.GetComponent<RectMask2D>()) {
        in.clip = in.clipped ? in.clip.Intersect(rect) : rect;
        in.clipped = true;
    }
    const Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i)
        VisitTree(w, *t.GetChild(i)->gameObject(), f, false, in, depth + 1);
}

// The clip that the masks from obj up to its root put on obj's children.
Inherited ClipBelow(const GameObject& obj) {
    Inherited in;
    for (const GameObject* o = &obj; o; o = o->parent()) {
        if (!o->GetComponent<RectMask2D>()) continue;
        const Rect r = CanvasRect(*o);
        in.clip = in.clipped ? in.clip.Intersect(r) : r;
        in.clipped = true;
    }
    return in;
}

}  // namespace

Rect Rect::Intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10; the negative width is raised to 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect CanvasRect(const GameObject& obj) {
    bool under = false;
    return ToCanvas(FrameOf(obj, under));
}

float EffectiveAlpha(const GameObject& obj) {
    float a = 1;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

bool GroupsInteractable(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

bool GroupsBlockRaycasts(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
    return true;
}

bool Selectable::IsUsable() const {
    const GameObject* obj = gameObject();
    return interactable && obj && !obj->IsDestroyed() && obj->activeInHierarchy() &&
           GroupsInteractable(*obj);
}

void Selectable::Click() {
    if (IsUsable()) OnClick();
}

void Button::OnClick() {
    // A copy: a listener may add or remove listeners while they run.
    const auto listeners = listeners_;
    // Running the copy means a listener removed meanwhile is still called this time, and one added
    // waits for the next click.
    for (const auto& fn : listeners) fn();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn) return;
    // Stored before the listeners run, so one that reads isOn sees the new value and one that sets
    // the same value again stops at the first test.
    isOn = on;
    if (!notify) return;
    const auto listeners = listeners_;
    for (const auto& fn : listeners) fn(on);
}

void ForEachWidget(const Scene& scene, const std::function<void(const WidgetVisit&)>& fn) {
    // Reused between calls so that drawing every frame does not allocate; a walk started from
    // inside a visitor gets a list of its own.
    static thread_local std::vector<Layer> shared;
    static thread_local int inUse = 0;
    std::vector<Layer> own;
    std::vector<Layer>& layers = inUse ? own : shared;
    // Raised only after the list was chosen, and kept up through the visits, so that a nested walk
    // cannot clear the list being read.
    ++inUse;
    layers.clear();
    for (GameObject* root : scene.roots()) CollectLayers(*root, false, layers);
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (a few canvases).
    for (size_t i = 1; i < layers.size(); ++i)
        for (size_t j = i; j > 0 && layers[j].canvas->sortingOrder < layers[j - 1].canvas->sortingOrder; --j)
            std::swap(layers[j], layers[j - 1]);
    for (const Layer& l : layers) {
        const GameObject* parent = l.obj->parent();
        bool under = false;
        Frame pf = parent ? FrameOf(*parent, under) : CanvasFrame();
        const bool rootCanvas = !under;
        // The walk starts at the layer's object and never passes through its ancestors, so their
        // masks and groups are gathered here; the object's own are added by VisitTree.
        Inherited in = parent ? ClipBelow(*parent) : Inherited{};
        in.alpha = parent ? EffectiveAlpha(*parent) : 1;
        in.blocks = parent ? GroupsBlockRaycasts(*parent) : true;
        in.interactable = parent ? GroupsInteractable(*parent) : true;
        VisitTree({l.canvas, &fn}, *l.obj, pf, rootCanvas, in, 0);
    }
    --inUse;
}

}  // namespace engine
