#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Physics2D::Physics2D(Scene& scene) : scene_(scene) {
    colliders_.reserve(64);
    awake_.reserve(64);
    current_.reserve(64);
    previous_.reserve(64);
    entered_.reserve(16);
}

void Physics2D::Refresh() {
    const uint64_t version = colliders_detail::Version();
    if (version == seenVersion_) return;
    seenVersion_ = version;
    seenEpoch_ = 0;  // awake_ is made again from the new list
    colliders_.clear();
    for (Collider2D* c : colliders_detail::List()) {
        GameObject* obj = c->gameObject();
        if (!obj || obj->scene() != &scene_) continue;
        const std::type_info& type = typeid(*c);
        const Listed::Kind kind = type == typeid(BoxCollider2D)      ? Listed::Box
                                  : type == typeid(CircleCollider2D) ? Listed::Circle
                                                                     : Listed::Other;
        colliders_.push_back({c, obj, obj->GetComponent<Kinematic2D>() != nullptr, kind,
                              static_cast<uint32_t>(colliders_.size())});
    }
    listeners_.assign(colliders_.size(), Listeners{});
}

// Once for every mover and trigger each step: made in place in the step's loop.
[[gnu::always_inline]] inline WorldBound Physics2D::BoundOf(const Listed& l) {
    switch (l.kind) {
        case Listed::Box: return static_cast<const BoxCollider2D*>(l.collider)->BoxCollider2D::Bound();
        case Listed::Circle: return static_cast<const CircleCollider2D*>(l.collider)->CircleCollider2D::Bound();
        case Listed::Other: break;
    }
    return l.collider->Bound();
}

bool Physics2D::IsLive(const Listed& l) {
    return l.collider->enabled && !l.object->IsDestroyed() && l.object->activeInHierarchy();
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, LayerMask layerMask) {
    Refresh();
    Collider2D* best = nullptr;
    uint64_t bestId = 0;
    for (const Listed& l : colliders_) {
        const GameObject* obj = l.object;
        if (obj->id() <= bestId && best) continue;
        if (!(LayerBit(obj->layer) & layerMask) || !IsLive(l)) continue;
        if (!l.collider->OverlapPoint(worldPoint)) continue;
        best = l.collider;
        bestId = obj->id();
    }
    return best;
}

void Physics2D::OverlapPointAll(Vec2 worldPoint, LayerMask layerMask,
                                std::vector<Collider2D*>& out) {
    Refresh();
    out.clear();
    for (const Listed& l : colliders_)
        if ((LayerBit(l.object->layer) & layerMask) && IsLive(l) && l.collider->OverlapPoint(worldPoint))
            out.push_back(l.collider);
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

void Physics2D::Deliver(Collider2D& to, Collider2D& other, uint32_t listed) {
    GameObject* obj = to.gameObject();
    if (obj->IsDestroyed()) return;
    // By index and to the count at the start: a listener may add components.
    const auto& components = obj->components();
    const size_t n = components.size();
    // A listener that made or dropped colliders and asked a query since has the list made
    // again: then listed no longer says which entry is to's.
    Listeners* known = seenVersion_ == deliveringVersion_ ? &listeners_[listed] : nullptr;
    if (known && known->components != n) {
        known->components = n;
        known->count = 0;
        for (size_t i = 0; i < n; ++i)
            if (auto* l = dynamic_cast<TriggerListener*>(components[i].get())) {
                if (known->count < Listeners::kMost) known->list[known->count] = l;
                ++known->count;
            }
    }
    if (known && known->count <= Listeners::kMost) {
        // Copied first: a listener's query may make the lists again.
        TriggerListener* list[Listeners::kMost];
        const size_t count = known->count;
        std::copy(known->list, known->list + count, list);
        for (size_t i = 0; i < count && !obj->IsDestroyed(); ++i) list[i]->OnTriggerEnter2D(other);
        return;
    }
    for (size_t i = 0; i < n && !obj->IsDestroyed(); ++i)
        if (auto* l = dynamic_cast<TriggerListener*>(components[i].get())) l->OnTriggerEnter2D(other);
}

const WorldShape& Physics2D::ShapeOf(uint32_t live) {
    if (shapedAt_[live] != stepCount_) {
        shapes_[live] = live_[live].collider->Shape();
        shapedAt_[live] = stepCount_;
    }
    return shapes_[live];
}

void Physics2D::Step() {
    if (stepping_) return;  // a listener stepping again would see half a step
    stepping_ = true;
    Refresh();

    // Only movers and triggers can meet: a still, solid collider takes no part in trigger events.
    if (seenEpoch_ != GameObject::HierarchyEpoch()) {
        seenEpoch_ = GameObject::HierarchyEpoch();
        awake_.clear();
        for (const Listed& l : colliders_)
            if (l.object->activeInHierarchy()) awake_.push_back(l);
    }

    if (live_.size() < awake_.size()) {
        const size_t n = awake_.size();
        live_.resize(n);
        movers_.resize(n);
        // With room for the far-off stand-ins that fill the movers up to a whole group of four.
        moverX_.resize(n + 3);
        moverY_.resize(n + 3);
        moverReach_.resize(n + 3);
        near_.resize(n + 3);
        triggers_.resize(n);
        shapes_.resize(n);
        shapedAt_.resize(n, 0);
    }
    ++stepCount_;
    uint32_t liveCount = 0, moverCount = 0, triggerCount = 0;
    {
        // Written through these alone, so that the colliders and transforms read in between
        // are not read again after every write.
        Live* __restrict live = live_.data();
        Near* __restrict movers = movers_.data();
        Near* __restrict triggers = triggers_.data();
        float* __restrict moverX = moverX_.data();
        float* __restrict moverY = moverY_.data();
        float* __restrict moverReach = moverReach_.data();
        const Listed* const end = awake_.data() + awake_.size();
        for (const Listed* it = awake_.data(); it != end; ++it) {
            const Listed& l = *it;
            Collider2D* c = l.collider;
            const bool trigger = c->isTrigger;
            if (!l.mover && !trigger) continue;
            if (!c->enabled || l.object->IsDestroyed()) continue;  // active in hierarchy: it is awake
            const WorldBound bound = BoundOf(l);
            if (l.mover) {
                moverX[moverCount] = bound.center.x;
                moverY[moverCount] = bound.center.y;
                moverReach[moverCount] = bound.radius;
                movers[moverCount++] = {bound, liveCount};
            }
            if (trigger) triggers[triggerCount++] = {bound, liveCount};
            live[liveCount++] = {c, l.object, l.index};
        }
    }

    // The movers' fields run on to a whole group of four, the rest standing too far off to be
    // near anything: the loop below then has no odd ones left over.
    const uint32_t moverGroups = (moverCount + 3) & ~3u;
    for (uint32_t mi = moverCount; mi < moverGroups; ++mi) {
        moverX_[mi] = moverY_[mi] = std::numeric_limits<float>::max();
        moverReach_[mi] = 0;
    }

    current_.clear();
    for (uint32_t ti = 0; ti < triggerCount; ++ti) {
        const Near& t = triggers_[ti];
        // Far apart by their bounding circles: most pairs end here, all movers at once.
        const float tx = t.bound.center.x, ty = t.bound.center.y, tr = t.bound.radius;
        const float* __restrict x = moverX_.data();
        const float* __restrict y = moverY_.data();
        const float* __restrict r = moverReach_.data();
        int32_t* __restrict near = near_.data();
        int32_t anyNear = 0;
        for (uint32_t mi = 0; mi < moverGroups; ++mi) {
            const float dx = x[mi] - tx, dy = y[mi] - ty, reach = r[mi] + tr;
            near[mi] = !(dx * dx + dy * dy > reach * reach);
            anyNear |= near[mi];
        }
        // Most steps no mover is anywhere near most triggers.
        if (!anyNear) continue;
        for (uint32_t mi = 0; mi < moverCount; ++mi) {
            if (!near_[mi]) continue;
            const Near& m = movers_[mi];
            const Live& mover = live_[m.live];
            const Live& other = live_[t.live];
            if (other.object == mover.object) continue;
            if (!PairWanted(*mover.collider, *other.collider)) continue;
            // Circles inside both that overlap (clearly, past any rounding) make the shapes
            // overlap too; only the pairs in between need the shapes themselves.
            const float dx = m.bound.center.x - tx, dy = m.bound.center.y - ty;
            const float core = (m.bound.inner + t.bound.inner) * 0.9999f;
            const bool surely = m.bound.inner > 0 && t.bound.inner > 0 && dx * dx + dy * dy < core * core;
            if (!surely && !ShapesOverlap(ShapeOf(m.live), ShapeOf(t.live))) continue;
            const uint64_t a = mover.collider->serial(), b = other.collider->serial();
            current_.push_back({std::min(a, b), std::max(a, b), mover.collider, other.collider, mover.listed,
                                other.listed});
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
    deliveringVersion_ = seenVersion_;
    for (const Contact& c : entered_) {
        Deliver(*c.mover, *c.trigger, c.moverListed);
        Deliver(*c.trigger, *c.mover, c.triggerListed);
    }
    stepping_ = false;
}

}  // namespace engine
