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

class GameObject;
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
    // A live mover or trigger of this Step, and its bound for the pairing (a trigger that moves
    // is both). The whole shapes of the few whose bounds meet are worked out once, when needed.
    struct Live {
        Collider2D* collider;
        const GameObject* object;
        uint32_t listed;  // index in colliders_
    };
    struct Near {
        WorldBound bound;
        uint32_t live;  // index in live_
    };
    const WorldShape& ShapeOf(uint32_t live);
    struct Contact {
        uint64_t lo, hi;  // collider serials, lo < hi
        Collider2D* mover;
        Collider2D* trigger;
        uint32_t moverListed, triggerListed;  // their places in colliders_ during this Step
        bool operator<(const Contact& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool SamePair(const Contact& o) const { return lo == o.lo && hi == o.hi; }
    };

    void Refresh();
    bool PairWanted(const Collider2D& a, const Collider2D& b) const;
    bool WasOverlapping(const Contact& c) const;
    // Tells the listeners on to's object; listed is to's place in colliders_ at delivered_.
    void Deliver(Collider2D& to, Collider2D& other, uint32_t listed);

    // A collider of this scene with what the version keeps true of it.
    struct Listed {
        enum Kind : uint8_t { Other, Box, Circle };  // the exact type, for a direct Bound
        Collider2D* collider;
        GameObject* object;
        bool mover;
        Kind kind;
        uint32_t index;  // in colliders_
    };
    // The trigger listeners among an object's components as last found: components are only
    // ever added, so while their count is the same the list holds.
    struct Listeners {
        static constexpr size_t kMost = 4;
        size_t components = ~size_t{0};
        size_t count = 0;  // more than kMost: each component is asked instead
        TriggerListener* list[kMost];
    };
    static inline WorldBound BoundOf(const Listed& l);  // made in place in Step
    // Enabled, on a live object that is active in hierarchy (Collider2D::IsLive, read inline).
    static bool IsLive(const Listed& l);

    Scene& scene_;
    uint64_t seenVersion_ = ~0ull;
    uint64_t deliveringVersion_ = 0;  // seenVersion_ when this Step's deliveries began
    std::vector<Listed> colliders_;       // this scene's, in creation order
    std::vector<Listeners> listeners_;    // parallel to colliders_
    // Those of colliders_ on objects active in hierarchy at seenEpoch_: only they can be live
    // until the hierarchy changes (the truck templates, kept inactive, drop out here).
    std::vector<Listed> awake_;
    uint64_t seenEpoch_ = 0;
    // Sized to awake_ and filled from the front each Step, so that a Step writes in place.
    std::vector<Live> live_;
    std::vector<Near> movers_, triggers_;
    std::vector<float> moverX_, moverY_, moverReach_;  // the movers' bounds again, a field at a time
    std::vector<int32_t> near_;                         // of each mover, to the trigger in hand
    std::vector<WorldShape> shapes_;   // parallel to live_, worked out at Step shapedAt_
    std::vector<uint64_t> shapedAt_;
    uint64_t stepCount_ = 0;
    std::vector<Contact> current_;
    std::vector<Contact> previous_;       // sorted
    std::vector<Contact> entered_;
    LayerMask ignore_[kLayerCount] = {};
    bool stepping_ = false;
};

}  // namespace engine
