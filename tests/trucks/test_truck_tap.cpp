// A tapped truck shows its boost: a bolt pops up over it for as long as the boost runs.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "trucks/CustomTruck.h"
#include "trucks/TruckController.h"

TEST_F(GameFixture, ATappedTruckShowsItsBoostWhileItRuns) {
    grid().AddNewMachine("GridCell_0", 0, false, true);
    Seconds(6);  // on the road
    ASSERT_EQ(game_->trucks().trucks.size(), 1u);
    CustomTruck& truck = *game_->trucks().trucks.begin()->second;
    ASSERT_NE(truck.boostMark, nullptr);
    EXPECT_FALSE(truck.boostMark->enabled);

    const engine::Vec2 at = game_->WorldToScreen(truck.transform->position());
    game_->Pointer({engine::PointerEvent::Down, 0, at});
    game_->Pointer({engine::PointerEvent::Up, 0, at});
    Steps(1);
    ASSERT_GT(truck.instantBoost, 0) << "the tap missed the truck";
    EXPECT_TRUE(truck.boostMark->enabled);
    Seconds(0.3);  // popped up to its full size
    EXPECT_FLOAT_EQ(truck.boostMark->gameObject()->transform().localScale().x, 1);
    Seconds(game_->trucks().instantBoostSeconds);
    EXPECT_EQ(truck.instantBoost, 0);
    EXPECT_FALSE(truck.boostMark->enabled) << "the boost is over";
}
