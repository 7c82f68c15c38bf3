// Trucks loop for hours while the game idles on a phone: once the road has warmed up, stepping
// it must not touch the heap, laps and their pay included. This file replaces the global
// allocation functions of the game test binary to count calls while a test asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "GameFixture.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
class SteadyRoad : public GameFixture {};
}  // namespace

TEST_F(SteadyRoad, AFullGridOfLoopingTrucksStepsWithoutAllocating) {
    gm().playerLevel = 12;
    grid().SetParkingSlots();
    for (int n = 0; n < 15; ++n) grid().AddNewMachine("GridCell_" + std::to_string(n), n, false, true);
    Seconds(60);  // every truck on the road, a few laps paid, the effect pools used
    long steps = 0, stepsThatAllocated = 0, total = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        g_allocations = 0;
        g_counting = true;
        game_->Step();
        g_counting = false;
        clock_.Advance(1.0 / 60.0);
        ++steps;
        total += g_allocations;
        if (g_allocations) ++stepsThatAllocated;
    }
    EXPECT_EQ(total, 0) << stepsThatAllocated << " of " << steps << " steps allocated";
}
