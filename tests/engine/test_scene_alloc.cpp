// The game steps at 60 Hz on phones: once warmed up, a step must not touch the heap.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

using namespace engine;

namespace {

// Turning the transform and then reading its world position makes every step do transform work on
// twenty parents that each have a child. The rotation changes on each update, so the position is
// read from a transform that has just been altered.
struct Spinner : ComponentOf<Spinner> {
    void Update() override {
        Transform& t = transform();
        t.SetLocalRotationZ(t.localRotationZ() + 1);
        (void)t.position();
    }
    // The loop has no end condition, so a routine made here stays alive until something stops it;
    // the Count() checks below depend on that. beats is a by-value parameter and lives in the
    // coroutine frame across the waits.
    Routine Pulse(int beats) {
        for (int i = 0;; ++i) {
            co_await WaitForSeconds{0.1f};
            co_await NextFrame{};
            beats += i;
        }
    }
};

TEST(SceneSteadyState, StepAllocatesNothing) {
    Scene scene;
    for (int i = 0; i < 20; ++i) {
        GameObject* obj = scene.CreateObject("spinner");
        scene.CreateObject("child", obj)->transform().SetLocalPosition({1, 0, 0});
        Spinner& s = obj->AddComponent<Spinner>();
        scene.routines().Start(&s, "pulse", s.Pulse(i));
    }
    int ticks = 0;
    // At 60 Hz the 60 warm-up steps give about 20 ticks and the 240 measured ones about 80 more.
    // The check for more than 60 therefore fails if the repeats stop once the warm-up is over.
    scene.routines().InvokeRepeating(&scene, 0, 0.05f, [&ticks] { ++ticks; }, "tick");
    GameObject* canvas = scene.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = scene.CreateObject("panel", canvas);
    auto& rt = panel->AddComponent<RectTransform>();
    rt.SetAnchor({0, 0});
    rt.pivot = {0, 0};
    rt.sizeDelta = {200, 200};
    panel->AddComponent<Image>();

    auto feed = [&](int step) {
        // A finger dragging over the play area and taps on a panel.
        const float x = 300.0f + static_cast<float>(step % 100);
        scene.input().Push({PointerEvent::Drag, 0, {x, 1200}});
        scene.input().Push({PointerEvent::Down, 1, {50, 50}});
        scene.input().Push({PointerEvent::Up, 1, {50, 50}});
        if (step % 30 == 0) scene.input().PressKey(Key::Up);
    };
    // The warm-up goes through every kind of input that is measured later: steps 0 and 30 press
    // the key, and all steps push the drag and the tap. Buffers that grow on first use have then
    // grown before counting starts.
    for (int i = 0; i < 60; ++i) {
        feed(i);
        scene.Step();
    }
    // feed runs inside the counted span, so queueing input must be free of allocations as well as
    // the step.
    const long allocations = allocation_counter::During([&] {
        for (int i = 0; i < 240; ++i) {
            feed(i);
            scene.Step();
        }
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(ticks, 60);
    // Twenty Pulse routines plus the repeating tick.
    EXPECT_EQ(scene.routines().Count(), 21);
}

TEST(SceneSteadyState, ARoutineRestartedEveryFewStepsReusesItsFrame) {
    // A counter that starts again on every payment: the old routine stops, a new one starts.
    Scene scene;
    Spinner& s = scene.CreateObject("counter")->AddComponent<Spinner>();
    // The argument s.Pulse(i) is built before Start runs, so the new frame exists briefly beside
    // the old one. The warm-up restarts on all ten steps, which makes that overlap happen before
    // the count.
    auto restart = [&](int i) { scene.routines().Start(&s, "count", s.Pulse(i)); };
    for (int i = 0; i < 10; ++i) {
        restart(i);
        scene.Step();
    }
    const long allocations = allocation_counter::During([&] {
        for (int i = 0; i < 200; ++i) {
            // Restarts fall on 0, 3, ... 198, which is 67 in 200 steps, so some steps resume a
            // running routine and others replace it.
            if (i % 3 == 0) restart(i);
            scene.Step();
        }
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(scene.routines().Count(), 1);
}

TEST(SceneSteadyState, ACopyMadeAgainAfterOneWentTakesNoNewMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer every object comes from the heap, to be watched";
#endif
    // A label that pops up over a machine and goes: a template copied and destroyed again and again.
    Scene scene;
    GameObject* canvas = scene.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* templ = scene.CreateObject("popup", canvas);
    templ->AddComponent<RectTransform>().sizeDelta = {120, 40};
    templ->AddComponent<Image>().sprite = "bubble";
    GameObject* label = scene.CreateObject("label", templ);
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>().text = "+12";
    templ->SetActive(false);
    auto round = [&] {
        GameObject* copy = scene.Instantiate(*templ, canvas);
        copy->SetActive(true);
        scene.Step();
        scene.Destroy(copy);
        // One step runs with the copy alive and one after Destroy, so the work of both falls
        // inside the measured rounds.
        scene.Step();
    };
    for (int i = 0; i < 5; ++i) round();
    // Taken after the warm-up rounds; an equal count after fifty more shows that no copy or copied
    // label is left behind.
    const int objects = scene.ObjectCount();
    const long allocations = allocation_counter::During([&] {
        for (int i = 0; i < 50; ++i) round();
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(scene.ObjectCount(), objects);
    ASSERT_EQ(templ->childCount(), 1);
    EXPECT_EQ(templ->GetChild(0)->GetComponent<Text>()->text, "+12");
}

struct Payment {
    double gold;
};
struct Wallet : ComponentOf<Wallet> {
    double total = 0;
    void OnPayment(const Payment& p) { total += p.gold; }
};

TEST(SceneSteadyState, PublishingAChangeAllocatesNothing) {
    Scene scene;
    Wallet& wallet = scene.CreateObject("wallet")->AddComponent<Wallet>();
    double seen = 0;
    scene.events().Subscribe<&Wallet::OnPayment>(&wallet);
    scene.events().Subscribe<Payment>(&scene, [&seen](const Payment& p) { seen = p.gold; });
    long allocations = allocation_counter::During([&] {
        // There is no warm-up here: the subscriptions are made outside the count, and the very
        // first publish must already be free.
        for (int i = 1; i <= 100; ++i) scene.events().Publish(Payment{static_cast<double>(i)});
    });
    EXPECT_EQ(allocations, 0);
    // 1 + 2 + ... + 100 = 100 * 101 / 2 = 5050, so no payment was lost or delivered twice; seen
    // holds just the last one.
    EXPECT_EQ(wallet.total, 5050);
    EXPECT_EQ(seen, 100);
}

}  // namespace
