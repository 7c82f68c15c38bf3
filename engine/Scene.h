// The scene: owns every GameObject, the game time, the routines, the tweens, the input, the
// interface event system, the change events and the random source, and runs the game one fixed
// step at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Events.h"
#include "engine/GameObject.h"
#include "engine/GameTime.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Routines.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace engine {

class Scene {
public:
    explicit Scene(uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of templ, its components (Clone, then Remap) and all its children, with the
    // same names, tags, layers, local transforms and active flags. templ may be an inactive
    // object kept in the scene as a template; the copy is then inactive too.
    GameObject* Instantiate(const GameObject& templ, GameObject* parent = nullptr);
    // The same, the copy named name instead of templ's name (the rows built from one template).
    GameObject* Instantiate(const GameObject& templ, std::string name, GameObject* parent);
    // Marks obj and its children destroyed now; they are removed at the end of the current
    // step (or of the next step when called between steps). Their routines are stopped and
    // the tweens on their transforms and components are killed. nullptr is ignored.
    void Destroy(GameObject* obj);

    // Finds skip destroyed objects and, unless asked, objects not active in hierarchy.
    GameObject* Find(const std::string& name, bool includeInactive = false) const;
    GameObject* FindWithTag(const std::string& tag, bool includeInactive = false) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag,
                                                    bool includeInactive = false) const;
    GameObject* FindById(uint64_t id) const;

    // Root objects in order (creation order, or as rearranged by sibling calls).
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every live object in tree order (roots in order, then depth-first), depth 0 at roots.
    void ForEach(const std::function<void(GameObject&, int depth)>& fn) const;
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    // One fixed step: time advances; pointer events go to the event system; Update of the
    // components (creation order); routines resume; tweens advance by the scaled dt; pending
    // destroys are carried out; the step's keys and pointer events are cleared.
    void Step();
    // round(seconds * 60) steps.
    void StepSeconds(double seconds);

    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Routines& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    Input& input() { return input_; }
    EventSystem& eventSystem() { return events_; }
    // The typed change events of the game (see Events.h).
    Events& events() { return changes_; }
    Random& random() { return random_; }

    // When true (the default) Step hands each pointer event to the event system and marks
    // those it took as overInterface.
    bool dispatchPointerEvents = true;

private:
    friend class Transform;
    friend class GameObject;
    void RegisterComponent(Component* c) {
        if (!c->updates()) return;
        updateList_.push_back(c);
        awakeEpoch_ = 0;
    }
    void MakeRoot(GameObject* obj);   // appended as last root
    void RemoveRoot(GameObject* obj);
    std::vector<GameObject*>& rootList() { return roots_; }
    GameObject* CopyTree(const GameObject& src, std::string name, GameObject* parent, CloneMap& map);
    void MarkDestroyed(GameObject& obj);
    void FlushDestroyed();

    GameTime time_;
    Random random_;
    Input input_;
    TweenManager tweens_;
    Routines routines_;
    EventSystem events_;
    Events changes_;
    // Declared last so that objects go first: component destructors may still use the above.
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> roots_;
    std::vector<Component*> updateList_;  // creation order
    // The indices in updateList_ of the components whose objects were active in hierarchy at
    // awakeEpoch_ (0: to be made again). Until the hierarchy changes only they can update, so
    // a step skips the rest (interface widgets, templates) without asking each.
    std::vector<uint32_t> awake_;
    uint64_t awakeEpoch_ = 0;
    std::vector<GameObject*> pendingDestroy_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
