#include "ui/LayoutBuilder.h"

#include <string_view>

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"

using content::Ctx;
using content::Value;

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

engine::Vec2 Unit(Value v, const Ctx& ctx) { return content::Vec2In(v, ctx, {0, 0}, {1, 1}); }
engine::Vec2 Pixels(Value v, const Ctx& ctx) {
    return content::Vec2In(v, ctx, {-kReach, -kReach}, {kReach, kReach});
}
float Fraction(Value v, const Ctx& ctx) { return static_cast<float>(content::NumberIn(v, ctx, 0, 1)); }

engine::Color ColorOf(Value v, const Ctx& ctx) {
    if (v.IsString()) {
        const std::string_view s = v.AsStringView();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
                ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            // Two hexadecimal digits, checked above, make one channel.
            const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
            const auto hex = [&](size_t i) {
                return static_cast<float>(digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f;
            };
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
auto Named(Value v, const Where& w, const char* key, Read read) {
    return content::ReadUnnamed(v, read, [&] { return w / key; });
}

// The member of an object, or none (also for a value that is not an object).
Value Member(Value obj, const char* key) { return obj.Find(key); }

// The members a widget's node may have, found in one pass over it; other members are ignored.
// A key given twice: the later one counts.
struct NodeMembers {
    Value name, anchor, anchorMin, anchorMax, pivot, pos, size, canvas, group, image, text, button, toggle,
        input, tag, active, children, scroll;
};

NodeMembers MembersOf(Value node) {
    NodeMembers m;
    node.ForEachMember([&](std::string_view key, Value v) {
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
    });
    return m;
}

// "scroll": {"viewport": name, "content": name, "vertical", "horizontal", "threshold"}: the
// viewport lies below the scroll view and clips, the content lies below the viewport.
void BuildScroll(engine::GameObject* obj, Value sc, const Ctx& ctx, const WidgetRegistry& registry) {
    if (!sc.IsObject()) ctx.Fail("expected an object");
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
    if (const Value v = sc.Find("vertical")) scroll.vertical = content::Bool(v, ctx / "vertical");
    if (const Value v = sc.Find("horizontal")) scroll.horizontal = content::Bool(v, ctx / "horizontal");
    if (const Value v = sc.Find("threshold"))
        scroll.dragThreshold = static_cast<float>(content::NumberIn(v, ctx / "threshold", 0, 500));
}

engine::TextAlign AlignOf(const std::string& s, const Ctx& ctx) {
    if (s == "left") return engine::TextAlign::Left;
    if (s == "center") return engine::TextAlign::Center;
    if (s == "right") return engine::TextAlign::Right;
    ctx.Fail("expected \"left\", \"center\" or \"right\"");
}

// The readers of the fields below, each with its range.
std::string NameOf(Value v, const Ctx& ctx) { return content::TextIn(v, ctx, kNameChars); }
std::string LabelOf(Value v, const Ctx& ctx) {
    return content::TextIn(v, ctx, kTextChars, content::TextKind::Label);
}
engine::TextAlign Align(Value v, const Ctx& ctx) { return AlignOf(content::String(v, ctx), ctx); }
int SortingOrder(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, -kMaxOrder, kMaxOrder); }
int FontSize(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, 8, 320); }
int CharacterLimit(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, 0, 200); }
Value ArrayOf(Value v, const Ctx& ctx) { return content::Array(v, ctx); }

void BuildNode(engine::Scene& scene, Value node, engine::GameObject* parent, const Where& w,
               WidgetRegistry& registry) {
    if (!node.IsObject()) w.ctx().Fail("expected an object");
    const NodeMembers m = MembersOf(node);
    if (!m.name) (w / "name").Fail("missing");
    std::string name = Named(m.name, w, "name", NameOf);
    engine::GameObject* obj = scene.CreateObject(name, parent);
    if (!registry.AddNew(name, obj)) (w / "name").Fail("\"" + name + "\" is used twice");

    auto& rt = obj->AddComponent<engine::RectTransform>();
    if (m.anchor) rt.anchorMin = rt.anchorMax = Named(m.anchor, w, "anchor", Unit);
    if (m.anchorMin) rt.anchorMin = Named(m.anchorMin, w, "anchorMin", Unit);
    if (m.anchorMax) rt.anchorMax = Named(m.anchorMax, w, "anchorMax", Unit);
    if (m.pivot) rt.pivot = Named(m.pivot, w, "pivot", Unit);
    if (m.pos) rt.anchoredPosition = Named(m.pos, w, "pos", Pixels);
    if (m.size) rt.sizeDelta = Named(m.size, w, "size", Pixels);

    if (const Value c = m.canvas) {
        auto& canvas = obj->AddComponent<engine::Canvas>();
        if (const Value v = Member(c, "sortingOrder"))
            canvas.sortingOrder = Named(v, w, "canvas.sortingOrder", SortingOrder);
        if (const Value v = Member(c, "coversScreen"))
            canvas.coversScreen = Named(v, w, "canvas.coversScreen", content::Bool);
    }
    if (const Value g = m.group) {
        auto& group = obj->AddComponent<engine::CanvasGroup>();
        if (const Value v = Member(g, "alpha")) group.alpha = Named(v, w, "group.alpha", Fraction);
        if (const Value v = Member(g, "interactable"))
            group.interactable = Named(v, w, "group.interactable", content::Bool);
        if (const Value v = Member(g, "blocksRaycasts"))
            group.blocksRaycasts = Named(v, w, "group.blocksRaycasts", content::Bool);
    }
    if (const Value im = m.image) {
        auto& image = obj->AddComponent<engine::Image>();
        if (const Value v = Member(im, "sprite")) image.sprite = Named(v, w, "image.sprite", NameOf);
        if (const Value v = Member(im, "color")) image.color = Named(v, w, "image.color", ColorOf);
        if (const Value v = Member(im, "fill")) image.fillAmount = Named(v, w, "image.fill", Fraction);
        if (const Value v = Member(im, "raycast"))
            image.raycastTarget = Named(v, w, "image.raycast", content::Bool);
    }
    if (const Value tx = m.text) {
        auto& text = obj->AddComponent<engine::Text>();
        if (const Value v = Member(tx, "text")) text.text = Named(v, w, "text.text", LabelOf);
        if (const Value v = Member(tx, "size")) text.fontSize = Named(v, w, "text.size", FontSize);
        if (const Value v = Member(tx, "color")) text.color = Named(v, w, "text.color", ColorOf);
        if (const Value v = Member(tx, "align")) text.alignment = Named(v, w, "text.align", Align);
    }
    if (m.button) {
        obj->AddComponent<engine::Button>();
    }
    // A switch, drawn by its own image; "on" is where it starts before the game sets it.
    if (const Value tg = m.toggle) {
        if (!tg.IsObject()) (w / "toggle").Fail("expected an object");
        auto& toggle = obj->AddComponent<engine::Toggle>();
        if (const Value v = Member(tg, "on"))
            toggle.SetIsOn(Named(v, w, "toggle.on", content::Bool), false);
    }
    // A one-line text input showing its text in the object's own text: "limit" characters at
    // most (0: none), and a placeholder while it is empty.
    if (const Value in = m.input) {
        if (!in.IsObject()) (w / "input").Fail("expected an object");
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) (w / "input").Fail("an input field needs a \"text\" of its own to show what is typed");
        auto& field = obj->AddComponent<engine::InputField>();
        field.textComponent = text;
        if (const Value v = Member(in, "limit"))
            field.characterLimit = static_cast<size_t>(Named(v, w, "input.limit", CharacterLimit));
        if (const Value v = Member(in, "placeholder"))
            field.placeholder = Named(v, w, "input.placeholder", LabelOf);
    }
    if (m.tag) obj->tag = Named(m.tag, w, "tag", NameOf);
    if (m.active) obj->SetActive(Named(m.active, w, "active", content::Bool));

    if (const Value v = m.children) {
        const Value kids = Named(v, w, "children", ArrayOf);
        for (size_t i = 0; i < kids.Size(); ++i)
            BuildNode(scene, kids[i], obj, Where{w.canvas, &w, i}, registry);
    }
    // After the children: the scroll view names two of them.
    if (const Value v = m.scroll) BuildScroll(obj, v, w / "scroll", registry);
}

}  // namespace

void BuildLayout(engine::Scene& scene, const std::string& path, WidgetRegistry& registry) {
    BuildLayout(scene, path, nullptr, registry);
}

void BuildLayout(engine::Scene& scene, const std::string& path,
                 std::shared_ptr<const content::Document> document, WidgetRegistry& registry) {
    registry.source = registry.source.empty() ? path : registry.source + " or " + path;
    if (!document) document = content::Document::Read(path);
    Ctx ctx{path, ""};
    const Value canvases =
        content::Array(content::Require(document->root(), "canvases", ctx), ctx / "canvases");
    for (size_t i = 0; i < canvases.Size(); ++i) {
        Ctx cc = (ctx / "canvases")[i];
        if (!canvases[i].Find("canvas")) (cc / "canvas").Fail("missing");
        BuildNode(scene, canvases[i], nullptr, Where{&cc}, registry);
    }
}
