// 2D colliders of the play area, their layers, and the marker that makes an object a mover.
//
// Colliders live in world units at their object's world position: the offset is a point in the
// object's local space, sizes are scaled by the transform's lossy scale, and boxes turn with the
// object's z rotation. Physics2D (engine/Physics2D.h) answers point queries over them and sends
// trigger-entry events between movers and triggers.
//
// Every collider and every Kinematic2D enters a process-wide list when it is made and leaves it
// when it goes, so Physics2D never has to walk the scene to find them. The list is not guarded:
// scenes are stepped from one thread.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// A set of layers, one bit per layer number (bit n = layer n).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

// The bit of a layer, or 0 for a number outside 0..31.
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u;
}

// Names of the 32 layers. Known from the start: Default 0, TransparentFX 1, IgnoreRaycast 2,
// Water 4, UI 5, Obstacle 8, Truck 9.
class Layers {
public:
    // The layer of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none (or the number is out of range).
    static const std::string& LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Names a layer. A name belongs to one layer: giving it to another moves it. Returns false
    // (and changes nothing) for an empty name or a number outside 0..31.
    static bool Register(const std::string& name, int layer);
};

class Transform;

namespace colliders_detail {
// v == Vec2{}, read from the bits (both zero, of either sign): every bound asks it of its
// collider's offset each step, and this costs less than the two float comparisons.
inline bool IsZero(Vec2 v) {
    return ((std::bit_cast<uint32_t>(v.x) | std::bit_cast<uint32_t>(v.y)) << 1) == 0;
}
}  // namespace colliders_detail

// What a collider covers in the world at one moment.
struct WorldShape {
    enum Kind { Box, Circle } kind = Box;
    Vec2 center;
    Vec2 axisX{1, 0}, axisY{0, 1};  // the box's own axes (unit length)
    Vec2 half;                      // box half extents along axisX, axisY
    float radius = 0;               // circle
    // Edges count as inside.
    bool Contains(Vec2 p) const;
};

// True when the two shapes share some area; shapes that only touch do not overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// Two circles round a shape's centre: one that holds all of it and one that it holds all of.
// Enough to tell that two colliders are far apart, or that they surely overlap, for less than
// the whole shape.
struct WorldBound {
    Vec2 center;
    float radius = 0;  // never short of the shape
    float inner = 0;   // never past it
};

class Collider2D : public Component {
public:
    Vec2 offset;
    bool isTrigger = false;
    bool enabled = true;

    Collider2D();
    Collider2D(const Collider2D& other);  // a copy is a new collider with its own serial
    ~Collider2D() override;

    virtual WorldShape Shape() const = 0;
    // The same centre as Shape's.
    virtual WorldBound Bound() const = 0;
    bool OverlapPoint(Vec2 worldPoint) const { return Shape().Contains(worldPoint); }
    // Enabled, on a live object that is active in hierarchy.
    bool IsLive() const;
    // Unique among all colliders made in this process, never reused.
    uint64_t serial() const { return serial_; }

private:
    uint64_t serial_;
};

// Bound is read for every mover each step: Physics2D calls these two directly, inline.
struct BoxCollider2D : ComponentOf<BoxCollider2D, Collider2D> {
    Vec2 size{1, 1};
    WorldShape Shape() const override;
    WorldBound Bound() const override {
        const Transform& t = gameObject()->transform();
        const Vec3 scale = t.lossyScale();
        const float hx = 0.5f * std::fabs(size.x * scale.x), hy = 0.5f * std::fabs(size.y * scale.y);
        // With no offset the centre is the position, which needs no rotation (nor its heading).
        const Vec2 center =
            colliders_detail::IsZero(offset) ? t.position().xy() : t.TransformPoint(offset).xy();
        // The half diagonal reaches the corners however the box turns (a hair over, for the
        // rounding); the half of the shorter side stays inside.
        return {center, std::sqrt(hx * hx + hy * hy) * 1.0001f, std::min(hx, hy)};
    }
};

struct CircleCollider2D : ComponentOf<CircleCollider2D, Collider2D> {
    float radius = 0.5f;
    WorldShape Shape() const override;
    WorldBound Bound() const override {
        const Transform& t = gameObject()->transform();
        const Vec3 scale = t.lossyScale();
        const float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        const Vec2 center =
            colliders_detail::IsZero(offset) ? t.position().xy() : t.TransformPoint(offset).xy();
        return {center, r, r};
    }
};

// Marks an object as one that moves (by tweens or code, not by forces). Trigger entries are
// only looked for between a collider on such an object and a trigger collider elsewhere.
struct Kinematic2D : ComponentOf<Kinematic2D> {
    Kinematic2D();
    Kinematic2D(const Kinematic2D&);
    ~Kinematic2D() override;
};

// Components that want to hear about trigger entries implement this next to Component:
//   struct Truck : ComponentOf<Truck>, TriggerListener { void OnTriggerEnter2D(...) override; };
// On an entry, listeners on the mover's object get the trigger's collider and listeners on the
// trigger's object get the mover's collider.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter2D(Collider2D& other) = 0;
};

namespace colliders_detail {
// The process-wide list Physics2D reads, in the order the colliders were made. Version()
// changes whenever a collider or a Kinematic2D is made or goes.
const std::vector<Collider2D*>& List();
uint64_t Version();
}  // namespace colliders_detail

}  // namespace engine
