// What the grid shows the player's hand: a cell never shows a level of its own (the machine's plate
// says it, once), and the bin lights up under a machine held over it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

class GridFeedback : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Nothing asks first, and a high machine brings up no rating dialog over the grid.
        grid().confirmTrash = false;
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
    GridCell* cell(int n) { return GridController::grid.at("GridCell_" + std::to_string(n)); }
    engine::Vec2 screenOf(int n) { return game_->WorldToScreen(cell(n)->position + cell(n)->machineOffset); }
    engine::Vec2 trashScreen() { return game_->WorldToScreen(grid().trashObject->transform().position()); }
    void place(int n, int number) { grid().AddNewMachine("GridCell_" + std::to_string(n), number - 1, false, true); }
    void press(engine::Vec2 at) {
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
    }
    // Drag steps from one point to another, the pointer held.
    void move(engine::Vec2 from, engine::Vec2 to) {
        for (int i = 1; i <= 4; ++i) {
            game_->Pointer({engine::PointerEvent::Drag, 0, from + (to - from) * (i / 4.0f)});
            Steps(1);
        }
    }
    void release(engine::Vec2 at) {
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        press(from);
        move(from, to);
        release(to);
    }
    // The texts showing anywhere on a cell.
    std::vector<std::string> textsOn(int n) {
        std::vector<std::string> shown;
        std::vector<engine::GameObject*> todo{cell(n)->sceneObject};
        while (!todo.empty()) {
            engine::GameObject* o = todo.back();
            todo.pop_back();
            if (const auto* t = o->GetComponent<engine::Text>(); t && o->activeInHierarchy() && !t->text.empty())
                shown.push_back(t->text);
            for (int i = 0; i < o->childCount(); ++i) todo.push_back(o->GetChild(i));
        }
        return shown;
    }
};

}  // namespace

TEST_F(GridFeedback, ACellShowsNoLevelOfItsOwnWhateverComesAndGoes) {
    place(3, 12);  // the highest machine, far above what is trashed
    auto on = [&](int n) { return cell(n)->currentMachine ? cell(n)->currentMachine->GetIntID() : 0; };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool()> happened;
    } steps[] = {
        {"two placed", [&] { place(0, 1), place(1, 1); }, [&] { return on(0) == 1 && on(1) == 1; }},
        {"a move", [&] { drag(screenOf(0), screenOf(2)); }, [&] { return on(0) == 0 && on(2) == 1; }},
        {"a merge", [&] { drag(screenOf(1), screenOf(2)), Seconds(1); }, [&] { return on(1) == 0 && on(2) == 2; }},
        {"a swap", [&] { place(0, 5), drag(screenOf(0), screenOf(2)); }, [&] { return on(0) == 2 && on(2) == 5; }},
        {"a trash", [&] { drag(screenOf(0), trashScreen()), Seconds(1); }, [&] { return cell(0)->IsEmpty(); }},
        {"a present", [&] { grid().GivePresentGoldenGift(1), Seconds(0.5); },
         [&] { return cell(0)->currentPresent != nullptr; }},
        {"it opens", [&] { Seconds(9); }, [&] { return on(0) > 0; }},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_TRUE(s.happened()) << s.what;
        for (int n = 0; n < grid().parkingSlots; ++n)
            EXPECT_TRUE(textsOn(n).empty()) << "after " << s.what << ", GridCell_" << n << " reads " << textsOn(n)[0];
    }
}

TEST_F(GridFeedback, TheBinLightsUpWhileAMachineIsHeldOverIt) {
    place(3, 12);
    place(0, 1);
    const engine::Vec2 home = screenOf(0), bin = trashScreen();
    auto lit = [&] {
        const bool glow = grid().trashGlow->activeInHierarchy();
        EXPECT_EQ(glow, grid().trashHighlighted);
        EXPECT_FLOAT_EQ(grid().trashObject->transform().localScale().x, glow ? 1.15f : 1.0f);
        return glow;
    };
    EXPECT_FALSE(lit());
    press(home);
    move(home, bin);
    EXPECT_TRUE(lit()) << "held over the bin";
    move(bin, screenOf(1));
    EXPECT_FALSE(lit()) << "carried on past it";
    move(screenOf(1), bin);
    EXPECT_TRUE(lit());
    release(bin);
    EXPECT_FALSE(lit()) << "let go: the machine is gone";
    EXPECT_EQ(cell(0)->currentMachine, nullptr);
    // A press on the bin with nothing in hand lights nothing.
    press(bin);
    move(bin, bin + engine::Vec2{5, 5});
    EXPECT_FALSE(lit());
    release(bin);
}
