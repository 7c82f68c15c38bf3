#include "ui/LayoutBuilder.h"

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"

using content::Ctx;
using content::json;

void WidgetRegistry::Add(const std::string& name, engine::GameObject* obj) { widgets_[name] = obj; }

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

void BuildNode(engine::Scene& scene, const json& node, engine::GameObject* parent, const Ctx& ctx,
               WidgetRegistry& registry) {
    if (!node.is_object()) ctx.Fail("expected an object");
    std::string name = content::TextIn(content::Require(node, "name", ctx), ctx / "name", kNameChars);
    engine::GameObject* obj = scene.CreateObject(name, parent);
    if (registry.Find(name)) (ctx / "name").Fail("\"" + name + "\" is used twice");
    registry.Add(name, obj);

    auto& rt = obj->AddComponent<engine::RectTransform>();
    if (node.contains("anchor")) {
        rt.anchorMin = rt.anchorMax = Unit(node["anchor"], ctx / "anchor");
    }
    if (node.contains("anchorMin")) rt.anchorMin = Unit(node["anchorMin"], ctx / "anchorMin");
    if (node.contains("anchorMax")) rt.anchorMax = Unit(node["anchorMax"], ctx / "anchorMax");
    if (node.contains("pivot")) rt.pivot = Unit(node["pivot"], ctx / "pivot");
    if (node.contains("pos")) rt.anchoredPosition = Pixels(node["pos"], ctx / "pos");
    if (node.contains("size")) rt.sizeDelta = Pixels(node["size"], ctx / "size");

    if (node.contains("canvas")) {
        const json& c = node["canvas"];
        auto& canvas = obj->AddComponent<engine::Canvas>();
        if (c.contains("sortingOrder"))
            canvas.sortingOrder =
                content::IntIn(c["sortingOrder"], ctx / "canvas.sortingOrder", -kMaxOrder, kMaxOrder);
        if (c.contains("coversScreen"))
            canvas.coversScreen = content::Bool(c["coversScreen"], ctx / "canvas.coversScreen");
    }
    if (node.contains("group")) {
        const json& g = node["group"];
        auto& group = obj->AddComponent<engine::CanvasGroup>();
        if (g.contains("alpha")) group.alpha = Fraction(g["alpha"], ctx / "group.alpha");
        if (g.contains("interactable")) group.interactable = content::Bool(g["interactable"], ctx / "group.interactable");
        if (g.contains("blocksRaycasts")) group.blocksRaycasts = content::Bool(g["blocksRaycasts"], ctx / "group.blocksRaycasts");
    }
    if (node.contains("image")) {
        const json& im = node["image"];
        Ctx ic = ctx / "image";
        auto& image = obj->AddComponent<engine::Image>();
        if (im.contains("sprite")) image.sprite = content::TextIn(im["sprite"], ic / "sprite", kNameChars);
        if (im.contains("color")) image.color = ColorOf(im["color"], ic / "color");
        if (im.contains("fill")) image.fillAmount = Fraction(im["fill"], ic / "fill");
        if (im.contains("raycast")) image.raycastTarget = content::Bool(im["raycast"], ic / "raycast");
    }
    if (node.contains("text")) {
        const json& tx = node["text"];
        Ctx tc = ctx / "text";
        auto& text = obj->AddComponent<engine::Text>();
        if (tx.contains("text"))
            text.text = content::TextIn(tx["text"], tc / "text", kTextChars, content::TextKind::Label);
        if (tx.contains("size")) text.fontSize = content::IntIn(tx["size"], tc / "size", 8, 320);
        if (tx.contains("color")) text.color = ColorOf(tx["color"], tc / "color");
        if (tx.contains("align")) text.alignment = AlignOf(content::String(tx["align"], tc / "align"), tc / "align");
    }
    if (node.contains("button")) {
        obj->AddComponent<engine::Button>();
    }
    // A switch, drawn by its own image; "on" is where it starts before the game sets it.
    if (node.contains("toggle")) {
        const json& tg = node["toggle"];
        Ctx gc = ctx / "toggle";
        if (!tg.is_object()) gc.Fail("expected an object");
        auto& toggle = obj->AddComponent<engine::Toggle>();
        if (tg.contains("on")) toggle.SetIsOn(content::Bool(tg["on"], gc / "on"), false);
    }
    // A one-line text input showing its text in the object's own text: "limit" characters at
    // most (0: none), and a placeholder while it is empty.
    if (node.contains("input")) {
        const json& in = node["input"];
        Ctx nc = ctx / "input";
        if (!in.is_object()) nc.Fail("expected an object");
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) nc.Fail("an input field needs a \"text\" of its own to show what is typed");
        auto& field = obj->AddComponent<engine::InputField>();
        field.textComponent = text;
        if (in.contains("limit")) field.characterLimit = static_cast<size_t>(content::IntIn(in["limit"], nc / "limit", 0, 200));
        if (in.contains("placeholder"))
            field.placeholder = content::TextIn(in["placeholder"], nc / "placeholder", kTextChars, content::TextKind::Label);
    }
    if (node.contains("tag")) obj->tag = content::TextIn(node["tag"], ctx / "tag", kNameChars);
    if (node.contains("active")) obj->SetActive(content::Bool(node["active"], ctx / "active"));

    if (node.contains("children")) {
        const json& kids = content::Array(node["children"], ctx / "children");
        for (size_t i = 0; i < kids.size(); ++i) BuildNode(scene, kids[i], obj, (ctx / "children")[i], registry);
    }
    // After the children: the scroll view names two of them.
    if (node.contains("scroll")) BuildScroll(obj, node["scroll"], ctx / "scroll", registry);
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
        BuildNode(scene, canvases[i], nullptr, cc, registry);
    }
}
