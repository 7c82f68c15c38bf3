/*
 * Checks the object tree and the step loop of a Scene: transforms, deep copies, update order,
 * lookups, destruction, time and input. Small components defined between the tests record what the
 * loop does to them, mostly through pointers to locals that the test reads after stepping. Changes
 * to the tree, such as a new parent or an active flag, show at once, whereas destroyed objects are
 * marked immediately and removed when the step ends. Lookups skip a marked object, and its
 * routines and tweens go with it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

// Compares each axis within 1e-4, because a quarter turn in floating point leaves tiny remainders
// where exact arithmetic gives 0.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Chain {
    Vec3 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec3 childLocal;
    // Parent position + rotation applied to (parent scale * child local), with the rotation in
    // degrees about z.
    Vec3 expectedWorld;
};

TEST(Transform, WorldPositionFollowsParentScaleThenRotationThenTranslation) {
    // In the second case (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and moved to (10,
    // 2, 0). The last case shows that z is scaled and moved but not turned: 1 * 2 + 5 = 7.
    const Chain cases[] = {
        {{10, 0, 0}, 0, {1, 1, 1}, {1, 2, 3}, {11, 2, 3}},
        {{10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
        // Non-uniform: scaled first (2, 1), then turned a quarter (-1, 2).
        {{10, 0, 0}, 90, {2, 1, 1}, {1, 1, 0}, {9, 2, 0}},
        {{0, 0, 5}, 180, {1, 1, 2}, {3, 0, 1}, {-3, 0, 7}},
    };
    for (const Chain& c : cases) {
        Scene scene;
        GameObject* parent = scene.CreateObject("parent");
        GameObject* child = scene.CreateObject("child", parent);
        parent->transform().SetLocalPosition(c.parentPos);
        parent->transform().SetLocalRotationZ(c.parentRot);
        parent->transform().SetLocalScale(c.parentScale);
        child->transform().SetLocalPosition(c.childLocal);
        ExpectNear(child->transform().position(), c.expectedWorld);
    }
}

TEST(Transform, GrandchildCombinesRotationsAndScales) {
    Scene scene;
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", a);
    GameObject* c = scene.CreateObject("c", b);
    a->transform().SetLocalRotationZ(90);
    a->transform().SetLocalScale({2, 2, 1});
    b->transform().SetLocalPosition({1, 0, 0});
    b->transform().SetLocalRotationZ(90);
    b->transform().SetLocalScale({3, 1, 1});
    c->transform().SetLocalPosition({1, 0, 0});
    // b sits at (0, 2) facing 180 degrees; c is 1 * 3 * 2 = 6 units along -x from it.
    ExpectNear(c->transform().position(), {-6, 2, 0});
    EXPECT_FLOAT_EQ(c->transform().rotationZ(), 180);
    // World scale is the plain product along the chain, axis by axis: x is 3 * 2 = 6 and y is 1 *
    // 2 = 2, with the quarter turns left out of it.
    ExpectNear(c->transform().lossyScale(), {6, 2, 1});
}

TEST(Transform, CachedWorldValuesFollowLaterParentChanges) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // Reading the position before each parent change matters: it gives a stored world value the
    // chance to go stale.
    ExpectNear(child->transform().position(), {1, 0, 0});
    parent->transform().SetLocalPosition({5, 5, 0});
    ExpectNear(child->transform().position(), {6, 5, 0});
    parent->transform().SetLocalRotationZ(90);
    // The offset (1, 0) turns to (0, 1) about the parent at (5, 5), giving (5, 6).
    ExpectNear(child->transform().position(), {5, 6, 0});
    // Without a second argument the local values are kept, so the child drops to its local (1, 0,
    // 0) in the world.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {1, 0, 0});
}

TEST(Transform, SetPositionAndRotationAreInversesOfTheWorldValues) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    parent->transform().SetLocalPosition({3, -2, 1});
    parent->transform().SetLocalRotationZ(30);
    parent->transform().SetLocalScale({2, 0.5f, 2});
    child->transform().SetPosition({7, 4, 5});
    ExpectNear(child->transform().position(), {7, 4, 5});
    // Undoing the parent gives (5 - 1) / 2 = 2: the translation is taken off before dividing by
    // the scale.
    EXPECT_NEAR(child->transform().localPosition().z, 2, 1e-5f);
    child->transform().SetRotationZ(10);
    // World 10 under a parent turned by 30 needs a local angle of 10 - 30 = -20.
    EXPECT_NEAR(child->transform().localRotationZ(), -20, 1e-4f);
    EXPECT_NEAR(child->transform().rotationZ(), 10, 1e-4f);
}

TEST(Transform, ReparentingKeepsWorldPositionOnlyWhenAsked) {
    Scene scene;
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* item = scene.CreateObject("item", a);
    a->transform().SetLocalPosition({10, 0, 0});
    b->transform().SetLocalPosition({0, 10, 0});
    b->transform().SetLocalRotationZ(90);
    item->transform().SetLocalPosition({1, 0, 0});

    // Keeping the world position rewrites the local one: (11, 0) minus b's (0, 10) is (11, -10),
    // and turning that back by 90 degrees gives (-10, -11).
    item->transform().SetParent(&b->transform(), true);
    ExpectNear(item->transform().position(), {11, 0, 0});
    EXPECT_NEAR(item->transform().rotationZ(), 0, 1e-4f);
    EXPECT_EQ(a->transform().childCount(), 0);
    EXPECT_EQ(b->transform().GetChild(0), &item->transform());

    const Vec3 local = item->transform().localPosition();
    // Now the local values stay and the world position moves: (-10, -11) under a at (10, 0) lands
    // on (0, -11).
    item->transform().SetParent(&a->transform(), false);
    ExpectNear(item->transform().localPosition(), local);
    ExpectNear(item->transform().position(), local + Vec3{10, 0, 0});
    // A parent inside its own subtree is refused.
    a->transform().SetParent(&item->transform());
    // Accepting the call would have made a loop of parents, so a must still be a root.
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(Transform, SiblingOrderOfChildrenAndRoots) {
    Scene scene;
    GameObject* p = scene.CreateObject("p");
    GameObject* x = scene.CreateObject("x", p);
    GameObject* y = scene.CreateObject("y", p);
    GameObject* r2 = scene.CreateObject("r2");
    EXPECT_EQ(y->transform().GetSiblingIndex(), 1);
    x->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(0), &y->transform());
    EXPECT_EQ(x->transform().GetSiblingIndex(), 1);
    p->transform().SetAsLastSibling();
    // Roots have a sibling order just as children do, so p moves behind r2.
    EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{r2, p}));
    x->transform().SetParent(nullptr);
    EXPECT_EQ(scene.roots().back(), x);
    // An object that leaves its parent joins the end of the roots, here after r2 and p.
    EXPECT_EQ(x->transform().GetSiblingIndex(), 2);
}

struct Health : ComponentOf<Health> {
    int hp = 10;
    GameObject* bar = nullptr;  // a child of the same tree
    Health* self = nullptr;
    // Cloning copies the pointers as they are, still aimed at the template's tree. This step swaps
    // each for its counterpart in the copy; a component with pointers into its own tree needs it,
    // while plain values like hp do not.
    void Remap(const CloneMap& map) override {
        bar = map.Map(bar);
        self = map.Map(self);
    }
};

struct Marker : ComponentOf<Marker> {
    std::string label;
};

TEST(Scene, InstantiateMakesAnIndependentDeepCopy) {
    Scene scene;
    GameObject* templ = scene.CreateObject("truck");
    templ->tag = "vehicle";
    templ->layer = 3;
    templ->SetActive(false);
    templ->transform().SetLocalPosition({1, 2, 0});
    GameObject* bar = scene.CreateObject("bar", templ);
    bar->AddComponent<Marker>().label = "green";
    bar->transform().SetLocalScale({2, 1, 1});
    Health& h = templ->AddComponent<Health>();
    h.hp = 7;
    h.bar = bar;
    // A pointer to the component itself checks that components, not only objects, can be looked up
    // in the clone map.
    h.self = &h;

    GameObject* holder = scene.CreateObject("holder");
    GameObject* copy = scene.Instantiate(*templ, holder);
    EXPECT_NE(copy, templ);
    EXPECT_EQ(copy->name, "truck");
    EXPECT_EQ(copy->tag, "vehicle");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), holder);
    ExpectNear(copy->transform().localPosition(), {1, 2, 0});

    Health* ch = copy->GetComponent<Health>();
    // Asserted rather than expected, since the lines below read through the pointer.
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, &h);
    EXPECT_EQ(ch->gameObject(), copy);
    EXPECT_EQ(ch->hp, 7);
    ASSERT_EQ(copy->childCount(), 1);
    GameObject* copyBar = copy->GetChild(0);
    EXPECT_NE(copyBar, bar);
    EXPECT_EQ(ch->bar, copyBar);  // references inside the tree point at the copy
    EXPECT_EQ(ch->self, ch);
    ASSERT_NE(copyBar->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copyBar->GetComponent<Marker>()->label, "green");
    ExpectNear(copyBar->transform().localScale(), {2, 1, 1});

    // The copy is changed and the template read back, which would expose any state the two still
    // shared.
    ch->hp = 1;
    copyBar->GetComponent<Marker>()->label = "red";
    copyBar->name = "other";
    EXPECT_EQ(h.hp, 7);
    EXPECT_EQ(bar->GetComponent<Marker>()->label, "green");
    EXPECT_EQ(bar->name, "bar");
    EXPECT_EQ(templ->childCount(), 1);

    copy->SetActive(true);
    EXPECT_TRUE(copyBar->activeInHierarchy());
    // Only the template's root was switched off, so its bar is inactive through its parent alone;
    // the copied bar became active as soon as the copy's root did.
    EXPECT_FALSE(bar->activeInHierarchy());
    EXPECT_EQ(copy->GetComponentInChildren<Marker>(), copyBar->GetComponent<Marker>());
}

TEST(Scene, InstantiatingUnderANameNamesTheCopyAlone) {
    Scene scene;
    GameObject* templ = scene.CreateObject("row");
    scene.CreateObject("label", templ);
    GameObject* holder = scene.CreateObject("list");
    // The given name replaces that of the copied root only; the copied label keeps its own.
    GameObject* copy = scene.Instantiate(*templ, "row_7", holder);
    EXPECT_EQ(copy->name, "row_7");
    EXPECT_EQ(copy->parent(), holder);
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->GetChild(0)->name, "label");
    EXPECT_EQ(templ->name, "row");
}

TEST(Scene, InstantiatingUnderTheTemplateItselfCopiesOnce) {
    Scene scene;
    GameObject* templ = scene.CreateObject("t");
    scene.CreateObject("kid", templ);
    // The copy becomes a child of the very object being copied, so it must not be picked up as one
    // of the children to copy. The template ends with the kid and the copy, the copy with one kid.
    GameObject* copy = scene.Instantiate(*templ, templ);
    EXPECT_EQ(templ->childCount(), 2);
    EXPECT_EQ(copy->childCount(), 1);
}

struct Recorder : ComponentOf<Recorder> {
    // Has to be set before the first step, as Update writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back(gameObject()->name); }
};

TEST(Scene, UpdateRunsInCreationOrderForActiveObjectsOnly) {
    Scene scene;
    std::vector<std::string> log;
    GameObject* b = scene.CreateObject("b");
    GameObject* a = scene.CreateObject("a");
    GameObject* child = scene.CreateObject("child", b);
    // The components are added in the order a, child, b, while the objects were made as b, a,
    // child. The log follows the components, so adding order decides who updates first, not object
    // age or depth in the tree.
    a->AddComponent<Recorder>().log = &log;
    child->AddComponent<Recorder>().log = &log;
    b->AddComponent<Recorder>().log = &log;
    scene.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "child", "b"}));
    log.clear();
    // Switching off b also silences its child, which is still active in itself.
    b->SetActive(false);
    scene.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(Scene, FindsSkipDestroyedAndInactiveObjects) {
    Scene scene;
    GameObject* a = scene.CreateObject("crate");
    GameObject* b = scene.CreateObject("crate");
    a->tag = b->tag = "box";
    GameObject* hidden = scene.CreateObject("hidden");
    hidden->tag = "box";
    hidden->SetActive(false);
    // Two objects share this name, and the earlier one is returned.
    EXPECT_EQ(scene.Find("crate"), a);
    EXPECT_EQ(scene.FindGameObjectsWithTag("box").size(), 2u);
    EXPECT_EQ(scene.Find("hidden"), nullptr);
    EXPECT_EQ(scene.Find("hidden", true), hidden);
    // No step runs after this, so a can still be read; the lookups must already pass over it by
    // name, tag and id.
    scene.Destroy(a);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(scene.Find("crate"), b);
    EXPECT_EQ(scene.FindWithTag("box"), b);
    EXPECT_EQ(scene.FindById(a->id()), nullptr);
}

// The flag stays false if the routine is stopped during its wait, which is how the test below
// tells stopped from finished.
Routine WaitThenSet(float seconds, bool* flag) {
    co_await WaitForSeconds{seconds};
    *flag = true;
}

struct Mover : ComponentOf<Mover> {};

TEST(Scene, DestroyTakesEffectAtTheEndOfTheStepAndStopsEverythingOwned) {
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* child = scene.CreateObject("child", root);
    GameObject* keep = scene.CreateObject("keep");
    Mover& mover = child->AddComponent<Mover>();
    bool byObject = false, byComponent = false, byTransform = false, byOther = false;
    // One routine for each kind of owner in the doomed tree: the root object, a child's component
    // and a child's transform. The one owned by keep is the control and must survive.
    scene.routines().Start(root, "r", WaitThenSet(0.5f, &byObject));
    scene.routines().Start(&mover, "r", WaitThenSet(0.5f, &byComponent));
    scene.routines().Start(&child->transform(), "r", WaitThenSet(0.5f, &byTransform));
    scene.routines().Start(keep, "r", WaitThenSet(0.5f, &byOther));
    bool invoked = false;
    scene.routines().Invoke(&mover, 0.2f, [&] { invoked = true; });
    scene.tweens().MoveLocal(child->transform(), {5, 0, 0}, 1.0f);
    // Confirms that the tween really started; otherwise finding none later would prove nothing.
    ASSERT_TRUE(scene.tweens().IsTweening(&child->transform()));

    scene.Destroy(root);
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(scene.ObjectCount(), 3);  // still there until the step ends
    scene.Step();
    EXPECT_EQ(scene.ObjectCount(), 1);
    EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{keep}));
    EXPECT_EQ(scene.routines().Count(), 1);
    EXPECT_FALSE(scene.tweens().IsTweening(&child->transform()));
    // A full second outlasts the 0.5 s waits and the 0.2 s call, so flags that are still false
    // mean those were stopped, not merely late.
    scene.StepSeconds(1);
    EXPECT_FALSE(byObject || byComponent || byTransform || invoked);
    EXPECT_TRUE(byOther);
}

struct SelfDestroyer : ComponentOf<SelfDestroyer> {
    // The counter lives outside the component, because the component no longer exists when the
    // test reads it.
    int* updates = nullptr;
    void Update() override {
        ++*updates;
        // Removal waits for the end of the step, so the component may destroy its own object while
        // its Update is still running.
        gameObject()->scene()->Destroy(gameObject());
    }
};

TEST(Scene, ObjectDestroyedDuringUpdateIsSkippedByLaterUpdates) {
    Scene scene;
    int first = 0, second = 0;
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<SelfDestroyer>().updates = &first;
    // As a child of a, b is marked destroyed by a's Update. Its component was added second, so its
    // turn comes later in the same pass and must be skipped, leaving the count at 0.
    scene.CreateObject("b", a)->AddComponent<SelfDestroyer>().updates = &second;
    scene.Step();
    scene.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(scene.ObjectCount(), 0);
}

// Switches another object on or off from its Update.
struct Switcher : ComponentOf<Switcher> {
    GameObject* other = nullptr;
    bool on = true;
    void Update() override { other->SetActive(on); }
};

TEST(Scene, AnUpdateSwitchingAnObjectOnOrOffCountsForTheRestOfTheSamePass) {
    struct Case {
        bool startsActive, switchesOn;
        std::vector<std::string> firstStep;
    };
    const Case cases[] = {
        {false, true, {"late"}},  // switched on before its turn: it updates this step already
        {true, false, {}},        // switched off before its turn: it does not
    };
    for (const Case& c : cases) {
        Scene scene;
        std::vector<std::string> log;
        // Made before the switcher on purpose: its Recorder is added last, and that alone puts it
        // later in the pass.
        GameObject* late = scene.CreateObject("late");
        late->SetActive(c.startsActive);
        Switcher& switcher = scene.CreateObject("switcher")->AddComponent<Switcher>();
        switcher.other = late;
        switcher.on = c.switchesOn;
        late->AddComponent<Recorder>().log = &log;  // after the switcher in the update order
        scene.Step();
        EXPECT_EQ(log, c.firstStep) << c.switchesOn;
        scene.Step();
        // The switcher sets the same state again in the second step, so the object updates once
        // more or still not at all: 1 entry becomes 2, and 0 stays 0.
        EXPECT_EQ(log.size(), c.firstStep.size() * 2) << c.switchesOn;
    }
}

TEST(GameTime, ScaledAndUnscaledTimeAdvancePerStep) {
    Scene scene;
    scene.time().timeScale = 0.5f;
    scene.StepSeconds(1.0);
    EXPECT_EQ(scene.time().frameCount(), 60u);
    // Sixty steps at half scale give 0.5 s of game time against 1 s unscaled, and deltaTime
    // reports the scaled share, 0.5 / 60.
    EXPECT_NEAR(scene.time().time(), 0.5, 1e-9);
    EXPECT_NEAR(scene.time().unscaledTime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.5f / 60);
}

TEST(Input, KeysAndPointerEventsLastExactlyOneStep) {
    Scene scene;
    // Takes one sample per step from inside Update, where game code would read input, so the first
    // entry belongs to the step after the key press and the second to an empty step.
    struct Probe : ComponentOf<Probe> {
        std::vector<bool> escape;
        std::vector<size_t> events;
        void Update() override {
            Input& in = gameObject()->scene()->input();
            escape.push_back(in.GetKeyDown(Key::Escape));
            events.push_back(in.pointerEvents().size());
        }
    };
    Probe& probe = scene.CreateObject("probe")->AddComponent<Probe>();
    scene.input().PressKey(Key::Escape);
    scene.input().Push({PointerEvent::Down, 0, {500, 1500}});
    scene.Step();
    scene.Step();
    EXPECT_EQ(probe.escape, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe.events, (std::vector<size_t>{1, 0}));
    // A key that was not pressed reads as up, and asking between steps is allowed.
    EXPECT_FALSE(scene.input().GetKeyDown(Key::Up));
}

}  // namespace
