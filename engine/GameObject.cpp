/*
 * Holds the out-of-line parts of scene objects: the cached active state, component attachment, and
 * the mapping of references from originals to their clones.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, uint64_t id, std::string objName)
    : name(std::move(objName)), scene_(scene), id_(id), transform_(this) {}

GameObject::~GameObject() = default;

// Asking the parent through activeInHierarchy fills the caches up the chain too, until an inactive
// object or a current cache ends the walk.
bool GameObject::WorkOutActiveInHierarchy() const {
    bool active = active_;
    if (active)
        if (const Transform* p = transform_.parent()) active = p->gameObject()->activeInHierarchy();
    cachedActive_ = active;
    cachedEpoch_ = hierarchyEpoch_;
    return active;
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
}

GameObject* GameObject::GetChild(int i) const { return transform_.GetChild(i)->gameObject(); }

// The owner is set before RegisterComponent, so the scene receives a component that already knows
// its object.
void GameObject::Attach(std::unique_ptr<Component> comp) {
    comp->owner_ = this;
    // Room for the usual few at once, rather than growing one at a time.
    if (components_.capacity() == 0) components_.reserve(4);
    if (comp->placesByRect()) transform_.placedByRect_ = true;
    Component* raw = comp.get();
    components_.push_back(std::move(comp));
    if (scene_) scene_->RegisterComponent(raw);
}

Transform& Component::transform() const { return owner_->transform(); }

// An object outside the pairs maps to itself, so references leading out of the cloned set stay as
// they were.
GameObject* CloneMap::Map(GameObject* obj) const {
    for (const auto& [from, to] : pairs)
        if (from == obj) return to;
    return obj;
}

// Pairs components by position: the original's component 2 maps to the clone's component 2, so
// both lists must keep the same order. With no counterpart, comp itself comes back.
Component* CloneMap::MapComponent(Component* comp) const {
    const GameObject* owner = comp->gameObject();
    for (const auto& [from, to] : pairs) {
        if (from != owner) continue;
        const auto& src = from->components_;
        for (size_t i = 0; i < src.size() && i < to->components_.size(); ++i)
            if (src[i].get() == comp) return to->components_[i].get();
        break;
    }
    return comp;
}

}  // namespace engine
