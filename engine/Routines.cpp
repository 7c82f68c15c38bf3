/*
 * Runs coroutines and delayed calls from one list of entries, each tied to an owner and a purpose.
 * Start drives a routine at once up to its first wait; after that Resume counts down or polls the
 * wait of the innermost awaited routine and drives it on when ready, with finished children
 * handing control back up to their parents. While busy_ is above zero, entries are only marked
 * stopped, so indexes into the list hold; the outermost call then compacts it.
 */
#include "engine/Routines.h"

#include <algorithm>

namespace engine {

namespace {

// Free coroutine frames by size class (64-byte steps up to 4 KiB); larger frames use the heap.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
// The link lies in the freed frame's own memory, so the lists need no storage beyond their heads.
struct FreeFrame {
    FreeFrame* next;
};
// Per thread and never torn down: a routine that outlives the thread's other objects can still
// hand its frame back. What the lists hold goes with the process.
struct FramePool {
    FreeFrame* heads[kFrameClasses];
};
FramePool& Frames() {
    thread_local constinit FramePool pool{};
    return pool;
}
// Rounds up: 1 to 64 bytes give class 1, 65 gives 2 and 4032 gives 63; 4033 gives 64, which is
// past the last list and goes to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    FreeFrame*& head = Frames().heads[c];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    // The whole class size is taken, not just size, so that the block fits any later request of
    // its class.
    return ::operator new(c * kFrameStep);
}

// The size leads to the same class as at allocation, so a pooled block goes back to a list of its
// own size and a heap one to the heap.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    FreeFrame*& head = Frames().heads[c];
    f->next = head;
    head = f;
}

namespace {
// Waits are counted down in double; this absorbs the rounding of many small steps.
constexpr double kWaitEpsilon = 1e-7;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

// Links the two frames and runs the child straight away, within the parent's co_await. The child
// link stays only if the child is still waiting; Drive and Resume follow it down to find what to
// resume.
bool Routine::await_suspend(Handle awaiting) {
    h_.promise().parent = awaiting;
    awaiting.promise().child = h_;
    awaiting.promise().wait = promise_type::Wait::Child;
    h_.resume();
    if (!h_.done()) return true;
    awaiting.promise().child = {};
    awaiting.promise().wait = promise_type::Wait::None;
    return false;  // finished at once: carry on without suspending
}

// An exception that ended the child comes out of the parent's co_await, where the parent may catch
// it.
void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

Routines::~Routines() { StopEverything(); }

// Resumes the innermost routine, then climbs while the one just run is done. With root awaiting A
// and A awaiting B, B's end resumes A; if A then waits again the climb stops there, and if A ends
// too, root is resumed. Returns whether root has finished.
bool Routines::Drive(Routine::Handle root) {
    Routine::Handle leaf = root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    leaf.resume();
    while (leaf.done() && leaf != root) {
        // Read before the parent runs, as that frees the leaf's frame.
        Routine::Handle up = leaf.promise().parent;
        up.promise().child = {};
        up.promise().wait = Routine::promise_type::Wait::None;
        up.resume();  // the awaiting expression ends and frees the finished child
        leaf = up;
    }
    return root.done();
}

RoutineId Routines::Add(const void* owner, std::string_view purpose) {
    Entry& e = entries_.emplace_back();
    e.id = nextId_++;
    e.owner = owner;
    e.purpose.assign(purpose);
    e.since = frame_;
    return e.id;
}

// Gives 0 when the routine is empty, ended before its first wait, or was stopped during that run;
// a nonempty purpose first stops what the owner already has under it.
RoutineId Routines::Start(const void* owner, std::string_view purpose, Routine r) {
    if (!r.valid()) return 0;
    if (!purpose.empty()) Stop(owner, purpose);
    const size_t idx = entries_.size();
    const RoutineId id = Add(owner, purpose);
    Routine::Handle root = r.Release();
    entries_[idx].root = root;
    entries_[idx].running = true;
    ++busy_;
    const bool done = Drive(root);
    --busy_;
    Entry& e = entries_[idx];
    e.running = false;
    std::exception_ptr error;
    const bool alive = !done && !e.stopped;
    if (!alive) {
        // Taken before destroy, because the error lives in the promise inside the frame.
        error = root.promise().error;
        root.destroy();
        e.root = {};
        e.stopped = true;
        dirty_ = true;
    }
    if (busy_ == 0 && dirty_) Compact();
    if (error) std::rethrow_exception(error);
    return alive ? id : 0;
}

void Routines::StopEntry(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    dirty_ = true;
    if (e.running) return;  // its own frame or call is on the stack: freed once it returns
    if (e.root) {
        e.root.destroy();
        e.root = {};
    }
    e.call = nullptr;
}

void Routines::Stop(const void* owner, std::string_view purpose) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.purpose == purpose) StopEntry(e);
    if (busy_ == 0 && dirty_) Compact();
}

void Routines::Stop(RoutineId id) {
    if (Entry* e = FindEntry(id)) StopEntry(*e);
    if (busy_ == 0 && dirty_) Compact();
}

void Routines::StopAll(const void* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) StopEntry(e);
    if (busy_ == 0 && dirty_) Compact();
}

void Routines::StopEverything() {
    for (Entry& e : entries_) StopEntry(e);
    if (busy_ == 0 && dirty_) Compact();
}

bool Routines::IsRunning(const void* owner, std::string_view purpose) const {
    for (const Entry& e : entries_)
        if (!e.stopped && e.owner == owner && e.purpose == purpose) return true;
    return false;
}

bool Routines::IsRunning(RoutineId id) const { return FindEntry(id) != nullptr; }

int Routines::Count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

Routines::Entry* Routines::FindEntry(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id && !e.stopped) return &e;
    return nullptr;
}
const Routines::Entry* Routines::FindEntry(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id && !e.stopped) return &e;
    return nullptr;
}

RoutineId Routines::Invoke(const void* owner, float delaySeconds, std::function<void()> fn,
                           std::string_view purpose) {
    return InvokeRepeating(owner, delaySeconds, -1, std::move(fn), purpose);
}

RoutineId Routines::InvokeRepeating(const void* owner, float delaySeconds, float intervalSeconds,
                                    std::function<void()> fn, std::string_view purpose) {
    if (!fn) return 0;
    if (!purpose.empty()) Stop(owner, purpose);
    const RoutineId id = Add(owner, purpose);
    Entry& e = entries_.back();
    e.isCall = true;
    e.call = std::move(fn);
    e.remaining = delaySeconds;
    // Any negative interval means a single call; zero makes the call due again at the next Resume.
    e.interval = intervalSeconds < 0 ? -1 : intervalSeconds;
    return id;
}

void Routines::Resume(uint64_t frame, double scaledDt, double unscaledDt) {
    using Wait = Routine::promise_type::Wait;
    frame_ = frame;
    ++busy_;
    std::exception_ptr firstError;
    // Entries added during the pass start in this step and wait for the next one.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.since == frame) continue;
        if (e.isCall) {
            e.remaining -= scaledDt;
            if (e.remaining > kWaitEpsilon) continue;
            // Moved out first: the call may start routines and grow the list under us.
            std::function<void()> fn = std::move(e.call);
            e.running = true;
            fn();
            Entry& after = entries_[i];
            after.running = false;
            if (after.interval >= 0 && !after.stopped) {
                // Adding to what is left keeps the overshoot: 0.25 left, a 0.5 step and an
                // interval of 1 give -0.25, then 0.75. One Resume makes at most one call per
                // entry, so a long step is caught up over the next ones.
                after.remaining += after.interval;
                after.call = std::move(fn);
            } else {
                after.stopped = true;
                dirty_ = true;
            }
            continue;
        }
        Routine::Handle leaf = e.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        auto& p = leaf.promise();
        bool ready = true;
        switch (p.wait) {
            case Wait::Scaled:
                p.remaining -= scaledDt;
                ready = p.remaining <= kWaitEpsilon;
                break;
            case Wait::Unscaled:
                p.remaining -= unscaledDt;
                ready = p.remaining <= kWaitEpsilon;
                break;
            case Wait::Until: ready = (*p.until)(); break;
            case Wait::Frame:
            case Wait::None:
            case Wait::Child: break;
        }
        if (!ready) continue;
        p.wait = Wait::None;
        e.running = true;
        const bool done = Drive(e.root);
        Entry& after = entries_[i];
        after.running = false;
        if (done || after.stopped) {
            // The first error is held until the pass is over, so one failing routine does not keep
            // the rest from running; later errors in the same pass are dropped.
            if (done && after.root.promise().error && !firstError)
                firstError = after.root.promise().error;
            after.root.destroy();
            after.root = {};
            after.stopped = true;
            dirty_ = true;
        }
    }
    --busy_;
    if (busy_ == 0 && dirty_) Compact();
    if (firstError) std::rethrow_exception(firstError);
}

void Routines::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
    dirty_ = false;
}

}  // namespace engine
