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

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition() const { return localPos_; }
    // Both throw std::logic_error on an interface object (see above).
    void SetLocalPosition(Vec3 p);
    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    // Set once a RectTransform is attached: the object is laid out on the canvas from then on.
    bool placedByRect() const { return placedByRect_; }

    // Degrees about z, counterclockwise.
    float localRotationZ() const { return localRot_; }
    void SetLocalRotationZ(float degrees);
    float rotationZ() const;  // sum of the rotations up the chain
    // Cosine and sine of rotationZ, worked out with the world values (no trigonometry per call).
    Vec2 rotationCosSin() const;
    void SetRotationZ(float worldDegrees);

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    // Product of the scales up the chain; inexact under rotated non-uniform parents.
    Vec3 lossyScale() const;

    // Maps a point from this transform's local space to world space and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents (nullptr = scene root), appended as last child. With worldPositionStays the
    // world position, rotation and (approximately) scale are kept; otherwise the local ones.
    // A parent inside this transform's own subtree is refused.
    void SetParent(Transform* p, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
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
    const World& world() const;
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable World world_{};
    mutable float trigRot_ = 0, localCos_ = 1, localSin_ = 0;  // of localRot_ when it was trigRot_
    mutable bool dirty_ = true;
    bool placedByRect_ = false;
};

}  // namespace engine
