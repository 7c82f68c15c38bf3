// A thread that starts on another core than the one that makes it.
//
//     engine::Thread helper([&] { OpenTheSave(); });
//     BuildTheScene();
//     helper.join();
//
// Linux queues a new thread on its maker's core. While the maker keeps that core busy (as a start
// does, building the scene beside its helpers), the new thread waits there until the maker blocks
// or the scheduler moves it, which on a machine with idle cores measured 1 to 3 ms: longer than
// the helper's whole work. So the thread is made allowed everywhere but the maker's core, and
// once it runs it takes back every core its maker may use. On one core, or where the affinity
// cannot be set, it starts like any thread.
//
// Like std::thread: a joinable Thread must be joined before it goes (else std::terminate), an
// exception that leaves the work ends the program, and one that cannot be started throws
// std::system_error.
#pragma once
#include <functional>

#include <pthread.h>

namespace engine {

class Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void()> work);
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();

    bool joinable() const { return running_; }
    void join();

private:
    pthread_t handle_{};
    bool running_ = false;
};

}  // namespace engine
