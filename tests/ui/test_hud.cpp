/*
 * Drives the heads-up display through its setters and through changes of the gold balance, then
 * reads back the widgets' text, active flag and alpha. The gold label is counted up by a routine,
 * so its tests run steps before reading; the panels and the quick buy are read straight after the
 * call.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/Widgets.h"

using HudTest = GameFixture;

TEST_F(HudTest, GoldCountsUpOverAboutFourTenthsAndEndsOnTheAmount) {
    engine::Text* text = ui().game_Gui.gold_Txt;
    ui().SetGoldText({1000, 1500});
    std::vector<std::string> seen;
    // A text is kept only when it differs from the last one, so the size counts changes, not
    // frames.
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_GT(seen.size(), 5u);  // counted through intermediate values
    EXPECT_EQ(seen.back(), "1.500K");
    // Twelve passes of two frames each: done after 24 steps, not before 20.
    ui().SetGoldText({1000, 1500});
    Steps(20);
    EXPECT_NE(text->text, "1.500K");
    Steps(6);
    EXPECT_EQ(text->text, "1.500K");
    Steps(30);
    engine::Vec3 s = text->gameObject()->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 1);
    EXPECT_FLOAT_EQ(s.y, 1);
}

TEST_F(HudTest, ASecondChangeRestartsTheCountFromItsOwnOldValue) {
    engine::Text* text = ui().game_Gui.gold_Txt;
    ui().SetGoldText({0, 1000000});
    // Four steps are two of the twelve passes, so the first count is still running when the second
    // begins.
    Steps(4);
    ui().SetGoldText({5000, 6000});
    Steps(1);
    EXPECT_EQ(text->text.back(), 'K');
    // This compares characters, which works because 5000 to 6000 all print as one digit, a point
    // and three decimals.
    EXPECT_GE(text->text, "5.000K");
    Steps(40);
    EXPECT_EQ(text->text, "6.000K");
    EXPECT_EQ(game_->scene().routines().IsRunning(&ui(), "AnimateGoldText"), false);
}

TEST_F(HudTest, PanelsShowAndHide) {
    struct Case {
        std::function<void()> set;
        engine::GameObject* panel;
        engine::Text* text;
        bool shown;
        const char* shows;
    };
    Game_Gui& g = ui().game_Gui;
    // Each hiding row follows a showing row of its panel, so it has something to hide. Earnings
    // differ from the rest: 0 still shows, as 0:00, and -1 hides.
    Case cases[] = {
        {[&] { ui().SetEarningsPanel(0); }, g.earningsPanel, g.earnings_Txt, true, "0:00"},
        {[&] { ui().SetEarningsPanel(75); }, g.earningsPanel, g.earnings_Txt, true, "1:15"},
        {[&] { ui().SetEarningsPanel(-1); }, g.earningsPanel, g.earnings_Txt, false, nullptr},
        {[&] { ui().SetGoldenPresentsPanel(3); }, g.goldenPresentsPanel, g.goldenPresents_Txt, true, "x3"},
        {[&] { ui().SetGoldenPresentsPanel(0); }, g.goldenPresentsPanel, g.goldenPresents_Txt, false, nullptr},
        {[&] { ui().SetBoostPanel(0.5f); }, g.boostPanel, g.boost_Txt, true, "+50%"},
        {[&] { ui().SetBoostPanel(0); }, g.boostPanel, g.boost_Txt, false, nullptr},
        {[&] { ui().SetDiscountPanel(-0.45f); }, g.discountPanel, g.discount_Txt, true, "-45%"},
        {[&] { ui().SetDiscountPanel(0); }, g.discountPanel, g.discount_Txt, false, nullptr},
    };
    for (auto& c : cases) {
        c.set();
        EXPECT_EQ(c.panel->activeSelf(), c.shown);
        if (c.shows) {
            EXPECT_EQ(c.text->text, c.shows);
        }
    }
}

TEST_F(HudTest, QuickBuyFollowsWhatThePlayerCanAfford) {
    engine::CanvasGroup* group = ui().main_Gui.buyMachineGroup;
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(ui().main_Gui.buyMachine_Txt->text, "200");
    gm().AddGold(-39900);  // 100 left, below 200
    EXPECT_FALSE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    // Exactly 200 now, equal to the price, which must count as enough.
    gm().AddGold(100);
    EXPECT_TRUE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // No step has run since the gold changed, so this label must follow at once, without a count.
    EXPECT_EQ(ui().consumables_Gui.gold_Txt->text, "200");
}
