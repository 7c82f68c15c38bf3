/*
 * Starts a pthread whose affinity mask leaves out the maker's current core, then restores the full
 * mask from inside the new thread. The constructor hands a heap-allocated Start to Run, which
 * frees it. running_ marks a handle still to be joined, and a move passes that mark on, so one
 * Thread at most answers for it.
 */
#include "engine/Thread.h"

#include <sched.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {

namespace {

struct Start {
    std::function<void()> work;
    cpu_set_t everywhere;  // the cores the maker may use, given back once the thread runs
    bool narrowed = false;
};

void* Run(void* arg) noexcept {
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    if (start->narrowed) pthread_setaffinity_np(pthread_self(), sizeof start->everywhere, &start->everywhere);
    // Moved out so that Start is freed before the work begins, however long it runs.
    std::function<void()> work = std::move(start->work);
    start.reset();
    work();  // noexcept: an exception ends the program, as it would from a std::thread
    return nullptr;
}

}  // namespace

Thread::Thread(std::function<void()> work) {
    auto start = std::make_unique<Start>();
    start->work = std::move(work);
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr)) throw std::system_error(e, std::generic_category(), "pthread_attr_init");
    CPU_ZERO(&start->everywhere);
    const int here = sched_getcpu();
    // With cores 0 to 3 allowed and the maker on 2, the thread may start on 0, 1 or 3. With one
    // core allowed the mask would end up empty, so it is left alone.
    if (here >= 0 && sched_getaffinity(0, sizeof start->everywhere, &start->everywhere) == 0 &&
        CPU_COUNT(&start->everywhere) > 1 && CPU_ISSET(here, &start->everywhere)) {
        cpu_set_t elsewhere = start->everywhere;
        CPU_CLR(here, &elsewhere);
        start->narrowed = pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere) == 0;
    }
    int e = pthread_create(&handle_, &attr, Run, start.get());
    if (e != 0 && start->narrowed) {  // the narrowed start was refused: start it like any thread
        pthread_attr_destroy(&attr);
        pthread_attr_init(&attr);
        start->narrowed = false;
        e = pthread_create(&handle_, &attr, Run, start.get());
    }
    pthread_attr_destroy(&attr);
    if (e != 0) throw std::system_error(e, std::generic_category(), "pthread_create");
    // Released only after a successful create: on the throw above, the unique_ptr still frees
    // Start.
    static_cast<void>(start.release());  // the thread owns it now
    running_ = true;
}

Thread::Thread(Thread&& other) noexcept : handle_(other.handle_), running_(std::exchange(other.running_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // Overwriting a running handle would lose the means to join it.
        if (running_) std::terminate();
        handle_ = other.handle_;
        running_ = std::exchange(other.running_, false);
    }
    return *this;
}

Thread::~Thread() {
    if (running_) std::terminate();
}

void Thread::join() {
    if (!running_) throw std::system_error(EINVAL, std::generic_category(), "Thread::join: not running");
    if (int e = pthread_join(handle_, nullptr)) throw std::system_error(e, std::generic_category(), "pthread_join");
    running_ = false;
}

}  // namespace engine
