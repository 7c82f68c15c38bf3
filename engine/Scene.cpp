#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

Scene::Scene(uint64_t seed) : random_(seed), events_(*this) {
    // The game's scene holds about three thousand objects once it has started.
    objects_.reserve(4096);
    updateList_.reserve(256);
    awake_.reserve(256);
    pendingDestroy_.reserve(32);
}

Scene::~Scene() {
    // Frames and tweens may point into objects: end them before the objects go.
    routines_.StopEverything();
    tweens_.KillAll();
    roots_.clear();
    updateList_.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, nextId_++, std::move(name))));
    GameObject* obj = objects_.back().get();
    if (!parent) {
        roots_.push_back(obj);
        return obj;
    }
    // The last child of its parent, as SetParent would make it; a new object is dirty already.
    Transform& t = obj->transform();
    t.parent_ = &parent->transform();
    t.parent_->children_.push_back(&t);
    GameObject::HierarchyChanged();
    return obj;
}

GameObject* Scene::CopyTree(const GameObject& src, std::string name, GameObject* parent, CloneMap& map) {
    // Counted first: a copy placed under the template itself must not copy itself again.
    const int n = src.transform().childCount();
    GameObject* obj = CreateObject(std::move(name), parent);
    // Room for what is copied into it, made once.
    obj->components_.reserve(src.components_.size());
    obj->transform().children_.reserve(static_cast<size_t>(n));
    map.pairs.emplace_back(&src, obj);
    obj->tag = src.tag;
    obj->layer = src.layer;
    obj->active_ = src.active_;
    const Transform& st = src.transform();
    Transform& t = obj->transform();
    t.SetLocalPosition(st.localPosition());
    t.SetLocalRotationZ(st.localRotationZ());
    t.SetLocalScale(st.localScale());
    for (const auto& c : src.components()) obj->Attach(c->Clone());
    for (int i = 0; i < n; ++i) {
        const GameObject& child = *st.GetChild(i)->gameObject();
        CopyTree(child, child.name, obj, map);
    }
    return obj;
}

GameObject* Scene::Instantiate(const GameObject& templ, GameObject* parent) {
    return Instantiate(templ, templ.name, parent);
}

GameObject* Scene::Instantiate(const GameObject& templ, std::string name, GameObject* parent) {
    CloneMap map;
    map.pairs.reserve(16);
    GameObject* copy = CopyTree(templ, std::move(name), parent, map);
    for (const auto& [from, to] : map.pairs)
        for (const auto& c : to->components()) c->Remap(map);
    return copy;
}

void Scene::MarkDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    pendingDestroy_.push_back(&obj);
    for (Transform* c : obj.transform().children()) MarkDestroyed(*c->gameObject());
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->scene_ != this) return;
    MarkDestroyed(*obj);
}

void Scene::FlushDestroyed() {
    // Callbacks below may destroy more objects; those are handled in the same flush.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        GameObject* obj = pendingDestroy_[i];
        // First, so that anything it starts for itself is stopped below.
        for (size_t k = 0; k < obj->components().size(); ++k) obj->components()[k]->OnDestroy();
        routines_.StopAll(obj);
        routines_.StopAll(&obj->transform());
        tweens_.KillTarget(obj);
        tweens_.KillTarget(&obj->transform());
        changes_.Disconnect(obj);
        changes_.Disconnect(&obj->transform());
        for (const auto& c : obj->components()) {
            routines_.StopAll(c.get());
            tweens_.KillTarget(c.get());
            changes_.Disconnect(c.get());
        }
        events_.Forget(obj);
    }
    if (pendingDestroy_.empty()) return;
    // Unlink from live parents; children in the same batch are unlinked with their parent.
    for (GameObject* obj : pendingDestroy_) {
        GameObject* parent = obj->parent();
        if (!parent || !parent->destroyed_) obj->transform().DetachFromParent();
    }
    std::erase_if(updateList_, [](Component* c) { return c->gameObject()->destroyed_; });
    awakeEpoch_ = 0;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    pendingDestroy_.clear();
}

GameObject* Scene::Find(const std::string& name, bool includeInactive) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name == name && (includeInactive || o->activeInHierarchy()))
            return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag, bool includeInactive) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && (includeInactive || o->activeInHierarchy()))
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag,
                                                       bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && (includeInactive || o->activeInHierarchy()))
            out.push_back(o.get());
    return out;
}

GameObject* Scene::FindById(uint64_t id) const {
    for (const auto& o : objects_)
        if (o->id_ == id && !o->destroyed_) return o.get();
    return nullptr;
}

namespace {
void Visit(GameObject& obj, int depth, const std::function<void(GameObject&, int)>& fn) {
    if (obj.IsDestroyed()) return;
    fn(obj, depth);
    const Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i)->gameObject(), depth + 1, fn);
}
}  // namespace

void Scene::ForEach(const std::function<void(GameObject&, int depth)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i) Visit(*roots_[i], 0, fn);
}

void Scene::MakeRoot(GameObject* obj) { roots_.push_back(obj); }

void Scene::RemoveRoot(GameObject* obj) {
    // From the end, where the roots just made are.
    auto it = std::find(roots_.rbegin(), roots_.rend(), obj);
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void Scene::Step() {
    time_.Advance();
    const uint64_t frame = time_.frameCount();
    routines_.SetFrame(frame);
    input_.BeginStep();
    if (dispatchPointerEvents) {
        for (PointerEvent& e : input_.pointerEvents()) e.overInterface = events_.HandlePointer(e);
        for (const WheelEvent& w : input_.wheelEvents()) events_.HandleWheel(w);
    }

    // Components added during the pass start updating on the next step.
    const size_t n = updateList_.size();
    const uint64_t epoch = GameObject::HierarchyEpoch();
    if (awakeEpoch_ != epoch) {
        awake_.clear();
        for (size_t i = 0; i < n; ++i)
            if (updateList_[i]->gameObject()->activeInHierarchy()) awake_.push_back(static_cast<uint32_t>(i));
        awakeEpoch_ = epoch;
    }
    // The awake ones while nothing is switched on or off; once an update does, every component
    // after it is asked again.
    size_t next = 0;
    for (uint32_t i : awake_) {
        if (GameObject::HierarchyEpoch() != epoch) break;
        next = i + 1;
        Component* c = updateList_[i];
        if (!c->gameObject()->destroyed_ && !c->resting()) c->Update();
    }
    if (GameObject::HierarchyEpoch() != epoch) {
        for (size_t i = next; i < n; ++i) {
            Component* c = updateList_[i];
            GameObject* obj = c->gameObject();
            if (!obj->destroyed_ && !c->resting() && obj->activeInHierarchy()) c->Update();
        }
    }

    routines_.Resume(frame, GameTime::kFixedStep * time_.timeScale, GameTime::kFixedStep);
    tweens_.Advance(time_.deltaTime());
    FlushDestroyed();
    input_.EndStep();
}

void Scene::StepSeconds(double seconds) {
    const long steps = std::lround(seconds * GameTime::kStepsPerSecond);
    for (long i = 0; i < steps; ++i) Step();
}

}  // namespace engine
