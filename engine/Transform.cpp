#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

const Transform::World& Transform::world() const {
    if (!dirty_) return world_;
    // Most moves leave the rotation as it was: its cosine and sine are worked out only when it changes.
    if (localRot_ != trigRot_) {
        const float rad = localRot_ * kDegToRad;
        localCos_ = std::cos(rad), localSin_ = std::sin(rad);
        trigRot_ = localRot_;
    }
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
        w.rot = p.rot + localRot_;
        w.cosRot = p.cosRot * cs - p.sinRot * sn;
        w.sinRot = p.sinRot * cs + p.cosRot * sn;
        w.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y,
                   p.scale.z * localScale_.z};
        world_ = w;
    }
    dirty_ = false;
    return world_;
}

// A dirty transform always has dirty descendants (a world value is only worked out after its
// parent's), so the walk can stop at the first one already dirty.
void Transform::MarkDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    if (placedByRect_) RefusePosition();
    localPos_ = p;
    MarkDirty();
}

void Transform::RefusePosition() const {
    throw std::logic_error("\"" + (owner_ ? owner_->name : std::string("?")) +
                           "\" is an interface object: place it through its RectTransform, not its position");
}
void Transform::SetLocalRotationZ(float degrees) {
    localRot_ = degrees;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const { return world().t; }
float Transform::rotationZ() const { return world().rot; }
Vec2 Transform::rotationCosSin() const {
    const World& w = world();
    return {w.cosRot, w.sinRot};
}
Vec3 Transform::lossyScale() const { return world().scale; }

Vec3 Transform::TransformPoint(Vec3 local) const {
    const World& w = world();
    return {w.a * local.x + w.b * local.y + w.t.x, w.c * local.x + w.d * local.y + w.t.y,
            w.t.z + w.scale.z * local.z};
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

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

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
    dirty_ = false;  // force the walk below to reach the whole subtree
    MarkDirty();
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
template <class T>
void MoveTo(std::vector<T>& v, T item, int index) {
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
