/*
 * Checks an event hub that hands a published value to the listeners of its type, in the order they
 * subscribed and before Publish returns. Each subscription has an owner: a component, the scene or
 * any plain address. The owner is what ends it, either through Disconnect or when the object it
 * belongs to is removed from the scene. The last test changes the list of listeners from inside
 * running handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

struct Paid {
    int amount;
};
struct Merged {
    int level;
};

// A listener that writes what it hears into a shared log.
struct Ear : ComponentOf<Ear> {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void OnPaid(const Paid& e) { log->push_back(name + " paid " + std::to_string(e.amount)); }
    void OnMerged(const Merged& e) { log->push_back(name + " merged " + std::to_string(e.level)); }
};

// The listener keeps a pointer to the caller's log, so the log has to be there for as long as
// events are published.
Ear& AddEar(Scene& scene, const std::string& name, std::vector<std::string>& log) {
    Ear& ear = scene.CreateObject(name)->AddComponent<Ear>();
    ear.name = name;
    ear.log = &log;
    return ear;
}

TEST(Events, EachTypeReachesItsOwnListenersInTheOrderTheySubscribed) {
    Scene scene;
    std::vector<std::string> log;
    Ear& a = AddEar(scene, "a", log);
    Ear& b = AddEar(scene, "b", log);
    Events& events = scene.events();
    // b subscribes before a although it was created after it, so the expected order can come only
    // from subscribing.
    events.Subscribe<&Ear::OnPaid>(&b);
    events.Subscribe<&Ear::OnMerged>(&a);
    events.Subscribe<&Ear::OnPaid>(&a);
    events.Subscribe<Paid>(&scene, [&log](const Paid& e) { log.push_back("lambda paid " + std::to_string(e.amount)); });
    events.Publish(Paid{7});
    events.Publish(Merged{3});
    events.Publish(42);  // a type nobody listens to reaches nobody
    EXPECT_EQ(log, (std::vector<std::string>{"b paid 7", "a paid 7", "lambda paid 7", "a merged 3"}));
    EXPECT_EQ(events.ListenerCount<Paid>(), 3u);
    EXPECT_EQ(events.ListenerCount<int>(), 0u);
}

TEST(Events, ADestroyedListenerHearsNothingOnceItsObjectIsGone) {
    Scene scene;
    std::vector<std::string> log;
    Ear& a = AddEar(scene, "a", log);
    Ear& b = AddEar(scene, "b", log);
    scene.events().Subscribe<&Ear::OnPaid>(&a);
    scene.events().Subscribe<&Ear::OnPaid>(&b);
    // Owned by the object's transform: ends with the object too.
    scene.events().Subscribe<Merged>(&a.transform(), [&log](const Merged&) { log.push_back("a's transform"); });
    scene.Destroy(a.gameObject());
    // Destroy marks the object and the step removes it; from then on neither its component nor its
    // transform may own a live subscription.
    scene.Step();
    scene.events().Publish(Paid{1});
    scene.events().Publish(Merged{1});
    EXPECT_EQ(log, (std::vector<std::string>{"b paid 1"}));
    EXPECT_EQ(scene.events().ListenerCount<Paid>(), 1u);
    EXPECT_EQ(scene.events().ListenerCount<Merged>(), 0u);
}

TEST(Events, HandlersMayPublishSubscribeAndDisconnectWhileAPublishRuns) {
    Events events;
    std::vector<std::string> log;
    // Only the addresses of these are used, as owners; their values are never read.
    int owner1 = 0, owner2 = 0, late = 0;
    // The first listener answers a payment with a merge, then leaves after its first call.
    events.Subscribe<Paid>(&owner1, [&](const Paid& e) {
        log.push_back("first " + std::to_string(e.amount));
        // This publish runs to its end inside the first handler, so "merge 2" is logged before
        // "second 1".
        events.Publish(Merged{e.amount + 1});
        // The handler removes itself while the hub is still going through the listeners; the
        // second one must still be reached.
        events.Disconnect(&owner1);
    });
    events.Subscribe<Merged>(&owner2, [&](const Merged& e) { log.push_back("merge " + std::to_string(e.level)); });
    // The second listener brings in a third, which hears only the next payment.
    events.Subscribe<Paid>(&owner2, [&](const Paid& e) {
        log.push_back("second " + std::to_string(e.amount));
        // Without this check the second payment would add another late listener.
        if (e.amount == 1)
            events.Subscribe<Paid>(&late, [&](const Paid& p) { log.push_back("late " + std::to_string(p.amount)); });
    });
    events.Publish(Paid{1});
    events.Publish(Paid{2});
    // By the second payment the first listener has left and the late one has joined, after the
    // second in order.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "merge 2", "second 1", "second 2", "late 2"}));
    // owner2 holds a Paid and a Merged subscription, and one call ends both.
    events.Disconnect(&owner2);
    events.Disconnect(&late);
    EXPECT_EQ(events.ListenerCount<Paid>() + events.ListenerCount<Merged>(), 0u);
}

}  // namespace
