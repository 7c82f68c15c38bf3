#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 57.29577951308232f;
}

const Transform::World& Transform::Recompute() const {
    RefreshCosSin();
    const float cs = localCos_, sn = localSin_;
    // Local matrix: rotate(scale(p)).
    const float la = cs * localScale_.x, lb = -sn * localScale_.y;
    const float lc = sn * localScale_.x, ld = cs * localScale_.y;
    if (!parent_) {
        world_ = {la, lb, lc, ld, localPos_, localRot_, cs, sn, localScale_};
    } else {
        const World& p = parent_->world();
        World w;
        w.a = p.a * la + p.b * lc;
        w.b = p.a * lb + p.b * ld;
        w.c = p.c * la + p.d * lc;
        w.d = p.c * lb + p.d * ld;
        w.t = {p.a * localPos_.x + p.b * localPos_.y + p.t.x,
               p.c * localPos_.x + p.d * localPos_.y + p.t.y,
               p.t.z + p.scale.z * localPos_.z};
        // Only a root keeps a heading pending, so the parent's angle may be the one still unknown.
        w.rot = (parent_->headingPending_ ? parent_->rotationZ() : p.rot) + localRot_;
        w.cosRot = p.cosRot * cs - p.sinRot * sn;
        w.sinRot = p.sinRot * cs + p.cosRot * sn;
        w.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y,
                   p.scale.z * localScale_.z};
        world_ = w;
    }
    dirty_ = false;
    return world_;
}

// Most moves leave the rotation as it was: its cosine and sine are worked out only when it
// changes, and a heading brings them along.
void Transform::WorkOutCosSin() const {
    const float rad = localRot_ * kDegToRad;
    localCos_ = std::cos(rad), localSin_ = std::sin(rad);
    trigRot_ = localRot_;
}

// A dirty transform always has dirty descendants (a world value is only worked out after its
// parent's), so the walk can stop at the first one already dirty.
void Transform::MarkSubtreeDirty() {
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::RefusePosition() const {
    throw std::logic_error("\"" + (owner_ ? owner_->name : std::string("?")) +
                           "\" is an interface object: place it through its RectTransform, not its position");
}
void Transform::SetLocalRotationZ(float degrees) {
    headingSource_ = nullptr;
    headingPending_ = false;
    localRot_ = degrees;
    MarkDirty();
}

void Transform::SetHeading(Vec2 d) {
    headingSource_ = nullptr;
    if (parent_) {
        SetRotationZ(std::atan2(d.y, d.x) * kRadToDeg);
        return;
    }
    KeepHeading(d);
    MarkDirty();
}

void Transform::KeepHeading(Vec2 d) const {
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    heading_ = d;
    trigRot_ = std::numeric_limits<float>::quiet_NaN();  // no angle matches until it is worked out
    localCos_ = d.x / length;
    localSin_ = d.y / length;
    headingPending_ = true;
}

void Transform::SetHeadingNow(HeadingSource& source) {
    Vec2 d;
    if (source.Heading(d)) SetHeading(d);
}

// A root keeps its source only while dirty (the world values ask it first), so nothing below
// it has read the rotation yet: no one needs telling.
void Transform::SettleHeading() const {
    HeadingSource* source = headingSource_;
    if (!source) return;
    headingSource_ = nullptr;
    Vec2 d;
    if (source->Heading(d)) KeepHeading(d);
}

void Transform::ResolveHeading() const {
    localRot_ = std::atan2(heading_.y, heading_.x) * kRadToDeg;
    // The cosine and sine already belong to this angle.
    trigRot_ = localRot_;
    headingPending_ = false;
    // A root's world angle is its own.
    world_.rot = localRot_;
}


void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    const World& w = world();
    const float det = w.a * w.d - w.b * w.c;
    const float dx = p.x - w.t.x, dy = p.y - w.t.y;
    Vec3 out;
    if (det != 0) {
        out.x = (w.d * dx - w.b * dy) / det;
        out.y = (-w.c * dx + w.a * dy) / det;
    }
    out.z = w.scale.z != 0 ? (p.z - w.t.z) / w.scale.z : 0;
    return out;
}

void Transform::SetPositionUnderParent(Vec3 p) { SetLocalPosition(parent_->InverseTransformPoint(p)); }

void Transform::SetRotationZ(float worldDegrees) {
    SetLocalRotationZ(parent_ ? worldDegrees - parent_->rotationZ() : worldDegrees);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    GameObject::HierarchyChanged();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
        parent_ = nullptr;
    } else if (owner_ && owner_->scene()) {
        owner_->scene()->RemoveRoot(owner_);
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->IsChildOf(*this)) return;  // would make a loop
    GameObject::HierarchyChanged();
    // Only a root keeps a heading pending.
    SettleHeading();
    if (headingPending_) ResolveHeading();
    Vec3 pos{}, scale{};
    float rot = 0;
    if (worldPositionStays) {
        pos = position();
        rot = rotationZ();
        scale = lossyScale();
    }
    DetachFromParent();
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    else if (owner_ && owner_->scene())
        owner_->scene()->MakeRoot(owner_);
    MarkSubtreeDirty();  // the whole subtree, whatever it was
    if (worldPositionStays) {
        // An interface object keeps its rect, which the layout reads against the new parent.
        if (!placedByRect_) SetPosition(pos);
        SetRotationZ(rot);
        if (p) {
            Vec3 ps = p->lossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            scale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
        }
        SetLocalScale(scale);
    }
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& sib = parent_->children_;
        return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
    }
    if (!owner_ || !owner_->scene()) return 0;
    const auto& roots = owner_->scene()->roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), owner_) - roots.begin());
}

namespace {
template <class T, class A>
void MoveTo(std::vector<T, A>& v, T item, int index) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_)
        MoveTo(parent_->children_, this, index);
    else if (owner_ && owner_->scene())
        MoveTo(owner_->scene()->rootList(), owner_, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace engine
