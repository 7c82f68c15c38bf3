// Timer routines: C++20 coroutines resumed once per fixed step by the scene, plus delayed calls.
//
//   Routine Truck::DriveIn(float pause) {       // a member function, parameters by value
//       co_await WaitForSeconds{pause};          // scaled game time
//       co_await NextFrame{};
//       co_await Honk();                         // runs another routine to its end
//   }
//   scene.routines().Start(this, "drive", DriveIn(0.5f));
//
// A routine body should be a member function (or a free function) taking its parameters by
// value: the coroutine frame keeps copies of the parameters, but a capturing lambda's captures
// die with the lambda object right after the call, leaving the routine with dangling state.
// The owner pointer must stay alive while the routine runs; the scene stops every routine
// owned by a destroyed object, its transform or any of its components.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Routines;

class Routine {
public:
    struct promise_type {
        enum class Wait : uint8_t { None, Scaled, Unscaled, Frame, Until, Child };
        Wait wait = Wait::None;
        double remaining = 0;
        const std::function<bool()>* until = nullptr;  // lives in the awaiting frame
        std::coroutine_handle<promise_type> child{};    // routine awaited by this one
        std::coroutine_handle<promise_type> parent{};   // routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames come from free lists by size, so routines that start again and again (a
        // counter restarted on every payment) stop touching the heap once warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it (synchronously up to its first wait) and resumes the awaiting
    // routine once it has finished.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle awaiting);
    void await_resume();

private:
    friend class Routines;
    explicit Routine(Handle h) : h_(h) {}
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    Handle h_{};
};

// Waits this many seconds of scaled game time; 0 resumes on the next step.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Scaled;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many real seconds, ignoring the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Unscaled;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes on the next step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Frame;
    }
    void await_resume() const noexcept {}
};

// Checked once per step (from the next step on); resumes in the step the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Until;
        h.promise().until = &predicate;
    }
    void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    // Runs r synchronously up to its first wait. A non-empty purpose first stops the running
    // routine (or pending Invoke) of the same owner and purpose. Returns 0 when r finished
    // right away (or was not valid).
    RoutineId Start(const void* owner, std::string_view purpose, Routine r);
    RoutineId Start(const void* owner, Routine r) { return Start(owner, {}, std::move(r)); }

    // Stopping destroys the coroutine frame (deferred while that frame itself is running);
    // a stopped routine never runs again.
    void Stop(const void* owner, std::string_view purpose);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(const void* owner, std::string_view purpose) const;
    bool IsRunning(RoutineId id) const;
    int Count() const;  // live routines and pending delayed calls

    // Calls fn after delaySeconds of scaled game time (0 = on the next step). With a purpose,
    // replaces any routine or call of the same owner and purpose.
    RoutineId Invoke(const void* owner, float delaySeconds, std::function<void()> fn,
                     std::string_view purpose = {});
    // Calls fn after delaySeconds, then every intervalSeconds until cancelled.
    RoutineId InvokeRepeating(const void* owner, float delaySeconds, float intervalSeconds,
                              std::function<void()> fn, std::string_view purpose = {});
    void CancelInvoke(const void* owner, std::string_view purpose) { Stop(owner, purpose); }
    bool IsInvoking(const void* owner, std::string_view purpose) const {
        return IsRunning(owner, purpose);
    }

    // One resume pass: called by the scene once per step after the components' Update.
    // frame is the step number; routines that started or began waiting in this same step are
    // left for the next one.
    void Resume(uint64_t frame, double scaledDt, double unscaledDt);
    // The frame number new waits are stamped with (the scene keeps it current).
    void SetFrame(uint64_t frame) { frame_ = frame; }

private:
    struct Entry {
        RoutineId id = 0;
        const void* owner = nullptr;
        std::string purpose;
        Routine::Handle root{};
        std::function<void()> call;  // delayed calls
        double remaining = 0;
        double interval = -1;  // >= 0: repeating call
        uint64_t since = 0;   // frame in which it was started
        bool isCall = false;
        bool stopped = false;
        bool running = false;
    };
    Entry* FindEntry(RoutineId id);
    const Entry* FindEntry(RoutineId id) const;
    void StopEntry(Entry& e);
    void Compact();
    RoutineId Add(const void* owner, std::string_view purpose);
    // Resumes the innermost awaited frame and walks back up through finished children.
    // Returns true when the whole routine finished.
    static bool Drive(Routine::Handle root);

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    uint64_t frame_ = 0;
    int busy_ = 0;        // inside Resume: entries are only marked, compacted at the end
    bool dirty_ = false;  // stopped entries waiting to be removed
};

}  // namespace engine
