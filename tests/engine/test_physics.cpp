/*
 * Checks layers, collider shapes, point queries and trigger entries, from the plain parts up to
 * the ones built on them. Shapes follow the transforms at the moment of asking, so point queries
 * need no step. Entries come from Physics2D::Step, which remembers the pairs that overlap and
 * calls the listeners on both sides when a pair is new. Destroyed objects leave the scene in
 * Scene::Step, a separate call, and several tests depend on which of the two runs first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Colliders.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Writes "<listener's object> < <other collider's object>" for every entry it hears.
struct Recorder : ComponentOf<Recorder>, TriggerListener {
    std::vector<std::string>* log = nullptr;
    // Runs after the entry is logged, so a listener that destroys something here has already left
    // its line.
    std::function<void(Collider2D&)> then;
    void OnTriggerEnter2D(Collider2D& other) override {
        log->push_back(gameObject()->name + "<" + other.gameObject()->name);
        if (then) then(other);
    }
};

// The position is that of the object and the size is the full width and height, so a 1 x 1 box
// reaches half a unit to each side.
GameObject* MakeBox(Scene& scene, const std::string& name, Vec2 at, Vec2 size, bool trigger) {
    GameObject* obj = scene.CreateObject(name);
    obj->transform().SetPosition(at);
    auto& box = obj->AddComponent<BoxCollider2D>();
    box.size = size;
    box.isTrigger = trigger;
    return obj;
}

// The log is kept by pointer and may be shared by several listeners, which is how the tests see
// the order of calls between objects.
Recorder& Listen(GameObject* obj, std::vector<std::string>& log) {
    auto& r = obj->AddComponent<Recorder>();
    r.log = &log;
    return r;
}

// --- Layers ---------------------------------------------------------------------------------

TEST(Layers, KnownNamesAndMasks) {
    const std::pair<const char*, int> known[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"IgnoreRaycast", 2}, {"Water", 4},
        {"UI", 5},      {"Obstacle", 8},      {"Truck", 9},         {"NoSuchLayer", -1},
        {"", -1}};
    for (const auto& [name, layer] : known) EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
    EXPECT_EQ(Layers::LayerToName(9), "Truck");
    // Layer 3 is in range but has no name, and 32 is out of range; both give an empty name.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::GetMask({"Obstacle", "Truck"}), (1u << 8) | (1u << 9));
    // A name that isn't known adds no bit, and the known ones in the list still count.
    EXPECT_EQ(Layers::GetMask({"Truck", "NoSuchLayer"}), 1u << 9);
    // Bit 31 is the highest layer. Shifting by 32 or by -1 is undefined in C++, so numbers out of
    // range have to give 0 without a shift.
    EXPECT_EQ(LayerBit(31), 1u << 31);
    EXPECT_EQ(LayerBit(32), 0u);
    EXPECT_EQ(LayerBit(-1), 0u);
}

TEST(Layers, RegisterNamesALayerAndMovesANameAlreadyUsed) {
    EXPECT_TRUE(Layers::Register("Coin", 12));
    EXPECT_EQ(Layers::NameToLayer("Coin"), 12);
    // Registering the name again moves it to 13 and leaves 12 without a name. The names are shared
    // by the whole process, so "Coin" is still there for tests that run later.
    EXPECT_TRUE(Layers::Register("Coin", 13));
    EXPECT_EQ(Layers::NameToLayer("Coin"), 13);
    EXPECT_EQ(Layers::LayerToName(12), "");
    // A layer out of range and an empty name are both refused, and the refused name must not be
    // findable afterwards.
    EXPECT_FALSE(Layers::Register("Far", 32));
    EXPECT_FALSE(Layers::Register("", 14));
    EXPECT_EQ(Layers::NameToLayer("Far"), -1);
}

// --- Shapes ---------------------------------------------------------------------------------

struct PointCase {
    const char* what;
    Vec2 pos;
    // In degrees, turning counter-clockwise: at 90 the box that lay along +x lies along +y.
    float rot;
    Vec3 scale;
    bool circle;
    Vec2 point;
    bool inside;
};

// At rest the box covers x from 0 to 2 and y from -0.5 to 0.5 around the object. Scale works on
// the offset as well as the size: with (2, 3) it covers 0 to 4 and -1.5 to 1.5. Turned by 45
// degrees, a point 1.9 along its length is at 1.9 * 0.707 = 1.34 on both axes, while (1.7, 1.15)
// is 2.85 * 0.707 = 2.015 along it, just past the end.
TEST(Colliders, WorldShapeFollowsPositionOffsetScaleAndRotation) {
    // Box 2 x 1 with offset (1, 0); circle radius 0.5 with offset (1, 0).
    const PointCase cases[] = {
        {"box offset", {10, 0}, 0, {1, 1, 1}, false, {11.9f, 0.4f}, true},
        {"box offset, beyond", {10, 0}, 0, {1, 1, 1}, false, {12.1f, 0}, false},
        {"box edge counts", {0, 0}, 0, {1, 1, 1}, false, {2, 0.5f}, true},
        {"box scaled", {0, 0}, 0, {2, 3, 1}, false, {2 + 1.9f, 1.4f}, true},
        {"box scaled, beyond", {0, 0}, 0, {2, 3, 1}, false, {2, 1.6f}, false},
        {"box negative scale", {0, 0}, 0, {-1, 1, 1}, false, {-1.9f, 0}, true},
        {"box turned", {0, 0}, 90, {1, 1, 1}, false, {0.4f, 1.9f}, true},
        {"box turned, old place", {0, 0}, 90, {1, 1, 1}, false, {1.9f, 0}, false},
        {"box turned 45, along its length", {0, 0}, 45, {1, 1, 1}, false, {1.34f, 1.34f}, true},
        {"box turned 45, unturned corner", {0, 0}, 45, {1, 1, 1}, false, {1.7f, 1.15f}, false},
        {"circle offset", {0, 5}, 0, {1, 1, 1}, true, {1.45f, 5}, true},
        {"circle offset, beyond", {0, 5}, 0, {1, 1, 1}, true, {1.36f, 5.36f}, false},
        {"circle scaled by larger axis", {0, 0}, 0, {1, 3, 1}, true, {1, 1.4f}, true},
    };
    for (const PointCase& c : cases) {
        Scene scene;
        GameObject* obj = scene.CreateObject("o");
        obj->transform().SetPosition(c.pos);
        obj->transform().SetRotationZ(c.rot);
        obj->transform().SetLocalScale(c.scale);
        Collider2D* col;
        if (c.circle) {
            col = &obj->AddComponent<CircleCollider2D>();
        } else {
            auto& box = obj->AddComponent<BoxCollider2D>();
            box.size = {2, 1};
            col = &box;
        }
        col->offset = {1, 0};
        // No step has run since the transform was set, so the shape has to be worked out from the
        // transform as it is now.
        EXPECT_EQ(col->OverlapPoint(c.point), c.inside) << c.what;
    }
}

TEST(Colliders, ChildColliderUsesTheParentChain) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({5, 5});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = scene.CreateObject("child", parent);
    child->transform().SetLocalPosition({1, 0});
    // The parent's scale doubles the child's distance and its radius: 5 + 2 * 1 = 7 for the centre
    // and 2 * 0.5 = 1 for the radius. The right edge is at 8, between the two points asked about.
    auto& circle = child->AddComponent<CircleCollider2D>();  // centre (7, 5), radius 1
    EXPECT_TRUE(circle.OverlapPoint({7.9f, 5}));
    EXPECT_FALSE(circle.OverlapPoint({8.1f, 5}));
}

struct PairCase {
    const char* what;
    WorldShape a, b;
    bool overlap;
};

// Takes half extents, not full sizes as MakeBox does. The two axes must stay unit length and at
// right angles, with axisY being axisX turned by 90 degrees. The kind is left at its default.
WorldShape Box(Vec2 c, Vec2 half, float degrees = 0) {
    WorldShape s;
    s.center = c;
    s.half = half;
    const float r = degrees * 3.14159265f / 180;
    s.axisX = {std::cos(r), std::sin(r)};
    s.axisY = {-std::sin(r), std::cos(r)};
    return s;
}
// A circle is given by its centre and radius alone; the axes and half extents keep their defaults.
WorldShape Circle(Vec2 c, float radius) {
    WorldShape s;
    s.kind = WorldShape::Circle;
    s.center = c;
    s.radius = radius;
    return s;
}

// Shapes that merely touch don't overlap, though a point on a box's edge does count as inside it.
// The near misses are measured along the diagonal: a circle at (1.6, 1.6) is 0.849 from the corner
// (1, 1), more than its radius of 0.8, and circles 1.5 apart on both axes are 2.12 apart, more
// than 2. At 1.4 the distance is 1.98 and they cross. Box with circle is asked in both orders,
// since the two kinds need a test of their own.
TEST(Colliders, ShapesOverlap) {
    const PairCase cases[] = {
        {"boxes apart", Box({0, 0}, {1, 1}), Box({2.5f, 0}, {1, 1}), false},
        {"boxes crossing", Box({0, 0}, {1, 1}), Box({1.9f, 1.9f}, {1, 1}), true},
        {"boxes touching", Box({0, 0}, {1, 1}), Box({2, 0}, {1, 1}), false},
        // Their bounding squares overlap, the diamond's corner stops short of the square.
        {"diamond near a corner", Box({0, 0}, {1, 1}), Box({2.3f, 2.3f}, {1, 1}, 45), false},
        {"diamond into a side", Box({0, 0}, {1, 1}), Box({2.3f, 0}, {1, 1}, 45), true},
        {"circle off a corner", Box({0, 0}, {1, 1}), Circle({1.6f, 1.6f}, 0.8f), false},
        {"circle on a side", Box({0, 0}, {1, 1}), Circle({1.7f, 0}, 0.8f), true},
        {"circle inside a box", Box({0, 0}, {3, 3}), Circle({0.5f, 0}, 0.1f), true},
        {"circle then box", Circle({1.7f, 0}, 0.8f), Box({0, 0}, {1, 1}), true},
        {"circles apart", Circle({0, 0}, 1), Circle({1.5f, 1.5f}, 1), false},
        {"circles crossing", Circle({0, 0}, 1), Circle({1.4f, 1.4f}, 1), true},
    };
    for (const PairCase& c : cases) EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.what;
}

// --- Point queries --------------------------------------------------------------------------

TEST(Physics2D, OverlapPointHonoursMasksActivityEnabledAndDestroy) {
    Scene scene;
    Physics2D physics(scene);
    // Looked up by name and put on the objects below, so each query's mask decides which of the
    // two boxes can be hit.
    const int obstacle = Layers::NameToLayer("Obstacle"), truck = Layers::NameToLayer("Truck");
    GameObject* rock = MakeBox(scene, "rock", {0, 0}, {2, 2}, false);
    rock->layer = obstacle;
    GameObject* gate = MakeBox(scene, "gate", {10, 0}, {2, 2}, true);
    gate->layer = truck;

    EXPECT_EQ(physics.OverlapPoint({0.5f, 0.5f}, Layers::GetMask({"Obstacle"})),
              rock->GetComponent<Collider2D>());
    EXPECT_EQ(physics.OverlapPoint({0.5f, 0.5f}, Layers::GetMask({"Truck", "UI"})), nullptr);
    EXPECT_EQ(physics.OverlapPoint({10, 0}, Layers::GetMask({"Truck"})),
              gate->GetComponent<Collider2D>())
        << "triggers are hit too";
    EXPECT_EQ(physics.OverlapPoint({5, 0}), nullptr);

    // Switching the collider off counts at once, with no step in between.
    rock->GetComponent<Collider2D>()->enabled = false;
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    rock->GetComponent<Collider2D>()->enabled = true;

    GameObject* holder = scene.CreateObject("holder");
    rock->transform().SetParent(&holder->transform(), true);
    // Only the parent is switched off and the rock's own flag stays on, so the query has to look
    // up the whole chain.
    holder->SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr) << "inactive parent";
    holder->SetActive(true);
    EXPECT_NE(physics.OverlapPoint({0, 0}), nullptr);

    scene.Destroy(rock);  // marked now, removed at the end of the next step
    // A destroyed object is still in memory until the step, but a query must already pass it over.
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    scene.Step();
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    // Removing the rock must leave the other colliders findable.
    EXPECT_EQ(physics.OverlapPoint({10, 0}), gate->GetComponent<Collider2D>());
}

TEST(Physics2D, OverlapPointPrefersTheNewestObject) {
    Scene scene;
    Physics2D physics(scene);
    GameObject* older = MakeBox(scene, "older", {0, 0}, {4, 4}, false);
    GameObject* newer = MakeBox(scene, "newer", {0, 0}, {2, 2}, true);
    // This circle is the newest collider but sits on the oldest object, which tells apart ordering
    // by object and ordering by collider.
    auto& second = older->AddComponent<CircleCollider2D>();  // added after newer was created
    second.radius = 3;

    EXPECT_EQ(physics.OverlapPoint({0, 0}), newer->GetComponent<Collider2D>());
    // x = 1.5 is outside the newer box, which ends at 1, and inside both colliders of the older
    // object.
    EXPECT_EQ(physics.OverlapPoint({1.5f, 0}), older->GetComponent<BoxCollider2D>())
        << "on one object the collider added first";

    std::vector<Collider2D*> all;
    // The full list goes from the newest object to the oldest, and within one object in the order
    // its colliders were added, so the late circle comes last.
    physics.OverlapPointAll({0, 0}, kAllLayers, all);
    const std::vector<Collider2D*> expected = {newer->GetComponent<Collider2D>(),
                                               older->GetComponent<BoxCollider2D>(), &second};
    EXPECT_EQ(all, expected);
}

TEST(Physics2D, CollidersFromOtherScenesAreNotSeen) {
    Scene a, b;
    Physics2D physicsA(a);
    // The box lies exactly where the query asks, so the other scene is the sole reason for finding
    // nothing.
    MakeBox(b, "elsewhere", {0, 0}, {2, 2}, false);
    EXPECT_EQ(physicsA.OverlapPoint({0, 0}), nullptr);
}

// --- Trigger entries ------------------------------------------------------------------------

// A kinematic 1 x 1 truck at (x, 0) and a 1 x 1 trigger gate at the origin: they overlap while
// |x| < 1.
struct Road {
    Scene scene;
    // Built from the scene, so it must be declared after it: members are set up in the order of
    // their declaration.
    Physics2D physics{scene};
    std::vector<std::string> log;
    GameObject* truck;
    GameObject* gate;

    // Only the truck can be the mover. Nothing is stepped here, so the first DriveTo is also the
    // first time the physics looks at the pair, even when the truck starts on the gate.
    explicit Road(float startX, bool kinematic = true, bool gateIsTrigger = true) {
        truck = MakeBox(scene, "truck", {startX, 0}, {1, 1}, false);
        if (kinematic) truck->AddComponent<Kinematic2D>();
        gate = MakeBox(scene, "gate", {0, 0}, {1, 1}, gateIsTrigger);
        Listen(truck, log);
        Listen(gate, log);
    }
    // Places the truck, steps, and returns the step's entries.
    std::vector<std::string> DriveTo(float x) {
        truck->transform().SetPosition({x, 0});
        log.clear();
        physics.Step();
        return log;
    }
};

TEST(Physics2D, TriggerEntryFiresOncePerEntryAndAgainAfterLeaving) {
    Road road(-3);
    const std::vector<std::string> entry = {"truck<gate", "gate<truck"};
    std::vector<int> entrySteps;
    // Through the gate left to right and back, a quarter unit per step.
    std::vector<float> xs;
    // Quarter units are exact in a float, so at step 8 the truck is at exactly -1, where the boxes
    // touch without overlapping.
    for (int k = 0; k <= 24; ++k) xs.push_back(-3 + 0.25f * k);
    // Starts at 23 so that the turning point, x = 3, isn't visited twice.
    for (int k = 23; k >= 0; --k) xs.push_back(-3 + 0.25f * k);
    for (size_t i = 0; i < xs.size(); ++i) {
        const auto got = road.DriveTo(xs[i]);
        if (got.empty()) continue;
        EXPECT_EQ(got, entry) << "at x = " << xs[i];
        entrySteps.push_back(static_cast<int>(i));
    }
    // First inside at x = -0.75 (step 9) going right, at x = 0.75 (step 24 + 9) coming back.
    EXPECT_EQ(entrySteps, (std::vector<int>{9, 33}));
}

TEST(Physics2D, StartingInsideIsAnEntryAndStandingStillIsNot) {
    Road road(0.5f);
    // Two lines for one entry, as the truck and the gate each have a listener.
    EXPECT_EQ(road.DriveTo(0.5f).size(), 2u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(road.DriveTo(0.5f).empty());
    // Counts pairs, not calls: one pair is still overlapping after all those steps.
    EXPECT_EQ(road.physics.overlapCount(), 1);
}

// An entry needs a mover and a trigger in the pair. Each case takes away one of the two and drives
// the same way through the gate.
TEST(Physics2D, NoEntryWithoutAMoverOrWithoutATrigger) {
    struct Case {
        const char* what;
        bool kinematic, gateIsTrigger;
    };
    const Case cases[] = {{"plain box through a trigger", false, true},
                          {"mover through a solid box", true, false}};
    for (const Case& c : cases) {
        Road road(-3, c.kinematic, c.gateIsTrigger);
        for (float x = -3; x <= 3; x += 0.25f) EXPECT_TRUE(road.DriveTo(x).empty()) << c.what;
    }
}

// The step taken while switched off is what makes the pair drop out; when it is back on, the
// overlap is new although nobody moved.
TEST(Physics2D, SwitchingOffAndOnInsideIsANewEntry) {
    const std::vector<std::function<void(Road&, bool)>> toggles = {
        [](Road& r, bool on) { r.truck->SetActive(on); },
        [](Road& r, bool on) { r.truck->GetComponent<Collider2D>()->enabled = on; },
        [](Road& r, bool on) { r.gate->GetComponent<Collider2D>()->enabled = on; },
    };
    for (size_t i = 0; i < toggles.size(); ++i) {
        Road road(0);
        EXPECT_EQ(road.DriveTo(0).size(), 2u);
        toggles[i](road, false);
        EXPECT_TRUE(road.DriveTo(0).empty()) << i;
        toggles[i](road, true);
        EXPECT_EQ(road.DriveTo(0).size(), 2u) << i;
    }
}

TEST(Physics2D, TwoMovingTriggersMakeOneEntry) {
    Scene scene;
    Physics2D physics(scene);
    std::vector<std::string> log;
    GameObject* a = MakeBox(scene, "a", {0, 0}, {1, 1}, true);
    GameObject* b = MakeBox(scene, "b", {0.5f, 0}, {1, 1}, true);
    // Either box could find the other, as both move and both are triggers. The pair must still be
    // taken once, with one call to each side.
    for (GameObject* o : {a, b}) {
        o->AddComponent<Kinematic2D>();
        Listen(o, log);
    }
    physics.Step();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0], log[1]);
    EXPECT_EQ(physics.overlapCount(), 1);
}

TEST(Physics2D, IgnoredLayerPairsMakeNoEntries) {
    Road road(0);
    road.truck->layer = Layers::NameToLayer("Truck");
    road.gate->layer = Layers::NameToLayer("Obstacle");
    // The pair is given in one order and read back in the other, so the rule has to hold both ways
    // round. Lifting it below is done in the opposite order as well.
    road.physics.IgnoreLayerCollision(road.gate->layer, road.truck->layer);
    EXPECT_TRUE(road.physics.GetIgnoreLayerCollision(road.truck->layer, road.gate->layer));
    EXPECT_TRUE(road.DriveTo(0).empty());
    road.physics.IgnoreLayerCollision(road.truck->layer, road.gate->layer, false);
    // While ignored the pair wasn't remembered as overlapping, so it enters as soon as the rule is
    // lifted, without moving.
    EXPECT_EQ(road.DriveTo(0).size(), 2u);
}

TEST(Physics2D, MarkerAndCollidersAddedLaterArePickedUp) {
    Road road(0, /*kinematic=*/false);
    EXPECT_TRUE(road.DriveTo(0).empty());
    // The boxes already overlap; becoming a mover is what makes this an entry.
    road.truck->AddComponent<Kinematic2D>();
    EXPECT_EQ(road.DriveTo(0).size(), 2u);

    GameObject* late = MakeBox(road.scene, "late", {0, 0}, {1, 1}, true);
    Listen(late, road.log);
    // The truck is still inside the old gate, and that pair is already known, so only the new gate
    // is reported.
    EXPECT_EQ(road.DriveTo(0), (std::vector<std::string>{"truck<late", "late<truck"}));
}

TEST(Physics2D, DestroyedMoverDropsOutAndANewOneStillEnters) {
    Road road(-3);
    // The gate sells every truck that reaches it.
    road.gate->GetComponent<Recorder>()->then = [&road](Collider2D& other) {
        road.scene.Destroy(other.gameObject());
    };
    // The truck's listener is called first and the gate's second, so both lines are written before
    // the gate destroys the truck.
    EXPECT_EQ(road.DriveTo(0).size(), 2u);
    road.scene.Step();  // the truck is removed here
    EXPECT_EQ(road.scene.Find("truck"), nullptr);
    road.log.clear();
    road.physics.Step();
    EXPECT_TRUE(road.log.empty());
    // The pair of the removed truck must leave the count too, and the step after its removal must
    // not touch it.
    EXPECT_EQ(road.physics.overlapCount(), 0);

    // The next truck appears right where the old one was, maybe at the same address: still new.
    for (int i = 0; i < 3; ++i) {
        GameObject* next = MakeBox(road.scene, "next", {0, 0}, {1, 1}, false);
        next->AddComponent<Kinematic2D>();
        Listen(next, road.log);
        road.log.clear();
        road.physics.Step();
        EXPECT_EQ(road.log, (std::vector<std::string>{"next<gate", "gate<next"})) << i;
        // The gate's listener has destroyed this truck as well; the step removes it, which frees
        // its memory for the next round.
        road.scene.Step();
    }
}

TEST(Physics2D, ListenerDestroyingTheOtherSideStopsItsCallback) {
    Road road(0);
    // Now the destroyer is the side called first. The gate is marked before its turn comes, so its
    // listener is skipped and one line is left.
    road.truck->GetComponent<Recorder>()->then = [&road](Collider2D& other) {
        road.scene.Destroy(other.gameObject());
    };
    EXPECT_EQ(road.DriveTo(0), (std::vector<std::string>{"truck<gate"}));
}

TEST(Physics2D, CopiesOfATemplateEachEnter) {
    Scene scene;
    Physics2D physics(scene);
    std::vector<std::string> log;
    GameObject* gate = MakeBox(scene, "gate", {0, 0}, {1, 1}, true);
    Listen(gate, log);
    GameObject* templ = MakeBox(scene, "truck", {0, 0}, {1, 1}, false);
    templ->AddComponent<Kinematic2D>();
    // The template sits on the gate with a mover and a box, so being inactive is all that keeps it
    // from entering.
    templ->SetActive(false);
    physics.Step();
    EXPECT_TRUE(log.empty()) << "the inactive template takes no part";

    GameObject* one = scene.Instantiate(*templ);
    // The copy is made from an inactive object and has to be switched on before it takes part.
    one->SetActive(true);
    physics.Step();
    GameObject* two = scene.Instantiate(*templ);
    two->SetActive(true);
    physics.Step();
    // One line per copy, because the trucks have no listener. The two copies also lie on top of
    // each other, but neither is a trigger, so they make no entry between them.
    EXPECT_EQ(log, (std::vector<std::string>{"gate<truck", "gate<truck"}));
    EXPECT_EQ(physics.overlapCount(), 2);
}

TEST(Physics2D, TweenedTruckEntersOnEveryPass) {
    Road road(-3);
    // Four passes of half a second each, there and back twice. The truck covers 6 units in a pass,
    // or 12 a second, and overlaps the gate over a stretch of 2, so a step must be shorter than a
    // sixth of a second or a pass could jump over the gate.
    road.scene.tweens()
        .Move(road.truck->transform(), {3, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(4, LoopType::Yoyo);
    int entries = 0;
    for (int i = 0; i < 150; ++i) {
        // The scene's step moves the tween, so it comes before the physics looks at the new
        // position.
        road.scene.Step();
        road.log.clear();
        road.physics.Step();
        // Each entry writes two lines, one from each side.
        entries += static_cast<int>(road.log.size()) / 2;
    }
    EXPECT_EQ(entries, 4);
}

TEST(Physics2D, EveryMoverOfAFleetEntersItsOwnGateOnceWhateverTheirNumber) {
    // A lane per truck, 3 units apart, each with its gate at x = 0, and one gate far off that no
    // one reaches; the fleet drives right a quarter unit per step.
    for (int trucks : {1, 3, 4, 5, 9}) {
        SCOPED_TRACE(trucks);
        Scene scene;
        Physics2D physics(scene);
        std::vector<std::string> log;
        std::vector<GameObject*> fleet;
        for (int k = 0; k < trucks; ++k) {
            const std::string n = std::to_string(k);
            // The lanes are 3 apart and the boxes 1 high, so no truck comes near a neighbour's
            // gate.
            Listen(MakeBox(scene, "gate" + n, {0, 3.0f * k}, {1, 1}, true), log);
            GameObject* truck = MakeBox(scene, "truck" + n, {-3, 3.0f * k}, {1, 1}, false);
            truck->AddComponent<Kinematic2D>();
            fleet.push_back(truck);
        }
        // Has a listener too, so a wrong match with it would show up in the log.
        Listen(MakeBox(scene, "far", {0, 500}, {1, 1}, true), log);
        // Only the gates listen, so there is one line per truck, in the order the lanes were made.
        // Comparing whole lists checks that order as well as the count.
        std::vector<std::string> want;
        for (int k = 0; k < trucks; ++k)
            want.push_back("gate" + std::to_string(k) + "<truck" + std::to_string(k));
        for (int step = 0; step <= 24; ++step) {
            const float x = -3 + 0.25f * static_cast<float>(step);
            for (int k = 0; k < trucks; ++k)
                fleet[static_cast<size_t>(k)]->transform().SetPosition({x, 3.0f * k});
            log.clear();
            physics.Step();
            // In at x = -0.75, all at once, and never again while inside.
            EXPECT_EQ(log, step == 9 ? want : std::vector<std::string>{}) << "at x = " << x;
        }
        // The fleet ends at x = 3, clear of the gates, so no pair may be left behind.
        EXPECT_EQ(physics.overlapCount(), 0);
    }
}

}  // namespace
