// Typed change events: the owner of a piece of state publishes what changed, and whatever shows
// it, counts it or follows it listens. Delivery is immediate, in the order of subscription.
//
//   struct GoldChanged { double oldGold, newGold; };           // an event is a plain struct
//   void Hud::OnGold(const GoldChanged& e);                     // a listener's handler
//
//   Events& events = scene.events();
//   events.Subscribe<&Hud::OnGold>(hud);                        // owner: hud
//   events.Subscribe<GoldChanged>(owner, [](const GoldChanged& e) { ... });
//   events.Publish(GoldChanged{old, gold});                     // every listener, now, in order
//   events.Disconnect(hud);                                     // every subscription of hud
//
// The one rule that keeps you safe: every subscription has an owner, and the owner must outlive
// it. The scene disconnects an owner when its object is destroyed, as it stops its routines (the
// object, its transform or any of its components as owner); any other owner disconnects itself
// in its destructor.
//
// Publishing allocates nothing. A handler may publish, subscribe and disconnect: a listener
// subscribed during a publish hears the next one, a listener disconnected during it hears no more.
// Commands are not events: who wants something done calls its owner directly.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
std::size_t NextEventType();
// A small number per event type, the same for every Events.
template <class E>
std::size_t EventType() {
    static const std::size_t id = NextEventType();
    return id;
}

template <class H>
struct Handler;
template <class L, class E>
struct Handler<void (L::*)(const E&)> {
    using Listener = L;
    using Event = E;
};
}  // namespace detail

class Events {
public:
    Events() = default;
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // A member function void L::On(const E&) of listener, which is the owner.
    template <auto Method>
    void Subscribe(typename detail::Handler<decltype(Method)>::Listener* listener) {
        using L = typename detail::Handler<decltype(Method)>::Listener;
        using E = typename detail::Handler<decltype(Method)>::Event;
        Add(detail::EventType<E>(), {listener, listener, [](void* target, const void* event) {
                                         (static_cast<L*>(target)->*Method)(*static_cast<const E*>(event));
                                     }, nullptr});
    }

    // Any callable taking const E&, kept until its owner disconnects.
    template <class E, class F>
    void Subscribe(const void* owner, F&& handler) {
        using Fn = std::decay_t<F>;
        auto stored = std::make_shared<Fn>(std::forward<F>(handler));
        void* target = stored.get();
        Add(detail::EventType<E>(), {owner, target, [](void* t, const void* event) {
                                         (*static_cast<Fn*>(t))(*static_cast<const E*>(event));
                                     }, std::move(stored)});
    }

    template <class E>
    void Publish(const E& event) {
        const std::size_t type = detail::EventType<E>();
        if (type >= channels_.size()) return;
        ++busy_;
        // Listeners added meanwhile wait for the next publish; the list may move as they are added.
        const std::size_t count = channels_[type].size();
        for (std::size_t i = 0; i < count; ++i) {
            const Listener& l = channels_[type][i];
            if (l.call) l.call(l.target, &event);
        }
        if (--busy_ == 0 && dirty_) Compact();
    }

    // Ends every subscription of owner (nothing when it has none).
    void Disconnect(const void* owner);

    // Subscriptions to E still connected.
    template <class E>
    std::size_t ListenerCount() const {
        const std::size_t type = detail::EventType<E>();
        if (type >= channels_.size()) return 0;
        std::size_t n = 0;
        for (const Listener& l : channels_[type])
            if (l.call) ++n;
        return n;
    }

private:
    using Call = void (*)(void* target, const void* event);
    struct Listener {
        const void* owner;
        void* target;
        Call call;                      // nullptr once disconnected
        std::shared_ptr<void> storage;  // a stored callable, else empty
    };
    void Add(std::size_t type, Listener listener);
    void Compact();

    std::vector<std::vector<Listener>> channels_;  // by event type
    int busy_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
