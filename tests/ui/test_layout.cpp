// The laid-out screens as a thumb meets them: every button is big enough to hit, and no two
// buttons of one panel cover each other.
#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace {

class LayoutTest : public GameFixture {};

// Everything a thumb presses: buttons, switches and text fields.
std::vector<engine::GameObject*> Buttons(const engine::Scene& scene) {
    std::vector<engine::GameObject*> out;
    scene.ForEach([&](engine::GameObject& obj, int) {
        if (obj.GetComponent<engine::Button>() || obj.GetComponent<engine::Toggle>() ||
            obj.GetComponent<engine::InputField>())
            out.push_back(&obj);
    });
    return out;
}

}  // namespace

TEST_F(LayoutTest, EveryButtonIsAtLeast120PixelsEachWay) {
    const auto buttons = Buttons(game_->scene());
    ASSERT_GT(buttons.size(), 60u);  // the screens and the shop's rows
    for (engine::GameObject* b : buttons) {
        const engine::Rect r = engine::CanvasRect(*b);
        EXPECT_GE(r.w, 120) << b->name;
        EXPECT_GE(r.h, 120) << b->name;
    }
}

TEST_F(LayoutTest, ButtonsOfOnePanelDoNotOverlap) {
    const auto buttons = Buttons(game_->scene());
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            engine::GameObject *a = buttons[i], *b = buttons[j];
            if (a->parent() != b->parent()) continue;
            const engine::Rect ra = engine::CanvasRect(*a), rb = engine::CanvasRect(*b);
            const bool apart = ra.x + ra.w <= rb.x || rb.x + rb.w <= ra.x || ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y;
            EXPECT_TRUE(apart) << a->name << " and " << b->name;
        }
}
