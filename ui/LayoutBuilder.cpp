/*
 * Builds trees of widgets from a JSON layout and records every widget by name, so that screens can
 * find theirs afterwards. BuildLayout walks the file's canvases and BuildNode recurses through
 * each tree: it creates the object, registers it, adds the components its members ask for, then
 * builds its children. WidgetRegistry is an open-addressing hash table whose names lie together in
 * one buffer. A bad value ends the build with a ContentError that names the file and the field.
 */
#include "ui/LayoutBuilder.h"

#include <cstring>
#include <string_view>

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/TextHash.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"

using content::Ctx;
using content::Value;

namespace {

// Cut to the 32 bits a slot stores. Two names may share a hash, which is why SlotOf also compares
// the names.
uint32_t HashOf(std::string_view name) { return static_cast<uint32_t>(engine::HashText(name)); }

}  // namespace

// Returns the slot holding the name or, failing that, the free slot where it belongs. The table
// must not be empty and must have a free slot, or the search would not end; AddNew sees to both by
// growing early.
size_t WidgetRegistry::SlotOf(std::string_view name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    // Linear probing: the search steps to the next slot and wraps at the end, so in a table of
    // 1024 slot 1023 is followed by slot 0.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.used || (slot.hash == hash && NameAt(slot) == name)) return i;
    }
}

void WidgetRegistry::Grow() {
    // Sizes start at 1024 and double, so they stay powers of two, which `& mask` needs to work as
    // a remainder.
    std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.used) continue;
        // Each slot's place is found anew from its stored hash, because the mask has changed. No
        // names are compared, as those in the table are already distinct, and their offsets into
        // `names_` stay valid.
        size_t i = slot.hash & mask;
        while (slots_[i].used) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void WidgetRegistry::Add(std::string_view name, engine::GameObject* obj) {
    // For a name already present, AddNew changes no entry and the existing slot gets the new
    // object, so the last one added wins.
    if (!AddNew(name, obj)) slots_[SlotOf(name, HashOf(name))].obj = obj;
}

bool WidgetRegistry::AddNew(std::string_view name, engine::GameObject* obj) {
    // Keeps the table at most half full: 1024 slots take 512 names, and the 513th (513 * 2 = 1026)
    // doubles them. This must come before the slot is looked up, since growing replaces the slots
    // the reference would point into.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const uint32_t hash = HashOf(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    if (slot.used) return false;
    // The name's offset is the buffer's length before the name is appended, so this line must
    // precede the append. Offsets, unlike pointers, survive the buffer's reallocation.
    slot = {obj, hash, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), true};
    names_ += name;
    ++count_;
    return true;
}

engine::GameObject* WidgetRegistry::Find(std::string_view name) const {
    // SlotOf cannot work on an empty table, so this case is answered first.
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[SlotOf(name, HashOf(name))];
    return slot.used ? slot.obj : nullptr;
}

// For widgets that a screen cannot do without: a missing one throws here, naming the layout files
// read so far, while Find returns null.
engine::GameObject* WidgetRegistry::Object(std::string_view name) const {
    engine::GameObject* obj = Find(name);
    if (!obj) throw ContentError(source + ": no widget named \"" + std::string(name) + "\"");
    return obj;
}

// Builds a new map on every call, sorted by name; changing it does not affect the registry.
std::map<std::string, engine::GameObject*> WidgetRegistry::all() const {
    std::map<std::string, engine::GameObject*> out;
    for (const Slot& slot : slots_)
        if (slot.used) out.emplace(NameAt(slot), slot.obj);
    return out;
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
        // The length decides the form: 7 characters for RGB, 9 with alpha, and it keeps every
        // digit read within the text. "#FF8000" gives red 1, green 128 / 255 or about 0.5, blue 0
        // and an alpha of 1.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Two hexadecimal digits make one channel.
            const auto digit = [&](size_t i) {
                const unsigned char c = static_cast<unsigned char>(s[i]);
                if (c >= '0' && c <= '9') return c - '0';
                // Setting bit 0x20 turns an upper-case letter into its lower-case one, so 'F' and
                // 'f' both give 15.
                if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
                ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            };
            const auto hex = [&](size_t i) {
                return static_cast<float>(digit(i) * 16 + digit(i + 1)) / 255.0f;
            };
            const float r = hex(1), g = hex(3), b = hex(5);
            return {r, g, b, s.size() == 9 ? hex(7) : 1.0f};
        }
    }
    ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

bool IsBelow(const engine::GameObject* obj, const engine::GameObject* ancestor) {
    // The walk starts at the parent, so an object is not below itself, and a null object is below
    // nothing.
    for (const engine::GameObject* o = obj ? obj->parent() : nullptr; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Where a node lies in its file. Its name ("canvases[0].children[2]") is spelled out only for a
// message: a layout of hundreds of widgets is read without building one.
struct Where {
    // These are plain pointers to the callers' locals up the recursion, so a Where must not be
    // kept after the call it was made for.
    const Ctx* canvas = nullptr;  // the entry of "canvases" the node's tree starts at
    const Where* parent = nullptr;
    size_t index = 0;  // among the parent's children
    // Spells the path by recursing to the root first, then adding "children" and the index at each
    // level on the way back.
    Ctx ctx() const { return parent ? (parent->ctx() / "children")[index] : *canvas; }
    Ctx operator/(const char* key) const { return ctx() / key; }
};

// A content reader, run without the field's name unless the value is bad.
template <class Read>
auto Named(Value v, const Where& w, const char* key, Read read) {
    return content::ReadUnnamed(v, read, [&] { return w / key; });
}

// A key of a node, compared without a call.
template <size_t N>
bool Is(std::string_view key, const char (&word)[N]) {
    // N counts the literal's terminating zero, hence N - 1. The length is compared first, so
    // memcmp never reads past the key.
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}

// Every member of an object (none for another value), in one pass.
template <class F>
void EachMember(Value obj, F&& f) {
    // A part that is not an object is passed over without an error, so its component is still
    // added and keeps its defaults.
    if (obj.IsObject()) obj.ForEachMember(f);
}

// The members a widget's node may have, found in one pass over it; other members are ignored.
// A key given twice: the later one counts.
struct NodeMembers {
    Value name, anchor, anchorMin, anchorMax, pivot, pos, size, canvas, group, image, text, button, toggle,
        input, tag, active, children, scroll;
};

NodeMembers MembersOf(Value node) {
    // A member the file does not give keeps its empty Value, which tests false; BuildNode tells by
    // this whether it is there.
    NodeMembers m;
    node.ForEachMember([&](std::string_view key, Value v) {
        // Sorting by length first leaves at most six comparisons per key. A new member must go
        // under the case of its own length; under another it would never match and would be
        // ignored silently.
        switch (key.size()) {
        case 3:
            if (Is(key, "pos")) m.pos = v;
            else if (Is(key, "tag")) m.tag = v;
            break;
        case 4:
            if (Is(key, "name")) m.name = v;
            else if (Is(key, "size")) m.size = v;
            else if (Is(key, "text")) m.text = v;
            break;
        case 5:
            if (Is(key, "image")) m.image = v;
            else if (Is(key, "pivot")) m.pivot = v;
            else if (Is(key, "group")) m.group = v;
            else if (Is(key, "input")) m.input = v;
            break;
        case 6:
            if (Is(key, "anchor")) m.anchor = v;
            else if (Is(key, "button")) m.button = v;
            else if (Is(key, "active")) m.active = v;
            else if (Is(key, "canvas")) m.canvas = v;
            else if (Is(key, "toggle")) m.toggle = v;
            else if (Is(key, "scroll")) m.scroll = v;
            break;
        case 8:
            if (Is(key, "children")) m.children = v;
            break;
        case 9:
            if (Is(key, "anchorMin")) m.anchorMin = v;
            else if (Is(key, "anchorMax")) m.anchorMax = v;
            break;
        default:
            break;
        }
    });
    return m;
}

// "scroll": {"viewport": name, "content": name, "vertical", "horizontal", "threshold"}: the
// viewport lies below the scroll view and clips, the content lies below the viewport.
void BuildScroll(engine::GameObject* obj, Value sc, const Ctx& ctx, const WidgetRegistry& registry) {
    // Runs once the object's children exist, because both names are looked up in the registry.
    if (!sc.IsObject()) ctx.Fail("expected an object");
    auto& scroll = obj->AddComponent<engine::ScrollRect>();
    auto below = [&](const char* key, const engine::GameObject* ancestor, const char* what) {
        Ctx kc = ctx / key;
        std::string name = content::String(content::Require(sc, key, ctx), kc);
        engine::GameObject* w = registry.Find(name);
        // The registry also holds widgets from elsewhere in the layout, so finding the name is not
        // enough: the widget must lie under the given ancestor.
        if (!w || !IsBelow(w, ancestor)) kc.Fail("\"" + name + "\" is not a widget below " + what);
        return w;
    };
    scroll.viewport = below("viewport", obj, "the scroll view");
    // Depends on the line before, as the viewport just found is the ancestor the content is
    // checked against.
    scroll.content = below("content", scroll.viewport, "the viewport");
    // A viewport that already has a mask keeps it and does not get a second one.
    if (!scroll.viewport->GetComponent<engine::RectMask2D>()) scroll.viewport->AddComponent<engine::RectMask2D>();
    if (const Value v = sc.Find("vertical")) scroll.vertical = content::Bool(v, ctx / "vertical");
    if (const Value v = sc.Find("horizontal")) scroll.horizontal = content::Bool(v, ctx / "horizontal");
    if (const Value v = sc.Find("threshold"))
        scroll.dragThreshold = static_cast<float>(content::NumberIn(v, ctx / "threshold", 0, 500));
}

engine::TextAlign AlignOf(std::string_view s, const Ctx& ctx) {
    if (s == "left") return engine::TextAlign::Left;
    if (s == "center") return engine::TextAlign::Center;
    if (s == "right") return engine::TextAlign::Right;
    ctx.Fail("expected \"left\", \"center\" or \"right\"");
}

// The readers of the fields below, each with its range.
// A name or a label as it lies in the file: copied only into the field that keeps it.
std::string_view NameOf(Value v, const Ctx& ctx) { return content::TextViewIn(v, ctx, kNameChars); }
// Returns a view into the document, as NameOf does, so the document must stay alive until the text
// has been copied.
std::string_view LabelOf(Value v, const Ctx& ctx) {
    return content::TextViewIn(v, ctx, kTextChars, content::TextKind::Label);
}
engine::TextAlign Align(Value v, const Ctx& ctx) {
    if (!v.IsString()) ctx.Fail("expected a text");
    return AlignOf(v.AsStringView(), ctx);
}
int SortingOrder(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, -kMaxOrder, kMaxOrder); }
int FontSize(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, 8, 320); }
int CharacterLimit(Value v, const Ctx& ctx) { return content::IntIn(v, ctx, 0, 200); }
Value ArrayOf(Value v, const Ctx& ctx) { return content::Array(v, ctx); }

// Builds one node and everything below it. The order matters: the object is registered before its
// children are built, the text is added before the input field that uses it, and the scroll part
// comes last.
void BuildNode(engine::Scene& scene, Value node, engine::GameObject* parent, const Where& w,
               WidgetRegistry& registry) {
    if (!node.IsObject()) w.ctx().Fail("expected an object");
    const NodeMembers m = MembersOf(node);
    if (!m.name) (w / "name").Fail("missing");
    const std::string_view name = Named(m.name, w, "name", NameOf);
    engine::GameObject* obj = scene.CreateObject(std::string(name), parent);
    // The registry is shared by all canvases and by every layout built into it, so a name must be
    // unique across them, not just among siblings.
    if (!registry.AddNew(name, obj)) (w / "name").Fail("\"" + std::string(name) + "\" is used twice");

    auto& rt = obj->AddComponent<engine::RectTransform>();
    // "anchor" sets both corners to one point, and the two members after it can then move either
    // corner. An anchor of [0.5, 0.5] with an anchorMax of [1, 0.5] stretches from the middle to
    // the right edge.
    if (m.anchor) rt.anchorMin = rt.anchorMax = Named(m.anchor, w, "anchor", Unit);
    if (m.anchorMin) rt.anchorMin = Named(m.anchorMin, w, "anchorMin", Unit);
    if (m.anchorMax) rt.anchorMax = Named(m.anchorMax, w, "anchorMax", Unit);
    if (m.pivot) rt.pivot = Named(m.pivot, w, "pivot", Unit);
    if (m.pos) rt.anchoredPosition = Named(m.pos, w, "pos", Pixels);
    if (m.size) rt.sizeDelta = Named(m.size, w, "size", Pixels);

    // Each part's fields are found in one pass over it and read in a fixed order.
    if (const Value c = m.canvas) {
        auto& canvas = obj->AddComponent<engine::Canvas>();
        Value order, covers;
        // The values are only collected here and read afterwards, so with several bad fields the
        // one reported does not depend on their order in the file.
        EachMember(c, [&](std::string_view key, Value v) {
            if (Is(key, "sortingOrder")) order = v;
            else if (Is(key, "coversScreen")) covers = v;
        });
        if (order) canvas.sortingOrder = Named(order, w, "canvas.sortingOrder", SortingOrder);
        if (covers) canvas.coversScreen = Named(covers, w, "canvas.coversScreen", content::Bool);
    }
    if (const Value g = m.group) {
        auto& group = obj->AddComponent<engine::CanvasGroup>();
        Value alpha, interactable, blocks;
        EachMember(g, [&](std::string_view key, Value v) {
            if (Is(key, "alpha")) alpha = v;
            else if (Is(key, "interactable")) interactable = v;
            else if (Is(key, "blocksRaycasts")) blocks = v;
        });
        if (alpha) group.alpha = Named(alpha, w, "group.alpha", Fraction);
        if (interactable) group.interactable = Named(interactable, w, "group.interactable", content::Bool);
        if (blocks) group.blocksRaycasts = Named(blocks, w, "group.blocksRaycasts", content::Bool);
    }
    if (const Value im = m.image) {
        auto& image = obj->AddComponent<engine::Image>();
        Value sprite, color, fill, raycast;
        EachMember(im, [&](std::string_view key, Value v) {
            if (Is(key, "sprite")) sprite = v;
            else if (Is(key, "color")) color = v;
            else if (Is(key, "fill")) fill = v;
            else if (Is(key, "raycast")) raycast = v;
        });
        if (sprite) image.sprite = std::string(Named(sprite, w, "image.sprite", NameOf));
        if (color) image.color = Named(color, w, "image.color", ColorOf);
        if (fill) image.fillAmount = Named(fill, w, "image.fill", Fraction);
        if (raycast) image.raycastTarget = Named(raycast, w, "image.raycast", content::Bool);
    }
    if (const Value tx = m.text) {
        auto& text = obj->AddComponent<engine::Text>();
        Value label, size, color, align;
        EachMember(tx, [&](std::string_view key, Value v) {
            if (Is(key, "text")) label = v;
            else if (Is(key, "size")) size = v;
            else if (Is(key, "color")) color = v;
            else if (Is(key, "align")) align = v;
        });
        if (label) text.text = std::string(Named(label, w, "text.text", LabelOf));
        if (size) text.fontSize = Named(size, w, "text.size", FontSize);
        if (color) text.color = Named(color, w, "text.color", ColorOf);
        if (align) text.alignment = Named(align, w, "text.align", Align);
    }
    if (m.button) {
        // A button has no fields here: the member's presence is enough, and its value is not
        // looked at.
        obj->AddComponent<engine::Button>();
    }
    // A switch, drawn by its own image; "on" is where it starts before the game sets it.
    if (const Value tg = m.toggle) {
        // Unlike the parts above, a toggle that is not an object is refused instead of getting the
        // defaults.
        if (!tg.IsObject()) (w / "toggle").Fail("expected an object");
        auto& toggle = obj->AddComponent<engine::Toggle>();
        if (const Value v = tg.Find("on"))
            toggle.SetIsOn(Named(v, w, "toggle.on", content::Bool), false);
    }
    // A one-line text input showing its text in the object's own text: "limit" characters at
    // most (0: none), and a placeholder while it is empty.
    if (const Value in = m.input) {
        if (!in.IsObject()) (w / "input").Fail("expected an object");
        // Finds the text added from this same node's "text" member, which is why the input is
        // handled after it.
        auto* text = obj->GetComponent<engine::Text>();
        if (!text) (w / "input").Fail("an input field needs a \"text\" of its own to show what is typed");
        auto& field = obj->AddComponent<engine::InputField>();
        field.textComponent = text;
        if (const Value v = in.Find("limit"))
            field.characterLimit = static_cast<size_t>(Named(v, w, "input.limit", CharacterLimit));
        if (const Value v = in.Find("placeholder"))
            field.placeholder = std::string(Named(v, w, "input.placeholder", LabelOf));
    }
    if (m.tag) obj->tag = std::string(Named(m.tag, w, "tag", NameOf));
    // An inactive node still gets its children and stays in the registry, so code can find it and
    // show it later.
    if (m.active) obj->SetActive(Named(m.active, w, "active", content::Bool));

    if (const Value v = m.children) {
        const Value kids = Named(v, w, "children", ArrayOf);
        // Children are created in file order. Each gets a Where that points at this call's `w`,
        // which outlives the nested call.
        for (size_t i = 0; i < kids.Size(); ++i)
            BuildNode(scene, kids[i], obj, Where{w.canvas, &w, i}, registry);
    }
    // After the children: the scroll view names two of them.
    if (const Value v = m.scroll) BuildScroll(obj, v, w / "scroll", registry);
}

}  // namespace

// Passing no document makes the other overload read the file itself.
void BuildLayout(engine::Scene& scene, const std::string& path, WidgetRegistry& registry) {
    BuildLayout(scene, path, nullptr, registry);
}

void BuildLayout(engine::Scene& scene, const std::string& path,
                 std::shared_ptr<const content::Document> document, WidgetRegistry& registry) {
    // Collects the paths of all layouts built into this registry, so a failed lookup reads "a.json
    // or b.json: no widget named ...".
    registry.source = registry.source.empty() ? path : registry.source + " or " + path;
    // A document read earlier can be passed in to save reading it again. The shared pointer is
    // held by value, which keeps the document alive while the values and name views taken from it
    // are in use.
    if (!document) document = content::Document::Read(path);
    Ctx ctx{path, ""};
    const Value canvases =
        content::Array(content::Require(document->root(), "canvases", ctx), ctx / "canvases");
    for (size_t i = 0; i < canvases.Size(); ++i) {
        Ctx cc = (ctx / "canvases")[i];
        // Only the top of each tree must have a "canvas" member; on nodes further down it is
        // optional.
        if (!canvases[i].Find("canvas")) (cc / "canvas").Fail("missing");
        // `cc` is the root that every path in this tree is spelled from, so it has to live until
        // the whole tree is built.
        BuildNode(scene, canvases[i], nullptr, Where{&cc}, registry);
    }
}
