#include "ui/LayoutBuilder.h"

#include <string_view>

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"

using content::Ctx;
using content::json;

void WidgetRegistry::Add(const std::string& name, engine::GameObject* obj) { widgets_[name] = obj; }

bool WidgetRegistry::AddNew(const std::string& name, engine::GameObject* obj) {
    return widgets_.try_emplace(name, obj).second;
}

engine::GameObject* WidgetRegistry::Find(const std::string& name) const {
    auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

engine::GameObject* WidgetRegistry::Object(const std::string& name) const {
    engine::GameObject* obj = Find(name);
    if (!obj) throw ContentError(source + ": no widget named \"" + name + "\"");
    return obj;
}

namespace {

// Content ranges, in canvas pixels (1080 x 1920): a widget lies within two canvases of the
// screen, a text fits a label, a name is a short key.
constexpr float kReach = 3840;
constexpr int kMaxOrder = 1000;
constexpr size_t kNameChars = 64;
constexpr size_t kTextChars = 200;

engine::Vec2 Unit(const json& v, const Ctx& ctx) { return content::Vec2In(v, ctx, {0, 0}, {1, 1}); }
engine::Vec2 Pixels(const json& v, const Ctx& ctx) {
    return content::Vec2In(v, ctx, {-kReach, -kReach}, {kReach, kReach});
}
float Fraction(const json& v, const Ctx& ctx) { return static_cast<float>(content::NumberIn(v, ctx, 0, 1)); }

engine::Color ColorOf(const json& v, const Ctx& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            auto hex = [&](size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
    }
    ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

bool IsBelow(const engine::GameObject* obj, const engine::GameObject* ancestor) {
    for (const engine::GameObject* o = obj ? obj->parent() : nullptr; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Where a node lies in its file. Its name ("canvases[0].children[2]") is spelled out only for a
// message: a layout of hundreds of widgets is read without building one.
struct Where {
    const Ctx* canvas = nullptr;  // the entry of "canvases" the node's tree starts at
    const Where* parent = nullptr;
    size_t index = 0;  // among the parent's children
    Ctx ctx() const { return parent ? (parent->ctx() / "children")[index] : *canvas; }
    Ctx operator/(const char* key) const { return ctx() / key; }
};

// A content reader, run without the field's name unless the value is bad.
template <class Read>
auto Named(const json& v, const Where& w, const char* key, Read read) {
    return content::ReadUnnamed(v, read, [&] { return w / key; });
}

// The member of an object, or nullptr (also for a value that is not an object).
const json* Member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The members a widget's node may have, found in one pass over it; other members are ignored.
struct NodeMembers {
    const json *name = nullptr, *anchor = nullptr, *anchorMin = nullptr, *anchorMax = nullptr, *pivot = nullptr,
               *pos = nullptr, *size = nullptr, *canvas = nullptr, *group = nullptr, *image = nullptr,
               *text = nullptr, *button = nullptr, *toggle = nullptr, *input = nullptr, *tag = nullptr,
               *active = nullptr, *children = nullptr, *scroll = nullptr;
};

NodeMembers MembersOf(const json& node) {
    NodeMembers m;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string_view key = it.key();
        const json* v = &it.value();
        if (key == "name") m.name = v;
        else if (key == "anchor") m.anchor = v;
        else if (key == "anchorMin") m.anchorMin = v;
        else if (key == "anchorMax") m.anchorMax = v;
        else if (key == "pivot") m.pivot = v;
        else if (key == "pos") m.pos = v;
        else if (key == "size") m.size = v;
        else if (key == "canvas") m.canvas = v;
        else if (key == "group") m.group = v;
        else if (key == "image") m.image = v;
        else if (key == "text") m.text = v;
        else if (key == "button") m.button = v;
        else if (key == "toggle") m.toggle = v;
        else if (key == "input") m.input = v;
        else if (key == "tag") m.tag = v;
        else if (key == "active") m.active = v;
        else if (key == "children") m.children = v;
        else if (key == "scroll") m.scroll = v;
    }
    return m;
}

// "scroll": {"viewport": name, "content": name, "vertical", "horizontal", "threshold"}: the
// viewport lies below the scroll view and clips, the content lies below the viewport.
void BuildScroll(engine::GameObject* obj, const json& sc, const Ctx& ctx, const WidgetRegistry& registry) {
    if (!sc.is_object()) ctx.Fail("expected an object");
    auto& scroll = obj->AddComponent<engine::ScrollRect>();
    auto below = [&](const char* key, const engine::GameObject* ancestor, const char* what) {
        Ctx kc = ctx / key;
        std::string name = content::String(content::Require(sc, key, ctx), kc);
        engine::GameObject* w = registry.Find(name);
        if (!w || !IsBelow(w, ancestor)) kc.Fail("\"" + name + "\" is not a widget below " + what);
        return w;
    };
    scroll.viewport = below("viewport", obj, "the scroll view");
    scroll.content = below("content", scroll.viewport, "the viewport");
    if (!scroll.viewport->GetComponent<engine::RectMask2D>()) scroll.viewport->AddComponent<engine::RectMask2D>();
    if (sc.contains("vertical")) scroll.vertical = content::Bool(sc["vertical"], ctx / "vertical");
    if (sc.contains("horizontal")) scroll.horizontal = content::Bool(sc["horizontal"], ctx / "horizontal");
    if (sc.contains("threshold")) {
        scroll.dragThreshold =
            static_cast<float>(content::NumberIn(sc["threshold"], ctx / "threshold", 0, 500));
    }
}

engine::TextAlign AlignOf(const std::string& s, const Ctx& ctx) {
    if (s == "left") return engine::TextAlign::Left;
    if (s == "center") return engine::TextAlign::Center;
    if (s == "right") return engine::TextAlign::Right;
    ctx.Fail("expected \"left\", \"center\" or \"right\"");
}

// The readers of the fields below, each with its range.
std::string NameOf(const json& v, const Ctx& ctx) { return content::TextIn(v, ctx, kNameChars); }
std::string LabelOf(const json& v, const Ctx& ctx) {
    return content::TextIn(v, ctx, kTextChars, content::TextKind::Label);
}
engine::TextAlign Align(const json& v, const Ctx& ctx) { return AlignOf(content::String(v, ctx), ctx); }
int SortingOrder(const json& v, const Ctx& ctx) { return content::IntIn(v, ctx, -kMaxOrder, kMaxOrder); }
int FontSize(const json& v, const Ctx& ctx) { return content::IntIn(v, ctx, 8, 320); }
int CharacterLimit(const json& v, const Ctx& ctx) { return content::IntIn(v, ctx, 0, 200); }
const json* ArrayOf(const json& v, const Ctx& ctx) { return &content::Array(v, ctx); }

void BuildNode(engine::Scene& scene, const json& node, engine::GameObject* parent, const Where& w,
               WidgetRegistry& registry) {
    if (!node.is_object()) w.ctx().Fail("expected an object");
    const NodeMembers m = MembersOf(node);
    if (!m.name) (w / "name").Fail("missing");
    std::string name = Named(*m.name, w, "name", NameOf);
    engine::GameObject* obj = scene.CreateObject(name, parent);
    if (!registry.AddNew(name, obj)) (w / "name").Fail("\"" + name + "\" is used twice");

    auto& rt = obj->AddComponent<engine::RectTransform>();
    if (m.anchor) rt.anchorMin = rt.anchorMax = Named(*m.anchor, w, "anchor", Unit);
    if (m.anchorMin) rt.anchorMin = Named(*m.anchorMin, w, "anchorMin", Unit);
    if (m.anchorMax) rt.anchorMax = Named(*m.anchorMax, w, "anchorMax", Unit);
    if (m.pivot) rt.pivot = Named(*m.pivot, w, "pivot", Unit);
    if (m.pos) rt.anchoredPosition = Named(*m.pos, w, "pos", Pixels);
    if (m.size) rt.sizeDelta = Named(*m.size, w, "size", Pixels);

    if (const json* c = m.canvas) {
        auto& canvas = obj->AddComponent<engine::Canvas>();
        if (const json* v = Member(*c, "sortingOrder"))
            canvas.sortingOrder = Named(*v, w, "canvas.sortingOrder", SortingOrder);
        if (const json* v = Member(*c, "coversScreen"))
            canvas.coversScreen = Named(*v, w, "canvas.coversScreen", content::Bool);
    }
    if (const json* g = m.group) {
        auto& group = obj->AddComponent<engine::CanvasGroup>();
        if (const json* v = Member(*g, "alpha")) group.alpha = Named(*v, w, "group.alpha", Fraction);
        if (const json* v = Member(*g, "interactable"))
            group.interactable = Named(*v, w, "group.interactable", content::Bool);
        if (const json* v = Member(*g, "blocksRaycasts"))
            group.blocksRaycasts = Named(*v, w, "group.blocksRaycasts", content::Bool);
    }
    if (const json* im = m.image) {
        auto& image = obj->AddComponent<engine::Image>();
        if (const json* v = Member(*im, "sprite")) image.sprite = Named(*v, w, "image.sprite", NameOf);
        if (const json* v = Member(*im, "color")) image.color = Named(*v, w, "image.color", ColorOf);
        if (const json* v = Member(*im, "fill")) image.fillAmount = Named(*v, w, "image.fill", Fraction);
        if (const json* v = Member(*im, "raycast"))
            image.raycastTarget = Named(*v, w, "image.raycast", content::Bool);
    }
    if (const json* tx = m.text) {
        auto& text = obj->AddComponent<engine::Text>();
        if (const json* v = Member(*tx, "text")) text.text = Named(*v, w, "text.text", LabelOf);
        if (const json* v = Member(*tx, "size")) text.fontSize = Named(*v, w, "text.size", FontSize);
        if (const json* v = Member(*tx, "color")) text.color = Named(*v, w, "text.color", ColorOf);
        if (const json* v = Member(*tx, "align")) text.alignment = Named(*v, w, "text.align", Align);
    }
    if (m.button) {
        obj->AddComponent<engine::Button>();
    }
    // A switch, drawn by its own image; "on" is where it starts before the game sets it.
    if (const json* tg = m.toggle) {
        if (!tg->is_object()) (w / "toggle").Fail("expected an object");
        auto& toggle = obj->AddComponent<engine::Toggle>();
        if (const json* v = Member(*tg, "on"))
            toggle.SetIsOn(Named(*v, w, "toggle.on", content::Bool), false);
    }
    // A one-line text input showing its text in the object's own text: "limit" characters at
    // most (0: none), and a placeholder while it is empty.
    if (const json* in = m.input) {
        if (!in->is_object()) (w / "input").Fail("expected an object");
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) (w / "input").Fail("an input field needs a \"text\" of its own to show what is typed");
        auto& field = obj->AddComponent<engine::InputField>();
        field.textComponent = text;
        if (const json* v = Member(*in, "limit"))
            field.characterLimit = static_cast<size_t>(Named(*v, w, "input.limit", CharacterLimit));
        if (const json* v = Member(*in, "placeholder"))
            field.placeholder = Named(*v, w, "input.placeholder", LabelOf);
    }
    if (m.tag) obj->tag = Named(*m.tag, w, "tag", NameOf);
    if (m.active) obj->SetActive(Named(*m.active, w, "active", content::Bool));

    if (const json* v = m.children) {
        const json& kids = *Named(*v, w, "children", ArrayOf);
        for (size_t i = 0; i < kids.size(); ++i)
            BuildNode(scene, kids[i], obj, Where{w.canvas, &w, i}, registry);
    }
    // After the children: the scroll view names two of them.
    if (const json* v = m.scroll) BuildScroll(obj, *v, w / "scroll", registry);
}

}  // namespace

void BuildLayout(engine::Scene& scene, const std::string& path, WidgetRegistry& registry) {
    registry.source = registry.source.empty() ? path : registry.source + " or " + path;
    json root = content::LoadFile(path);
    Ctx ctx{path, ""};
    const json& canvases = content::Array(content::Require(root, "canvases", ctx), ctx / "canvases");
    for (size_t i = 0; i < canvases.size(); ++i) {
        Ctx cc = (ctx / "canvases")[i];
        if (!canvases[i].is_object() || !canvases[i].contains("canvas")) (cc / "canvas").Fail("missing");
        BuildNode(scene, canvases[i], nullptr, Where{&cc}, registry);
    }
    content::Discard(std::move(root));
}
