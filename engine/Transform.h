// Where an object sits: local position, z rotation and scale relative to its parent, and the
// world values worked out from the parent chain (scale, then rotate about z, then translate).
// World values are cached and refreshed lazily when a transform up the chain changes.
//
//     machine->transform().SetPosition({x, y, 0});              // a world object
//     earnings->GetComponent<RectTransform>()->anchoredPosition = {0, 470};  // an interface object
//
// The one rule: an interface object (one with a RectTransform) is placed by its rect alone. Its
// position here is never read by the layout, so setting it throws instead of doing nothing;
// its scale and rotation still apply around the rect's pivot.
#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/SceneBlocks.h"

namespace engine {

class GameObject;

// Says which way a transform should face, when asked (see Transform::SetHeadingFrom).
class HeadingSource {
public:
    // The world direction to face, not zero; false keeps the rotation as it was.
    virtual bool Heading(Vec2& direction) = 0;

protected:
    ~HeadingSource() = default;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition() const { return localPos_; }
    // Both throw std::logic_error on an interface object (see above).
    void SetLocalPosition(Vec3 p) {
        if (placedByRect_) RefusePosition();
        localPos_ = p;
        MarkDirty();
    }
    // A root's world values are its local ones: read without working out its world matrix.
    Vec3 position() const { return parent_ ? world().t : localPos_; }
    void SetPosition(Vec3 world) {
        if (parent_) SetPositionUnderParent(world);
        else SetLocalPosition(world);
    }
    // Set once a RectTransform is attached: the object is laid out on the canvas from then on.
    bool placedByRect() const { return placedByRect_; }

    // Degrees about z, counterclockwise.
    float localRotationZ() const {
        if (headingSource_) SettleHeading();
        if (headingPending_) ResolveHeading();
        return localRot_;
    }
    void SetLocalRotationZ(float degrees);
    // Sum of the rotations up the chain.
    float rotationZ() const {
        if (headingSource_) SettleHeading();
        if (headingPending_) ResolveHeading();
        return world().rot;
    }
    // Cosine and sine of rotationZ, worked out with the world values (no trigonometry per call).
    // A root's are its local ones, read without working out its world matrix (a truck's box
    // near a trigger).
    Vec2 rotationCosSin() const {
        if (!parent_) {
            RefreshCosSin();
            return {localCos_, localSin_};
        }
        const World& w = world();
        return {w.cosRot, w.sinRot};
    }
    // rotationZ() != 0, without working out the angle of a heading set below (whose angle is 0
    // just when it points along +x).
    bool IsRotatedZ() const {
        if (headingSource_) SettleHeading();
        if (headingPending_) return !(heading_.y == 0 && heading_.x > 0);
        return world().rot != 0;
    }
    void SetRotationZ(float worldDegrees);
    // Turns the +x axis to face along a world direction (not zero), as SetRotationZ with its
    // angle would. A transform at the root keeps the direction and works the angle out only
    // when it is read: something turned every step (a truck on its road) costs no trigonometry.
    void SetHeading(Vec2 worldDirection);
    // SetHeading with the direction the source gives, asked only once the rotation is read
    // (at once under a parent, whose own turning would otherwise change the answer). Until
    // then the transform keeps the source: one that goes away first calls SettleHeading.
    void SetHeadingFrom(HeadingSource& source) {
        if (parent_) return SetHeadingNow(source);
        headingSource_ = &source;
        MarkDirty();
    }
    // Asks a source kept by SetHeadingFrom now, if one is kept.
    void SettleHeading() const;
    const HeadingSource* headingSource() const { return headingSource_; }

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    // Product of the scales up the chain; inexact under rotated non-uniform parents.
    Vec3 lossyScale() const { return parent_ ? world().scale : localScale_; }

    // Maps a point from this transform's local space to world space and back.
    Vec3 TransformPoint(Vec3 local) const {
        if (!parent_ && dirty_) return RootPoint(local);
        const World& w = world();
        return {w.a * local.x + w.b * local.y + w.t.x, w.c * local.x + w.d * local.y + w.t.y,
                w.t.z + w.scale.z * local.z};
    }
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents (nullptr = scene root), appended as last child. With worldPositionStays the
    // world position, rotation and (approximately) scale are kept; otherwise the local ones.
    // A parent inside this transform's own subtree is refused.
    void SetParent(Transform* p, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    using ChildList = std::vector<Transform*, SceneAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    // Index among the parent's children, or among the scene's roots.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    GameObject* gameObject() const { return owner_; }

private:
    friend class Scene;
    friend class GameObject;
    [[noreturn]] void RefusePosition() const;
    struct World {
        float a = 1, b = 0, c = 0, d = 1;  // x' = a*x + b*y + tx, y' = c*x + d*y + ty
        Vec3 t{};
        float rot = 0;
        float cosRot = 1, sinRot = 0;  // of rot
        Vec3 scale{1, 1, 1};
    };
    // Read on every query: the clean case stays inline.
    const World& world() const { return dirty_ ? Recompute() : world_; }
    const World& Recompute() const;
    // The angle of a heading kept by SetHeading.
    void ResolveHeading() const;
    void SetPositionUnderParent(Vec3 world);
    // TransformPoint of a root that moved since its world values were worked out, from its
    // local values as those would be (a mover's collider is read once a step, so nothing is kept).
    Vec3 RootPoint(Vec3 local) const {
        RefreshCosSin();
        // The matrix Recompute makes for a root, term for term.
        const float a = localCos_ * localScale_.x, b = -localSin_ * localScale_.y;
        const float c = localSin_ * localScale_.x, d = localCos_ * localScale_.y;
        return {a * local.x + b * local.y + localPos_.x, c * local.x + d * local.y + localPos_.y,
                localPos_.z + localScale_.z * local.z};
    }
    // Brings localCos_ and localSin_ up to the rotation (a pending heading has them already).
    void RefreshCosSin() const {
        if (headingSource_) SettleHeading();
        if (!headingPending_ && localRot_ != trigRot_) WorkOutCosSin();
    }
    void SetHeadingNow(HeadingSource& source);
    // The root case of SetHeading, on the values a read may still change.
    void KeepHeading(Vec2 direction) const;
    void WorkOutCosSin() const;
    // Moves are many and most find the transform dirty already: that case stays inline.
    void MarkDirty() {
        if (!dirty_) MarkSubtreeDirty();
    }
    void MarkSubtreeDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vec3 localPos_{};
    mutable float localRot_ = 0;  // mutable for ResolveHeading only
    Vec3 localScale_{1, 1, 1};
    mutable World world_{};
    mutable float trigRot_ = 0, localCos_ = 1, localSin_ = 0;  // of localRot_ when it was trigRot_
    // Set by SetHeading on a root: localCos_ and localSin_ hold the heading's direction and
    // localRot_ is stale until ResolveHeading works its angle out from heading_.
    mutable bool headingPending_ = false;
    mutable Vec2 heading_{1, 0};
    // Kept by SetHeadingFrom on a root, which is dirty until it is asked.
    mutable HeadingSource* headingSource_ = nullptr;
    mutable bool dirty_ = true;
    bool placedByRect_ = false;
};

}  // namespace engine
