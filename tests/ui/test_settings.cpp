// The settings tab's conveniences: scientific numbers rewrite every amount on screen at once,
// larger text scales every text, the trash's question follows its switch, and all three are saved
// and come back at the next start.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "economy/CalculationUtility.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

class SettingsTest : public GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        CalculationUtility::SetNumberNotation(NumberNotation::Letters);
        engine::Text::displayScale = 1;
    }
    Career_Gui& career() { return ui().career_Gui; }
    std::string sprite(const engine::Toggle& t) {
        return t.gameObject()->GetComponent<engine::Image>()->sprite;
    }
    void openSettings() {
        ui().OpenCareer();
        Seconds(1);
        ui().OpenSettingsPanel();
    }
};

}  // namespace

TEST_F(SettingsTest, AtFirstLettersNormalTextAndTheTrashAsking) {
    EXPECT_EQ(CalculationUtility::GetNumberNotation(), NumberNotation::Letters);
    EXPECT_EQ(engine::Text::displayScale, 1.0f);
    EXPECT_TRUE(grid().confirmTrash);
    EXPECT_FALSE(career().notation_Toggle->isOn);
    EXPECT_FALSE(career().largerText_Toggle->isOn);
    EXPECT_TRUE(career().confirmTrash_Toggle->isOn);
    EXPECT_EQ(sprite(*career().confirmTrash_Toggle), career().toggleOn);
}

TEST_F(SettingsTest, ScientificNumbersRewriteEveryAmountOnScreenAtOnce) {
    gm().AddGold(1e15 - gm().gold);
    Seconds(1);  // the gold counts up
    openSettings();
    ASSERT_EQ(ui().game_Gui.gold_Txt->text, "1.000aa");
    const MachineValues& row = gm().MachinesValues[0];
    const std::string letters = row.buyCost_Txt->text;
    ASSERT_LT(row.costLevel, 1000);
    const MachineValues& dear = gm().MachinesValues[19];  // Machine_20's production: millions a second
    career().notation_Toggle->Click();
    EXPECT_EQ(ui().game_Gui.gold_Txt->text, "1.000e15");
    EXPECT_EQ(ui().consumables_Gui.gold_Txt->text, "1.000e15");
    EXPECT_EQ(career().totalGold_Txt->text, "1.000e15");
    EXPECT_EQ(row.buyCost_Txt->text, letters) << "below 1000 both notations write the whole number";
    EXPECT_EQ(dear.production_Txt->text, "1.197e7/s");
    EXPECT_EQ(sprite(*career().notation_Toggle), career().toggleOn);
    // A gold change writes in the notation of now.
    gm().AddGold(1e15);
    Seconds(1);
    EXPECT_EQ(ui().game_Gui.gold_Txt->text, "2.000e15");
}

TEST_F(SettingsTest, EverySwitchIsSavedAndComesBackAtTheNextStart) {
    openSettings();
    career().notation_Toggle->Click();
    career().largerText_Toggle->Click();
    career().confirmTrash_Toggle->Click();
    EXPECT_EQ(engine::Text::displayScale, engine::Text::kLargerTextScale);
    EXPECT_FALSE(grid().confirmTrash);
    Stores::Flush();
    EXPECT_EQ(PlayerPrefs_Settings::LoadNumberNotation(), static_cast<int>(NumberNotation::Scientific));
    EXPECT_TRUE(PlayerPrefs_Settings::LoadLargerText());
    EXPECT_FALSE(PlayerPrefs_Settings::LoadConfirmTrash());

    // An earlier scene of this process leaves nothing behind: the start sets each from the save.
    CalculationUtility::SetNumberNotation(NumberNotation::Letters);
    engine::Text::displayScale = 1;
    Boot();
    EXPECT_EQ(CalculationUtility::GetNumberNotation(), NumberNotation::Scientific);
    EXPECT_EQ(ui().game_Gui.gold_Txt->text, CalculationUtility::FormatNumber(gm().gold));
    EXPECT_NE(ui().game_Gui.gold_Txt->text.find('e'), std::string::npos);
    EXPECT_EQ(engine::Text::displayScale, engine::Text::kLargerTextScale);
    EXPECT_FALSE(grid().confirmTrash);
    EXPECT_TRUE(career().notation_Toggle->isOn);
    EXPECT_TRUE(career().largerText_Toggle->isOn);
    EXPECT_FALSE(career().confirmTrash_Toggle->isOn);
    EXPECT_EQ(sprite(*career().confirmTrash_Toggle), career().toggleOff);

    openSettings();
    career().largerText_Toggle->Click();
    EXPECT_EQ(engine::Text::displayScale, 1.0f);
}
