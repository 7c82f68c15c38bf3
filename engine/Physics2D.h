// Point queries and trigger entries over the colliders of one scene.
//
// The game keeps one Physics2D next to its Scene and calls Step() once per fixed step, after
// the scene has stepped (so that this step's tweens have moved the trucks):
//     scene.Step();
//     physics.Step();
// Step() may also be called from a component's Update; it then sees the positions the tweens
// left at the end of the previous step.
//
// A collider takes part when it is enabled and its object is active in hierarchy and not
// destroyed. Colliders and Kinematic2D markers are picked up on the next query after they are
// made or go; between such changes a Step allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Colliders.h"
#include "engine/Math.h"

namespace engine {

class Scene;

class Physics2D {
public:
    explicit Physics2D(Scene& scene);
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The collider under the point on one of the mask's layers, triggers included, or nullptr.
    // When several are hit, the one whose object was created last wins (ties: the collider
    // added first to that object).
    Collider2D* OverlapPoint(Vec2 worldPoint, LayerMask layerMask = kAllLayers);
    // Every collider under the point, in the order OverlapPoint prefers them; out is cleared.
    void OverlapPointAll(Vec2 worldPoint, LayerMask layerMask, std::vector<Collider2D*>& out);

    // Finds the pairs of a mover's collider (its object has a Kinematic2D) and a trigger
    // collider on another object that overlap now and did not at the previous Step, and calls
    // OnTriggerEnter2D once for each such entry on every TriggerListener component: the
    // mover's object first, then the trigger's. Leaving and coming back is a new entry. Two
    // movers whose colliders are both triggers make one entry, not two. Objects destroyed by
    // an earlier callback of the same Step are not called. Pairs are remembered by collider
    // serial, so colliders that go away simply drop out.
    void Step();

    // Trigger entries between the two layers are not looked for (both orders). Point queries
    // are not affected.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Pairs overlapping at the last Step.
    int overlapCount() const { return static_cast<int>(previous_.size()); }

private:
    struct Entry {
        Collider2D* collider;
        WorldShape shape;
        uint64_t objectId;
        bool mover;
        float bound;  // radius of a circle round the shape's centre that holds all of it
    };
    struct Contact {
        uint64_t lo, hi;  // collider serials, lo < hi
        Collider2D* mover;
        Collider2D* trigger;
        bool operator<(const Contact& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool SamePair(const Contact& o) const { return lo == o.lo && hi == o.hi; }
    };

    void Refresh();
    bool PairWanted(const Collider2D& a, const Collider2D& b) const;
    bool WasOverlapping(const Contact& c) const;
    static void Deliver(Collider2D& to, Collider2D& other);

    Scene& scene_;
    uint64_t seenVersion_ = ~0ull;
    std::vector<Collider2D*> colliders_;  // this scene's, in creation order
    std::vector<char> isMover_;           // parallel to colliders_ (not vector<bool>: read every step)
    std::vector<Entry> live_;             // this Step's live movers and triggers, with their shapes
    std::vector<size_t> triggers_;        // the triggers among them, by index
    std::vector<Contact> current_;
    std::vector<Contact> previous_;       // sorted
    std::vector<Contact> entered_;
    LayerMask ignore_[kLayerCount] = {};
    bool stepping_ = false;
};

}  // namespace engine
