#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Physics2D::Physics2D(Scene& scene) : scene_(scene) {
    colliders_.reserve(64);
    isMover_.reserve(64);
    live_.reserve(64);
    current_.reserve(64);
    previous_.reserve(64);
    entered_.reserve(16);
}

void Physics2D::Refresh() {
    const uint64_t version = colliders_detail::Version();
    if (version == seenVersion_) return;
    seenVersion_ = version;
    colliders_.clear();
    isMover_.clear();
    for (Collider2D* c : colliders_detail::List()) {
        const GameObject* obj = c->gameObject();
        if (!obj || obj->scene() != &scene_) continue;
        colliders_.push_back(c);
        isMover_.push_back(obj->GetComponent<Kinematic2D>() != nullptr);
    }
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, LayerMask layerMask) {
    Refresh();
    Collider2D* best = nullptr;
    uint64_t bestId = 0;
    for (Collider2D* c : colliders_) {
        const GameObject* obj = c->gameObject();
        if (obj->id() <= bestId && best) continue;
        if (!(LayerBit(obj->layer) & layerMask) || !c->IsLive()) continue;
        if (!c->OverlapPoint(worldPoint)) continue;
        best = c;
        bestId = obj->id();
    }
    return best;
}

void Physics2D::OverlapPointAll(Vec2 worldPoint, LayerMask layerMask,
                                std::vector<Collider2D*>& out) {
    Refresh();
    out.clear();
    for (Collider2D* c : colliders_)
        if ((LayerBit(c->gameObject()->layer) & layerMask) && c->IsLive() &&
            c->OverlapPoint(worldPoint))
            out.push_back(c);
    // Newest object first; a stable sort keeps each object's colliders in the order added.
    std::stable_sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->gameObject()->id() > b->gameObject()->id();
    });
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!LayerBit(layerA) || !LayerBit(layerB)) return;
    auto set = [ignore](LayerMask& m, int layer) {
        if (ignore) m |= LayerBit(layer);
        else m &= ~LayerBit(layer);
    };
    set(ignore_[layerA], layerB);
    set(ignore_[layerB], layerA);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!LayerBit(layerA) || !LayerBit(layerB)) return false;
    return (ignore_[layerA] & LayerBit(layerB)) != 0;
}

bool Physics2D::PairWanted(const Collider2D& a, const Collider2D& b) const {
    const int la = a.gameObject()->layer, lb = b.gameObject()->layer;
    return !(LayerBit(la) && (ignore_[la] & LayerBit(lb)));
}

bool Physics2D::WasOverlapping(const Contact& c) const {
    return std::binary_search(previous_.begin(), previous_.end(), c);
}

void Physics2D::Deliver(Collider2D& to, Collider2D& other) {
    GameObject* obj = to.gameObject();
    if (obj->IsDestroyed()) return;
    // By index and to the count at the start: a listener may add components.
    const size_t n = obj->components().size();
    for (size_t i = 0; i < n && !obj->IsDestroyed(); ++i)
        if (auto* l = dynamic_cast<TriggerListener*>(obj->components()[i].get()))
            l->OnTriggerEnter2D(other);
}

void Physics2D::Step() {
    if (stepping_) return;  // a listener stepping again would see half a step
    stepping_ = true;
    Refresh();

    // Only movers and triggers can meet: a still, solid collider takes no part in trigger events.
    live_.clear();
    triggers_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        if (!isMover_[i] && !c->isTrigger) continue;
        if (!c->IsLive()) continue;
        const WorldShape shape = c->Shape();
        const float bound = shape.kind == WorldShape::Circle ? shape.radius : std::hypot(shape.half.x, shape.half.y);
        live_.push_back({c, shape, c->gameObject()->id(), isMover_[i] != 0, bound});
    }
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i].collider->isTrigger) triggers_.push_back(i);

    current_.clear();
    for (const Entry& m : live_) {
        if (!m.mover) continue;
        for (size_t ti : triggers_) {
            const Entry& t = live_[ti];
            if (t.objectId == m.objectId) continue;
            // Far apart by their bounding circles: most pairs end here.
            const float dx = m.shape.center.x - t.shape.center.x, dy = m.shape.center.y - t.shape.center.y;
            const float reach = m.bound + t.bound;
            if (dx * dx + dy * dy > reach * reach) continue;
            if (!PairWanted(*m.collider, *t.collider)) continue;
            if (!ShapesOverlap(m.shape, t.shape)) continue;
            const uint64_t a = m.collider->serial(), b = t.collider->serial();
            current_.push_back({std::min(a, b), std::max(a, b), m.collider, t.collider});
        }
    }
    // Two trigger movers meet each other twice above; keep one.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Contact& x, const Contact& y) { return x.SamePair(y); }),
                   current_.end());

    entered_.clear();
    for (const Contact& c : current_)
        if (!WasOverlapping(c)) entered_.push_back(c);
    previous_.swap(current_);

    // Nothing is freed before the scene's end-of-step flush, so the pointers hold throughout.
    for (const Contact& c : entered_) {
        Deliver(*c.mover, *c.trigger);
        Deliver(*c.trigger, *c.mover);
    }
    stepping_ = false;
}

}  // namespace engine
