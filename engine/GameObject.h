// A node of the scene: a name, a tag, a transform and a list of components. Objects are made
// and owned by a Scene (Scene::CreateObject / Instantiate) and keep their address for life.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneBlocks.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();
    // In the scene's blocks (SceneBlocks.h).
    static void* operator new(std::size_t size) { return detail::TakeSceneBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::GiveBackSceneBlock(block, size);
    }

    std::string name;
    std::string tag;
    int layer = 0;

    uint64_t id() const { return id_; }  // unique within the scene, never reused
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return active_; }
    // Active and so are all its ancestors. Asked for every updating component and every
    // collider each step, so the kept answer is read inline.
    bool activeInHierarchy() const {
        return cachedEpoch_ == hierarchyEpoch_ ? cachedActive_ : WorkOutActiveInHierarchy();
    }
    void SetActive(bool active) {
        if (active_ == active) return;
        active_ = active;
        HierarchyChanged();
    }
    // Any activation or reparenting anywhere: cached activeInHierarchy answers are stale.
    static void HierarchyChanged() { ++hierarchyEpoch_; }
    // Changes with every HierarchyChanged: an object inactive in hierarchy at one value stays so
    // until the next.
    static uint64_t HierarchyEpoch() { return hierarchyEpoch_; }
    // Set by Scene::Destroy; the object is removed at the end of the step.
    bool IsDestroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    GameObject* GetChild(int i) const;
    int childCount() const { return transform_.childCount(); }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto comp = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *comp;
        Attach(std::move(comp));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (T* t = As<T>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    using ComponentList =
        std::vector<std::unique_ptr<Component>, SceneAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

private:
    friend class Scene;
    friend class CloneMap;
    // A final type is known by its type alone, which is cheaper to ask than a cast that fails.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    GameObject(Scene* scene, uint64_t id, std::string objName);
    void Attach(std::unique_ptr<Component> comp);
    bool WorkOutActiveInHierarchy() const;

    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            GameObject* go = child->gameObject();
            if (!includeInactive && !go->activeSelf()) continue;
            if (T* t = go->FindInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    Scene* scene_;
    uint64_t id_;
    bool active_ = true;
    // activeInHierarchy is asked for every component every step; the answer is kept until the
    // next activation change or reparenting anywhere.
    static inline uint64_t hierarchyEpoch_ = 1;
    mutable uint64_t cachedEpoch_ = 0;
    mutable bool cachedActive_ = false;
    bool destroyed_ = false;
    Transform transform_;
    ComponentList components_;
};

}  // namespace engine
