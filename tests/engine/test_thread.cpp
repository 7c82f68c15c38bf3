#include "engine/Thread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <system_error>
#include <utility>

namespace {

cpu_set_t AffinityOfThisThread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

// The cores the test thread may use, set for the test and given back after it.
class MakerCores {
public:
    MakerCores() : before_(AffinityOfThisThread()) {}
    ~MakerCores() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }
    bool OnlyOne() {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }

private:
    cpu_set_t before_;
};

TEST(ThreadTest, RunsItsWorkAndIsJoinedOnceWhereverItWasMoved) {
    std::atomic<int> runs{0};
    engine::Thread first([&] { ++runs; });
    EXPECT_TRUE(first.joinable());
    engine::Thread moved(std::move(first));
    EXPECT_FALSE(first.joinable());
    engine::Thread assigned;
    EXPECT_FALSE(assigned.joinable());
    assigned = std::move(moved);
    assigned.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(assigned.joinable());
    EXPECT_THROW(assigned.join(), std::system_error);
}

// It starts away from its maker's core, but once running may use every core its maker may.
TEST(ThreadTest, TheWorkMayUseEveryCoreOfItsMaker) {
    const cpu_set_t maker = AffinityOfThisThread();
    cpu_set_t seen;
    CPU_ZERO(&seen);
    engine::Thread t([&] { seen = AffinityOfThisThread(); });
    t.join();
    EXPECT_TRUE(CPU_EQUAL(&seen, &maker)) << CPU_COUNT(&seen) << " of " << CPU_COUNT(&maker) << " cores";
}

// A maker held to one core has no other to send the thread to: it starts there, like any thread.
TEST(ThreadTest, AMakerOnOneCoreStartsItThere) {
    MakerCores cores;
    ASSERT_TRUE(cores.OnlyOne());
    const cpu_set_t maker = AffinityOfThisThread();
    std::atomic<int> cpu{-1};
    cpu_set_t seen;
    CPU_ZERO(&seen);
    engine::Thread t([&] {
        cpu = sched_getcpu();
        seen = AffinityOfThisThread();
    });
    t.join();
    EXPECT_TRUE(CPU_ISSET(cpu.load(), &maker));
    EXPECT_TRUE(CPU_EQUAL(&seen, &maker));
}

}  // namespace
