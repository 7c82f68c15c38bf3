// Trucks loop for hours while the game idles on a phone: once the road has warmed up, stepping
// it must not touch the heap, laps and their pay included.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "GameFixture.h"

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
        const long n = allocation_counter::During([&] { game_->Step(); });
        clock_.Advance(1.0 / 60.0);
        ++steps;
        total += n;
        if (n) ++stepsThatAllocated;
    }
    EXPECT_EQ(total, 0) << stepsThatAllocated << " of " << steps << " steps allocated";
}
