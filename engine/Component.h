// Behaviour attached to a GameObject. Derive through ComponentOf<T> to get Clone() for free
// (T's copy constructor is the deep copy used by Scene::Instantiate).
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/SceneBlocks.h"

namespace engine {

class GameObject;
class Transform;
class Component;
struct RectTransform;

// Pairs each object of an instantiated template with its copy, so that a copied component can
// point its references at the copy instead of the template (see Component::Remap).
class CloneMap {
public:
    // The copy of obj, or obj itself when it lies outside the copied tree.
    GameObject* Map(GameObject* obj) const;
    // The component at the same place on the copied object, or comp itself when outside.
    template <class T>
    T* Map(T* comp) const {
        return comp ? static_cast<T*>(MapComponent(comp)) : nullptr;
    }
    using Pair = std::pair<const GameObject*, GameObject*>;
    std::vector<Pair, SceneAllocator<Pair>> pairs;

private:
    Component* MapComponent(Component* comp) const;
};

class Component {
public:
    Component() = default;
    Component(const Component&) = default;  // the owner is set again by the copy's object
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // In the scene's blocks (SceneBlocks.h).
    static void* operator new(std::size_t size) { return detail::TakeSceneBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::GiveBackSceneBlock(block, size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(block, size, align);
    }

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on each copied component once the whole tree is copied.
    virtual void Remap(const CloneMap&) {}
    // Once per fixed step while the object is active in hierarchy, in creation order.
    virtual void Update() {}
    // Just before the object is removed at the end of the step it was destroyed in.
    virtual void OnDestroy() {}

    // False for components known not to override Update: the scene skips them each step.
    bool updates() const { return updates_; }
    // True while Update has nothing to do until the component's own calls give it work again
    // (an emitter with no particles left): the scene passes it by without the call.
    bool resting() const { return resting_; }
    // True for a RectTransform: its object is laid out on the canvas.
    bool placesByRect() const { return placesByRect_; }

protected:
    bool updates_ = true;
    bool placesByRect_ = false;
    bool resting_ = false;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

template <class T, class Base = Component>
struct ComponentOf : Base {
    using Base::Base;
    ComponentOf() {
        this->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        this->placesByRect_ = std::is_same_v<T, RectTransform>;
    }
    ComponentOf(const ComponentOf&) = default;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

}  // namespace engine
