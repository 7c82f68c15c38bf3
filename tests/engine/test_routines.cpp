/*
 * Exercises coroutine routines and delayed calls, both through a stepping Scene and by calling
 * Resume on a bare Routines object. Start runs a body up to its first wait, and later steps resume
 * it once its wait is over; owner and purpose together identify a routine for replacing and
 * stopping it. The bodies report through pointers to locals of the test, so those locals must
 * outlive every resume. Steps are a sixtieth of a second, which is how the expected frame numbers
 * are derived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

// Routine bodies are free functions taking everything by value, as in the game.
Routine RecordAfter(float seconds, std::vector<uint64_t>* frames, const GameTime* time) {
    co_await WaitForSeconds{seconds};
    frames->push_back(time->frameCount());
}

struct WaitCase {
    float timeScale;
    float seconds;
    // Frame count at which the body resumes; the first step after Start counts as 1.
    uint64_t expectedStep;
};

TEST(Routines, WaitForSecondsCountsScaledGameTime) {
    // Each step adds timeScale / 60 seconds, so 1 s at scale 0.5 takes 120 steps. A wait shorter
    // than a step, such as 0.01 s, ends on step 1, and so does a wait of 0: it still gives up the
    // rest of the Start call.
    const WaitCase cases[] = {
        {1, 1, 60}, {0.5f, 1, 120}, {2, 1, 30}, {1, 0, 1}, {1, 0.01f, 1}, {1, 100, 6000},
    };
    for (const WaitCase& c : cases) {
        Scene scene;
        scene.time().timeScale = c.timeScale;
        std::vector<uint64_t> frames;
        scene.routines().Start(&scene, "wait", RecordAfter(c.seconds, &frames, &scene.time()));
        // The cap lies above the longest case, 6000 steps, so a routine that fails to resume ends
        // in the assertion below instead of an endless loop.
        for (int i = 0; i < 7000 && frames.empty(); ++i) scene.Step();
        ASSERT_EQ(frames.size(), 1u) << c.seconds;
        EXPECT_EQ(frames[0], c.expectedStep) << "scale " << c.timeScale << " wait " << c.seconds;
    }
}

TEST(Routines, TimeScaleZeroHoldsTimedWaitsButNotFrames) {
    Scene scene;
    scene.time().timeScale = 0;
    std::vector<uint64_t> frames;
    scene.routines().Start(&scene, "wait", RecordAfter(0.1f, &frames, &scene.time()));
    // These 120 steps add no game time, so even a 0.1 s wait makes no progress; the six steps
    // after the scale returns to 1 complete it.
    scene.StepSeconds(2);
    EXPECT_TRUE(frames.empty());
    scene.time().timeScale = 1;
    scene.StepSeconds(0.1);
    EXPECT_EQ(frames.size(), 1u);
}

struct Ticker : ComponentOf<Ticker> {
    std::vector<std::string> log;
    // The name is taken by value so that the coroutine frame keeps its own copy; a reference to
    // the caller's temporary would dangle by the first resume.
    Routine Beep(std::string name, int times) {
        log.push_back(name + " start");
        for (int i = 0; i < times; ++i) {
            co_await NextFrame{};
            log.push_back(name + " " + std::to_string(time->frameCount()));
        }
    }
    // Must be set before the first resume, since Beep reads it after every wait.
    const GameTime* time = nullptr;
};

TEST(Routines, BodyRunsToItsFirstWaitInsideStartThenOncePerStep) {
    Scene scene;
    Ticker& t = scene.CreateObject("t")->AddComponent<Ticker>();
    t.time = &scene.time();
    RoutineId id = scene.routines().Start(&t, "beep", t.Beep("a", 2));
    EXPECT_EQ(t.log, (std::vector<std::string>{"a start"}));
    EXPECT_TRUE(scene.routines().IsRunning(id));
    // Two steps would finish the body; the other three show that nothing more is logged once it
    // has ended.
    scene.StepSeconds(5.0 / 60);
    EXPECT_EQ(t.log, (std::vector<std::string>{"a start", "a 1", "a 2"}));
    EXPECT_FALSE(scene.routines().IsRunning(&t, "beep"));
    EXPECT_EQ(scene.routines().Count(), 0);
}

TEST(Routines, SamePurposeReplacesTheRunningRoutineOfThatOwnerOnly) {
    Scene scene;
    Ticker& t = scene.CreateObject("t")->AddComponent<Ticker>();
    Ticker& other = scene.CreateObject("o")->AddComponent<Ticker>();
    t.time = other.time = &scene.time();
    scene.routines().Start(&t, "beep", t.Beep("a", 3));
    scene.routines().Start(&other, "beep", other.Beep("x", 1));
    scene.Step();
    scene.routines().Start(&t, "beep", t.Beep("b", 1));
    scene.routines().Start(&t, "", t.Beep("c", 1));  // no purpose: runs alongside
    // Only "b" and "c" are left: "b" replaced "a" under the same owner and purpose, and "x" had
    // ended by itself in step 1.
    EXPECT_EQ(scene.routines().Count(), 2);
    scene.StepSeconds(0.1);
    EXPECT_EQ(t.log, (std::vector<std::string>{"a start", "a 1", "b start", "c start", "b 2", "c 2"}));
    EXPECT_EQ(other.log, (std::vector<std::string>{"x start", "x 1"}));
}

// Kept as a local of a coroutine, it counts how often a frame is destroyed, whether the body ran
// to its end or was stopped while waiting.
struct Sentinel {
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

Routine Holds(int* destroyed, int* resumed) {
    Sentinel s{destroyed};
    // The loop has no exit, so the Sentinel can only be destroyed by someone freeing the suspended
    // frame.
    for (;;) {
        co_await NextFrame{};
        ++*resumed;
    }
}

TEST(Routines, StopFreesTheFrameAndTheRoutineNeverRunsAgain) {
    Routines r;
    int destroyed = 0, resumed = 0;
    int owner = 0;
    r.Start(&owner, "hold", Holds(&destroyed, &resumed));
    r.Resume(1, 1.0 / 60, 1.0 / 60);
    EXPECT_EQ(resumed, 1);
    r.Stop(&owner, "hold");
    // The frame is gone as soon as Stop returns, without waiting for another Resume.
    EXPECT_EQ(destroyed, 1);
    r.Resume(2, 1.0 / 60, 1.0 / 60);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(r.Count(), 0);
}

struct Killers {
    explicit Killers(Routines* r) : routines(r) {}
    Routines* routines;
    std::vector<std::string> log;
    int destroyed = 0;
};

Routine StopsOther(Killers* k, const void* victim) {
    co_await NextFrame{};
    k->log.push_back("killer");
    k->routines->StopAll(victim);
}

Routine Victim(Killers* k) {
    Sentinel s{&k->destroyed};
    for (;;) {
        co_await NextFrame{};
        k->log.push_back("victim");
    }
}

// A running frame cannot be destroyed under its own feet, so stopping from inside only takes hold
// when the body next suspends.
Routine StopsItself(Killers* k, const void* self) {
    Sentinel s{&k->destroyed};
    co_await NextFrame{};
    k->log.push_back("self");
    k->routines->Stop(self, "me");
    k->log.push_back("after stop");  // the rest of this resume still runs
    co_await NextFrame{};
    k->log.push_back("never");
}

TEST(Routines, RoutineStoppedFromAnotherInTheSamePassNeverResumes) {
    for (bool victimFirst : {false, true}) {
        Routines r;
        Killers k{&r};
        int victim = 0, killer = 0;
        // Both wait for the same step; the killer runs first or second in the pass.
        if (victimFirst) r.Start(&victim, "v", Victim(&k));
        r.Start(&killer, "k", StopsOther(&k, &victim));
        if (!victimFirst) r.Start(&victim, "v", Victim(&k));
        r.Resume(1, 1.0 / 60, 1.0 / 60);
        r.Resume(2, 1.0 / 60, 1.0 / 60);
        // A victim that goes first logs once before the killer runs. When the killer goes first,
        // the victim was due in that same pass but must be dropped from it.
        const std::vector<std::string> expected =
            victimFirst ? std::vector<std::string>{"victim", "killer"}
                        : std::vector<std::string>{"killer"};
        EXPECT_EQ(k.log, expected);
        EXPECT_EQ(k.destroyed, 1);
        EXPECT_EQ(r.Count(), 0);
    }
}

TEST(Routines, RoutineStoppingItselfEndsAtItsNextWait) {
    Routines r;
    Killers k{&r};
    int owner = 0;
    r.Start(&owner, "me", StopsItself(&k, &owner));
    // The first pass logs both lines; the other two would reach "never" if the routine were still
    // alive.
    for (uint64_t f = 1; f <= 3; ++f) r.Resume(f, 1.0 / 60, 1.0 / 60);
    EXPECT_EQ(k.log, (std::vector<std::string>{"self", "after stop"}));
    EXPECT_EQ(k.destroyed, 1);
    EXPECT_EQ(r.Count(), 0);
}

Routine Inner(std::vector<std::string>* log, float seconds) {
    log->push_back("inner start");
    co_await WaitForSeconds{seconds};
    log->push_back("inner end");
}

Routine Outer(std::vector<std::string>* log) {
    // The inner body starts at once, inside the same resume, and the outer one continues in the
    // step in which the inner one finishes.
    co_await Inner(log, 0.05f);
    log->push_back("outer after");
    co_await Inner(log, 0);
    log->push_back("outer end");
}

TEST(Routines, AwaitingARoutineResumesWhenItFinishes) {
    Scene scene;
    std::vector<std::string> log;
    int destroyed = 0, resumed = 0;
    scene.routines().Start(&log, "outer", Outer(&log));
    // An unrelated endless routine, which accounts for the final count of 1 once the outer routine
    // is gone.
    scene.routines().Start(&destroyed, "hold", Holds(&destroyed, &resumed));
    EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
    scene.StepSeconds(2.0 / 60);
    EXPECT_EQ(log.size(), 1u);
    scene.Step();  // 3 steps cover 0.05 s
    // One step carries the chain through four points: the inner end, the outer line and the second
    // inner start. That second wait is 0 s, yet it still lasts until the following step.
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after",
                                             "inner start"}));
    scene.Step();
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_EQ(scene.routines().Count(), 1);
}

TEST(Routines, InvokeCallsOnceAfterTheDelayAndPurposeReplaces) {
    Scene scene;
    std::vector<std::string> calls;
    int owner = 0;
    scene.routines().Invoke(&owner, 0.5f, [&] { calls.push_back("a"); }, "save");
    // Same owner and purpose as the call above, so "a" is dropped and the delay starts afresh at
    // 0.1 s.
    scene.routines().Invoke(&owner, 0.1f, [&] { calls.push_back("b"); }, "save");
    scene.routines().Invoke(&owner, 0, [&] { calls.push_back("now"); });
    EXPECT_TRUE(scene.routines().IsInvoking(&owner, "save"));
    scene.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"now"}));
    // Five steps in all make 0.083 s, just short of the delay.
    scene.StepSeconds(4.0 / 60);
    EXPECT_EQ(calls.size(), 1u);
    scene.Step();  // step 6 = 0.1 s
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "b"}));
    // Long enough to pass the 0.5 s of the replaced call, which must not fire.
    scene.StepSeconds(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(scene.routines().Count(), 0);

    scene.routines().Invoke(&owner, 0.1f, [&] { calls.push_back("c"); }, "save");
    scene.routines().CancelInvoke(&owner, "save");
    scene.StepSeconds(1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Routines, InvokeRepeatingKeepsItsCadenceUntilCancelled) {
    Scene scene;
    std::vector<uint64_t> frames;
    int owner = 0;
    // First call at 0.5 * 60 = step 30, then one every 0.25 * 60 = 15 steps; the cancel after step
    // 60 removes the one due at 75.
    scene.routines().InvokeRepeating(
        &owner, 0.5f, 0.25f, [&] { frames.push_back(scene.time().frameCount()); }, "tick");
    scene.StepSeconds(1.0);
    scene.routines().CancelInvoke(&owner, "tick");
    scene.StepSeconds(1.0);
    EXPECT_EQ(frames, (std::vector<uint64_t>{30, 45, 60}));
}

TEST(Routines, CallStartedFromAnUpdateWaitsAFullDelay) {
    Scene scene;
    struct Starter : ComponentOf<Starter> {
        std::vector<uint64_t> frames;
        void Update() override {
            Scene& s = *gameObject()->scene();
            // Made during step 10, the call fires at 10 + 30 = 40, so the step it was made in does
            // not count towards the delay.
            if (s.time().frameCount() == 10)
                s.routines().Invoke(this, 0.5f, [this, &s] { frames.push_back(s.time().frameCount()); });
        }
    };
    Starter& st = scene.CreateObject("s")->AddComponent<Starter>();
    scene.StepSeconds(2);
    EXPECT_EQ(st.frames, (std::vector<uint64_t>{40}));
}

}  // namespace
