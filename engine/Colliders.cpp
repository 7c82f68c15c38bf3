/*
 * Keeps the list of existing colliders, builds their shapes in world space and tests those shapes
 * against each other; it also holds the table of layer names. Colliders enter the list when
 * constructed or copied and leave it when destroyed, and each such change raises a version number.
 */
#include "engine/Colliders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// Built on first use; an empty entry is a layer without a name.
std::array<std::string, kLayerCount>& LayerNames() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "IgnoreRaycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Obstacle";
        n[9] = "Truck";
        return n;
    }();
    return names;
}

// Never freed: colliders of a scene that outlives main's locals still leave it at exit.
std::vector<Collider2D*>& Registry() {
    static auto* list = [] {
        auto* v = new std::vector<Collider2D*>;
        v->reserve(256);
        return v;
    }();
    return *list;
}
// Rises when a collider or a Kinematic2D is created, copied or destroyed. Moving or disabling a
// collider leaves it as it is.
uint64_t g_version = 0;
uint64_t g_nextSerial = 1;

void Unlist(Collider2D* c) {
    auto& list = Registry();
    // Usually the newest go first (a scene tears down, a spawn is undone): look from the back.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == c) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    ++g_version;
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Half the width of a box measured along a unit axis.
float Reach(const WorldShape& box, Vec2 axis) {
    // A box with half sizes 1 and 1, turned 45 degrees, reaches about 1.41 along the x axis.
    return box.half.x * std::fabs(Dot(box.axisX, axis)) + box.half.y * std::fabs(Dot(box.axisY, axis));
}

// Two boxes are apart if a gap shows along one of their four edge directions. Touching is not
// overlap: with half sizes of 1 and no rotation, centres 2 apart give false, 1.9 apart true.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    const Vec2 d = b.center - a.center;
    const Vec2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
    for (Vec2 n : axes)
        if (std::fabs(Dot(d, n)) >= Reach(a, n) + Reach(b, n)) return false;
    return true;
}

bool BoxCircleOverlap(const WorldShape& box, const WorldShape& circle) {
    const Vec2 d = circle.center - box.center;
    const float lx = Dot(d, box.axisX), ly = Dot(d, box.axisY);
    // What is left after clamping is the distance to the nearest point of the box, 0 within its
    // span. Half sizes of 1 and a circle centred at (3, 0) give ex = 2, so a radius of 2 only
    // touches.
    const float ex = lx - std::clamp(lx, -box.half.x, box.half.x);
    const float ey = ly - std::clamp(ly, -box.half.y, box.half.y);
    return ex * ex + ey * ey < circle.radius * circle.radius;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return LayerNames()[static_cast<size_t>(layer)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) mask |= LayerBit(NameToLayer(n));
    return mask;
}

bool Layers::Register(const std::string& name, int layer) {
    if (name.empty() || layer < 0 || layer >= kLayerCount) return false;
    auto& names = LayerNames();
    // A name belongs to one layer at a time: registering it again moves it, and the target layer's
    // previous name is replaced.
    for (std::string& n : names)
        if (n == name) n.clear();
    names[static_cast<size_t>(layer)] = name;
    return true;
}

bool WorldShape::Contains(Vec2 p) const {
    const Vec2 d = p - center;
    // Points on the edge count as inside, unlike in the overlap tests.
    if (kind == Circle) return Dot(d, d) <= radius * radius;
    return std::fabs(Dot(d, axisX)) <= half.x && std::fabs(Dot(d, axisY)) <= half.y;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == WorldShape::Circle && b.kind == WorldShape::Circle) {
        const Vec2 d = b.center - a.center;
        const float r = a.radius + b.radius;
        return Dot(d, d) < r * r;
    }
    if (a.kind == WorldShape::Box && b.kind == WorldShape::Box) return BoxesOverlap(a, b);
    return a.kind == WorldShape::Box ? BoxCircleOverlap(a, b) : BoxCircleOverlap(b, a);
}

Collider2D::Collider2D() : serial_(g_nextSerial++) {
    Registry().push_back(this);
    ++g_version;
}

// Written out so that the copy gets its own serial and its own place in the list.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset(other.offset), isTrigger(other.isTrigger), enabled(other.enabled),
      serial_(g_nextSerial++) {
    Registry().push_back(this);
    ++g_version;
}

Collider2D::~Collider2D() { Unlist(this); }

bool Collider2D::IsLive() const {
    const GameObject* obj = gameObject();
    return enabled && obj && !obj->IsDestroyed() && obj->activeInHierarchy();
}

// Needs an attached game object; IsLive checks for one, this does not.
WorldShape BoxCollider2D::Shape() const {
    WorldShape s;
    s.kind = WorldShape::Box;
    const Transform& t = gameObject()->transform();
    s.center = t.TransformPoint(offset).xy();
    const Vec3 scale = t.lossyScale();
    // A mirrored object has a negative scale; the half sizes must stay positive for the clamp in
    // BoxCircleOverlap.
    s.half = {0.5f * std::fabs(size.x * scale.x), 0.5f * std::fabs(size.y * scale.y)};
    if (t.IsRotatedZ()) {
        const Vec2 cs = t.rotationCosSin();
        // axisY is axisX turned a quarter to the left: (0, 1) gives (-1, 0).
        s.axisX = {cs.x, cs.y};
        s.axisY = {-cs.y, cs.x};
    }
    return s;
}

WorldShape CircleCollider2D::Shape() const {
    WorldShape s;
    s.kind = WorldShape::Circle;
    const Transform& t = gameObject()->transform();
    s.center = t.TransformPoint(offset).xy();
    const Vec3 scale = t.lossyScale();
    // The larger scale wins, so the shape stays a circle: radius 1 at scale (2, 3) gives 3.
    s.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return s;
}

Kinematic2D::Kinematic2D() { ++g_version; }
Kinematic2D::Kinematic2D(const Kinematic2D& other) : ComponentOf(other) { ++g_version; }
Kinematic2D::~Kinematic2D() { ++g_version; }

namespace colliders_detail {
const std::vector<Collider2D*>& List() { return Registry(); }
uint64_t Version() { return g_version; }
}  // namespace colliders_detail

}  // namespace engine
