// The level-up dialog says what the level gives: the gems its closing pays and the parking slots
// the grid grows by, in the amounts the game gives them.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"

TEST_F(GameFixture, TheLevelUpDialogSaysWhatTheLevelGives) {
    struct Case {
        int level;
        const char* gems;     // empty: no gems line
        const char* parking;  // empty: no parking line
    } cases[] = {
        {2, "+5 gems", "+1 parking slot"},   {4, "+10 gems", "+1 parking slot"},
        {7, "", "+1 parking slot"},          // a gold row of nothing says nothing
        {9, "", "+1 parking slot"},          // no row at all
        {12, "+30 gems", "+1 parking slot"}, // the grid reaches its 15 slots
        {13, "", ""},                        {15, "+40 gems", ""},
    };
    LevelUp_Gui& d = ui().levelUp_Gui;
    for (const Case& c : cases) {
        ui().OpenLevelUp(c.level);
        Seconds(1.1);
        const bool gems = *c.gems != 0, parking = *c.parking != 0;
        EXPECT_EQ(d.gems_Txt->gameObject()->activeInHierarchy(), gems) << c.level;
        EXPECT_EQ(d.gems_Icon->activeInHierarchy(), gems) << c.level;
        if (gems) {
            EXPECT_EQ(d.gems_Txt->text, c.gems);
        }
        EXPECT_EQ(d.newParking_Txt->gameObject()->activeInHierarchy(), parking) << c.level;
        if (parking) {
            EXPECT_EQ(d.newParking_Txt->text, c.parking);
            EXPECT_FLOAT_EQ(d.newParking_Txt->color.a, 1) << "faded in with its picture";
        }
        // The gems the line promised are what the closing pays.
        const int before = gm().gems;
        gm().playerLevel = c.level;
        ui().CloseLevelUp();
        EXPECT_EQ(gm().gems - before, gems ? std::stoi(c.gems + 1) : 0) << c.level;
    }
}
