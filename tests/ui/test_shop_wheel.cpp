// The mouse wheel scrolls the shop's machine list by a fixed step a notch, within its ends, and
// does nothing where no scroll view is.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"

TEST_F(GameFixture, TheWheelScrollsTheShopList) {
    ui().OpenShop();
    Seconds(1);
    engine::ScrollRect& list = *ui().shop_Gui.machines_Scroll;
    ASSERT_TRUE(list.IsUsable());
    const engine::Rect view = list.ViewportRect();
    const engine::Vec2 over{view.x + view.w / 2, view.y + view.h / 2};
    const float step = game_->scene().eventSystem().wheelStep;
    auto wheel = [&](engine::Vec2 at, float notches) {
        game_->scene().input().PushWheel({at, notches});
        Steps(1);
        return list.contentPosition().y;
    };
    // At the top of the list up stays put, down shows the rows below.
    const float top = wheel(over, 1000);
    EXPECT_FLOAT_EQ(wheel(over, 1), top);
    EXPECT_NEAR(wheel(over, -1), top - step, 0.01f);
    EXPECT_NEAR(wheel(over, -2), top - 3 * step, 0.01f);
    EXPECT_NEAR(wheel(over, 1), top - 2 * step, 0.01f);
    // Far down it stops at the last row; outside the list the wheel moves nothing.
    const float bottom = wheel(over, -1000);
    EXPECT_LT(bottom, top - 3 * step);
    EXPECT_FLOAT_EQ(wheel(over, -1), bottom);
    EXPECT_FLOAT_EQ(wheel({view.x + view.w / 2, view.y - 40}, 3), bottom);
}
