// The road from its content file: waypoints, trigger areas, asphalt and the truck templates.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "economy/CalculationUtility.h"
#include "engine/CatmullRom.h"
#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "trucks/Truck.h"
#include "trucks/TruckController.h"
#include "trucks/TruckLook.h"
#include "content/ContentJson.h"
#include "content/Tags.h"

using content::Ctx;

namespace {

// 180 divided by pi: std::atan2 gives radians, while the pieces' rotation is set in degrees.
constexpr float kRadToDeg = 57.2957795f;
// LoadRoad uses the index that OneOf returns to pick from this array, so the list of choices
// passed there must keep the same order. It also walks the array to check that each tag has an
// area, so a tag added here becomes required in every road file.
const char* const kTriggerTags[] = {tag::StartPoint, tag::EndPoint, tag::PassingExit};

// Content ranges, in world units. A truck moves at most kMaxSpeed / 60 a step, less than the
// smallest collider plus the smallest trigger, so that no trigger is ever driven past unseen.
constexpr double kMaxSpeed = 10;
constexpr float kMinExtent = 0.1f;                  // collider sides and trigger radii
constexpr engine::Vec2 kWorld{20, 20};              // road points, entry and exit off screen included
constexpr size_t kMaxPoints = 1000;
constexpr int kMaxOrder = 1000;                     // sorting orders
constexpr size_t kSpriteChars = 64;

engine::Vec2 Square(float v) { return {v, v}; }

engine::SpriteColor Color(const content::Node& node, const std::string& key) {
    const std::array<float, 4> c = node.Rgba(key);
    return {c[0], c[1], c[2], c[3]};
}

// Reads the list under key as road points, each coordinate between -20 and 20, and keeps their
// order. Too few points, too many, or a point outside the range makes the whole load fail. The
// caller passes the least count, 3 for the loop and 2 for an open path, so later calls to front()
// and back() always find a point.
std::vector<engine::Vec2> Points(const content::Node& root, const std::string& key, size_t least) {
    // The points are read as values; a point's name ("loop[3]") is spelt out only for a bad one.
    const content::Node field = root.Field(key);
    const Ctx& c = field.ctx();
    const content::Value list = content::Array(field.view(), c);
    if (list.Size() < least) c.Fail("expected at least " + std::to_string(least) + " points");
    if (list.Size() > kMaxPoints) c.Fail("expected at most " + std::to_string(kMaxPoints) + " points");
    const auto point = [](content::Value v, const Ctx& at) {
        return content::Vec2In(v, at, kWorld * -1.0f, kWorld);
    };
    std::vector<engine::Vec2> out;
    out.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
        out.push_back(content::ReadUnnamed(list[i], point, [&] { return c[i]; }));
        // Two equal neighbours would make a stretch of no length, which has no direction to drive
        // in. The comparison is exact and looks only at the point just before, so a path may still
        // come back to an earlier place.
        if (i > 0 && out[i] == out[i - 1]) c[i].Fail("repeats the point before it");
    }
    return out;
}

// Gives every field of TruckLook a value from the file, so the defaults in the struct do not show
// through here. The drawn size and the collider are read separately: changing one leaves the other
// as it is.
TruckLook ReadLook(const content::Node& root) {
    const content::Node t = root.Object("truck");
    TruckLook look;
    look.speed = t.Float("speed", 0.1, kMaxSpeed);
    look.size = t.Vec2("size", Square(kMinExtent), Square(3));
    look.collider = t.Vec2("collider", Square(kMinExtent), Square(3));
    look.sprite = t.Text("sprite", kSpriteChars);
    look.loadedSprite = t.Text("loadedSprite", kSpriteChars);
    look.sortingOrder = t.Int("sortingOrder", -kMaxOrder, kMaxOrder);
    const content::Node shadow = t.Object("shadow");
    look.shadowColor = Color(shadow, "color");
    look.shadowOffset = shadow.Vec2("offset", Square(-1), Square(1));
    const content::Node trail = t.Object("trail");
    look.trailSprite = trail.Text("sprite", kSpriteChars);
    look.trailColor = Color(trail, "color");
    look.trailSize = trail.Vec2("size", Square(0.05f), Square(3));
    look.trailOffset = trail.Vec2("offset", Square(-3), Square(3));
    return look;
}

// A dense polyline along the Catmull-Rom curve the trucks drive through these points.
std::vector<engine::Vec3> Curve(const std::vector<engine::Vec3>& pts, bool closed) {
    std::vector<engine::Vec3> out;
    const size_t segments = engine::CatmullRomSegments(pts.size(), closed);
    out.reserve(1 + segments * 10);
    out.push_back(pts.front());
    for (size_t s = 0; s < segments; ++s) {
        const engine::CatmullRomQuad quad = engine::CatmullRomSegmentQuad(pts.data(), pts.size(), closed, s);
        for (int j = 1; j <= 10; ++j) out.push_back(quad.At(j / 10.0f));
    }
    return out;
}

// Lays the road sprite along a curve in pieces of about pieceLength, each a little longer so
// that neighbours overlap at the bends.
void LayAsphalt(engine::Scene& scene, engine::GameObject* parent, const std::vector<engine::Vec3>& curve,
                const std::string& sprite, float width, float pieceLength, int order) {
    std::vector<float> along;
    along.reserve(curve.size());
    along.push_back(0);
    for (size_t i = 1; i < curve.size(); ++i) along.push_back(along.back() + engine::Distance(curve[i - 1], curve[i]));
    const float total = along.back();
    // A curve of no length has no direction to lay a sprite along, so nothing is created.
    if (total <= 0) return;
    // Rounding to a whole number of pieces makes them fill the curve exactly: a length of 12.4
    // with pieceLength 1 gives 12 pieces of about 1.03. A curve shorter than half a piece would
    // round to 0, so at least one is laid.
    const int pieces = std::max(1, static_cast<int>(std::lround(total / pieceLength)));
    const float step = total / static_cast<float>(pieces);
    auto at = [&](float s) {
        // Finds the first point farther along than s, so s lies between points i - 1 and i. With
        // lengths 0, 1 and 3, s = 2 gives i = 2 and a place halfway between the last two points.
        // Since along starts at 0 and s is never negative, i is at least 1. At the full length no
        // point is farther, and the curve's last point is returned.
        size_t i = static_cast<size_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin());
        if (i >= along.size()) return curve.back();
        float gap = along[i] - along[i - 1];
        return engine::Lerp(curve[i - 1], curve[i], gap > 0 ? (s - along[i - 1]) / gap : 0.0f);
    };
    for (int k = 0; k < pieces; ++k) {
        engine::Vec3 a = at(step * static_cast<float>(k)), b = at(step * static_cast<float>(k + 1));
        engine::Vec3 d = b - a;
        engine::GameObject* piece = scene.CreateObject("Asphalt", parent);
        piece->transform().SetPosition(engine::Lerp(a, b, 0.5f));
        piece->transform().SetRotationZ(std::atan2(d.y, d.x) * kRadToDeg);
        auto& r = piece->AddComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        // The extra 0.3 of the width is shared by both ends, as the piece is centred on its
        // stretch. A road 1 wide reaches 0.15 past each end, which covers the gap that opens on
        // the outside of a bend.
        r.width = d.Length() + width * 0.3f;
        r.height = width;
        r.sortingOrder = order;
    }
}

// Makes one object per point, named after the parent and its index, such as Loop_0. out is emptied
// first and then holds pointers into those objects, so they must stay in the scene as long as the
// list is used.
void Waypoints(engine::Scene& scene, engine::GameObject* parent, const std::vector<engine::Vec2>& pts,
               std::vector<engine::Transform*>& out) {
    out.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        engine::GameObject* w = scene.CreateObject(parent->name + "_" + std::to_string(i), parent);
        w->transform().SetPosition(pts[i]);
        out.push_back(&w->transform());
    }
}

std::vector<engine::Vec3> ToVec3(const std::vector<engine::Vec2>& pts) {
    return {pts.begin(), pts.end()};
}

}  // namespace

std::string TruckLook::SpriteFor(const std::string& pattern, int machineNumber) const {
    // Every "{n}" of the pattern, left to right, becomes the number.
    constexpr std::string_view key = "{n}";
    // Room for any int: the longest, with its minus sign, takes 11 characters. std::to_chars
    // writes no terminating zero, hence the view with an explicit length.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, machineNumber).ptr;
    const std::string_view number(digits, static_cast<size_t>(end - digits));
    std::string s;
    size_t from = 0;
    for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, from)) {
        s.append(pattern, from, at - from);
        s.append(number);
        // The search goes on behind the replaced key in the pattern, not in the result. A pattern
        // "a_{n}_{n}" with 7 gives "a_7_7", and one without the key comes out unchanged through
        // the append after the loop.
        from = at + key.size();
    }
    s.append(pattern, from);
    return s;
}

engine::GameObject* BuildTruckTemplate(engine::Scene& scene, const TruckLook& look, int level,
                                       engine::GameObject* parent) {
    // Levels count from 0 but object and sprite names from 1, so level 0 uses machine number 1.
    const int n = level + 1;
    engine::GameObject* body = scene.CreateObject("TruckTemplate_" + std::to_string(n), parent);
    body->tag = tag::Truck;
    body->layer = engine::Layers::NameToLayer("Truck");
    auto& empty = body->AddComponent<engine::SpriteRenderer>();
    empty.sprite = look.SpriteFor(look.sprite, n);
    empty.width = look.size.x;
    empty.height = look.size.y;
    empty.sortingOrder = look.sortingOrder;
    body->AddComponent<Truck>().speed = look.speed;
    body->AddComponent<engine::BoxCollider2D>().size = look.collider;
    body->AddComponent<engine::Kinematic2D>();

    // Children get their index from the order of these calls, and the header promises loaded,
    // shadow, headlights and trail as 0 to 3. A new child belongs after the last one, or those
    // indices shift.
    auto child = [&](const char* name, engine::Vec2 at) {
        engine::GameObject* c = scene.CreateObject(name, body);
        c->transform().SetLocalPosition(at);
        return &c->AddComponent<engine::SpriteRenderer>();
    };
    engine::SpriteRenderer* loaded = child("Loaded", {0, 0});
    loaded->sprite = look.SpriteFor(look.loadedSprite, n);
    loaded->width = look.size.x;
    loaded->height = look.size.y;
    // Same place, size and order as the empty body, so the two pictures cover each other exactly
    // and should not both be shown.
    loaded->sortingOrder = look.sortingOrder;
    loaded->enabled = false;

    engine::SpriteRenderer* shadow = child("Shadow", look.shadowOffset);
    shadow->sprite = empty.sprite;
    shadow->color = look.shadowColor;
    shadow->width = look.size.x;
    shadow->height = look.size.y;
    shadow->sortingOrder = look.sortingOrder - 1;

    // The front of the truck is toward positive x. With a body 1.05 long the lights are centred at
    // 0.58 and 0.19 wide, so they start just inside the front edge at 0.525 and reach beyond it.
    engine::SpriteRenderer* lights = child("Headlights", {look.size.x * 0.55f, 0});
    lights->sprite = "headlight";
    lights->color = {1, 0.97f, 0.75f, 0.3f};
    lights->width = look.size.x * 0.18f;
    lights->height = look.size.y * 0.7f;
    lights->sortingOrder = look.sortingOrder - 1;

    engine::SpriteRenderer* trail = child("Trail", look.trailOffset);
    trail->sprite = look.trailSprite;
    trail->color = look.trailColor;
    trail->width = look.trailSize.x;
    trail->height = look.trailSize.y;
    // Below the shadow and the headlights. For a body at order 10 the layers are trail 8, shadow
    // and headlights 9, both bodies 10 and the boost mark 13.
    trail->sortingOrder = look.sortingOrder - 2;
    trail->enabled = false;

    // The tap boost's mark: a bolt on the truck's back, for as long as the boost runs (centred, so
    // that it stays on the road however the truck turns).
    engine::SpriteRenderer* mark = child("BoostMark", {0, 0});
    mark->sprite = "icon_speed";
    mark->width = mark->height = look.size.y * 0.7f;
    mark->sortingOrder = look.sortingOrder + 3;
    mark->enabled = false;
    return body;
}

void TruckController::LoadRoad(engine::Scene& scene, const std::string& roadJsonPath) {
    const content::Node root = content::Node::File(roadJsonPath);
    if (!root.view().IsObject()) root.ctx().Fail("expected an object");

    // Read everything first, so that bad content leaves the scene as it was.
    TruckLook look = ReadLook(root);
    std::vector<engine::Vec2> loop = Points(root, "loop", 3);
    std::vector<engine::Vec2> entry = Points(root, "entry", 2);
    std::vector<engine::Vec2> exit = Points(root, "exit", 2);

    const content::Node road = root.Object("road");
    std::string roadSprite = road.Text("sprite", kSpriteChars);
    float roadWidth = road.Float("width", 0.1, 3);
    // Pieces shorter than this would lay thousands of sprites along the loop.
    float pieceLength = road.Float("pieceLength", 0.1, 10);
    int roadOrder = road.Int("sortingOrder", -kMaxOrder, kMaxOrder);

    // A tapped truck drives at most twice as fast; trucks enter the road one after another.
    const content::Node traffic = root.Object("traffic");
    const float tapBoost = traffic.Float("tapBoost", 0.05, 1);
    const float tapBoostSeconds = traffic.Float("tapBoostSeconds", 0.1, 60);
    const float entrySpacing = traffic.Float("entrySpacingSeconds", 0.05, 10);

    struct Area {
        std::string tag;
        engine::Vec2 position;
        float radius;
    };
    std::vector<Area> areas;
    for (const content::Node& trigger : root.Array("triggers")) {
        Area a;
        a.tag = kTriggerTags[trigger.OneOf("tag", {kTriggerTags[0], kTriggerTags[1], kTriggerTags[2]})];
        a.position = trigger.Vec2("position", kWorld * -1.0f, kWorld);
        a.radius = trigger.Float("radius", kMinExtent, 2);
        areas.push_back(a);
    }
    // Each of the three tags needs at least one area, but several areas may share a tag.
    for (const char* tag : kTriggerTags)
        if (std::none_of(areas.begin(), areas.end(), [&](const Area& a) { return a.tag == tag; }))
            (root.ctx() / "triggers").Fail(std::string("no trigger tagged \"") + tag + "\"");

    // Content checks end above this point. Any new field that can fail must be read before here,
    // or a bad file would leave the controller and the scene half changed.
    instantBoost = tapBoost;
    instantBoostSeconds = tapBoostSeconds;
    entrySpacingSeconds = entrySpacing;

    // The road: waypoints, asphalt under everything on the grid, trigger areas.
    engine::GameObject* holder = scene.CreateObject("Road");
    engine::GameObject* asphalt = scene.CreateObject("Asphalt", holder);
    std::vector<engine::Vec3> driven = ToVec3(loop);
    driven.insert(driven.begin(), engine::Vec3(entry.back()));  // trucks join the loop where the entry ends
    // Closed, so the asphalt also runs from the last loop point back to the entry's end. The added
    // point is only in driven: the waypoints made below hold the loop's own points.
    LayAsphalt(scene, asphalt, Curve(driven, true), roadSprite, roadWidth, pieceLength, roadOrder);
    LayAsphalt(scene, asphalt, Curve(ToVec3(entry), false), roadSprite, roadWidth, pieceLength, roadOrder);
    LayAsphalt(scene, asphalt, Curve(ToVec3(exit), false), roadSprite, roadWidth, pieceLength, roadOrder);

    Waypoints(scene, scene.CreateObject("Loop", holder), loop, waypoints);
    Waypoints(scene, scene.CreateObject("Entry", holder), entry, waypointsEntry);
    Waypoints(scene, scene.CreateObject("Exit", holder), exit, waypointsExit);

    const int noPointer = engine::Layers::NameToLayer("IgnoreRaycast");
    for (const Area& a : areas) {
        engine::GameObject* t = scene.CreateObject(a.tag, holder);
        t->tag = a.tag;
        t->layer = noPointer;
        t->transform().SetPosition(a.position);
        auto& area = t->AddComponent<engine::CircleCollider2D>();
        area.radius = a.radius;
        area.isTrigger = true;
    }

    // One template per machine level, kept under an inactive holder, placed where trucks spawn.
    engine::GameObject* templates = scene.CreateObject("TruckTemplates");
    templates->SetActive(false);
    truckTemplates.clear();
    // The index in truckTemplates must equal the level, so templates are added in level order to a
    // list emptied just before.
    for (int level = 0; level < CalculationUtility::kLevels; ++level) {
        engine::GameObject* templ = BuildTruckTemplate(scene, look, level, templates);
        templ->transform().SetPosition(entry.front());
        // BuildTruckTemplate has just added the Truck, so the lookup finds it. The template keeps
        // a plain pointer, so this controller must outlive it.
        templ->GetComponent<Truck>()->truckController = this;
        truckTemplates.push_back(templ);
    }
}
