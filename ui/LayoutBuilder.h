// Builds interface widgets from a layout file and keeps every named widget by "Holder.field".
// A bad layout stops the start with a message naming the file and the field.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentError.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace content {
class Document;
}  // namespace content

class WidgetRegistry {
public:
    void Add(std::string_view name, engine::GameObject* obj);
    // Adds a name not taken yet; false (and nothing changed) when it is.
    bool AddNew(std::string_view name, engine::GameObject* obj);
    engine::GameObject* Find(std::string_view name) const;
    // Throws ContentError naming the layout file when the widget or its component is missing.
    engine::GameObject* Object(std::string_view name) const;
    template <class T>
    T* Get(std::string_view name) const;
    // Every widget by its name, in name order.
    std::map<std::string, engine::GameObject*> all() const;
    size_t size() const { return count_; }
    std::string source;  // the layout files read so far, for messages

private:
    // An open table of hundreds of names, each kept once in names_; a widget is found by the hash
    // of its name, without a string made to ask for it.
    struct Slot {
        engine::GameObject* obj = nullptr;
        uint32_t hash = 0;
        uint32_t at = 0, length = 0;  // the name in names_
        bool used = false;
    };
    // The slot holding the name, or the empty one where it would go.
    size_t SlotOf(std::string_view name, uint32_t hash) const;
    std::string_view NameAt(const Slot& slot) const { return {names_.data() + slot.at, slot.length}; }
    void Grow();

    std::vector<Slot> slots_;  // a power of two of them, at most half used
    std::string names_;
    size_t count_ = 0;
};

// Reads one layout file and creates its canvases and widgets in the scene; a name may be used
// only once across all the files of a registry.
void BuildLayout(engine::Scene& scene, const std::string& path, WidgetRegistry& registry);
// The same, from the file's document when it was read already.
void BuildLayout(engine::Scene& scene, const std::string& path,
                 std::shared_ptr<const content::Document> document, WidgetRegistry& registry);

#include "engine/GameObject.h"

template <class T>
T* WidgetRegistry::Get(std::string_view name) const {
    engine::GameObject* obj = Object(name);
    T* c = obj->GetComponent<T>();
    if (!c)
        throw ContentError(source + ": widget \"" + std::string(name) + "\" lacks the component it needs");
    return c;
}
