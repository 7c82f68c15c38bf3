// Builds interface widgets from a layout file and keeps every named widget by "Holder.field".
// A bad layout stops the start with a message naming the file and the field.
#pragma once
#include <map>
#include <memory>
#include <string>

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
    void Add(const std::string& name, engine::GameObject* obj);
    // Adds a name not taken yet; false (and nothing changed) when it is.
    bool AddNew(const std::string& name, engine::GameObject* obj);
    engine::GameObject* Find(const std::string& name) const;
    // Throws ContentError naming the layout file when the widget or its component is missing.
    engine::GameObject* Object(const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const;
    const std::map<std::string, engine::GameObject*>& all() const { return widgets_; }
    std::string source;  // the layout files read so far, for messages

private:
    std::map<std::string, engine::GameObject*> widgets_;
};

// Reads one layout file and creates its canvases and widgets in the scene; a name may be used
// only once across all the files of a registry.
void BuildLayout(engine::Scene& scene, const std::string& path, WidgetRegistry& registry);
// The same, from the file's document when it was read already.
void BuildLayout(engine::Scene& scene, const std::string& path,
                 std::shared_ptr<const content::Document> document, WidgetRegistry& registry);

#include "engine/GameObject.h"

template <class T>
T* WidgetRegistry::Get(const std::string& name) const {
    engine::GameObject* obj = Object(name);
    T* c = obj->GetComponent<T>();
    if (!c) throw ContentError(source + ": widget \"" + name + "\" lacks the component it needs");
    return c;
}
