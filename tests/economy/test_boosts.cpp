// The timed boosts of the game state in the whole scene: the earnings boost's countdown with its
// heads-up panel and gold rain, and the speed boost's end timer re-armed by each addition.
#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/Widgets.h"
#include "services/Particles_Manager.h"

namespace {

class TimedBoosts : public GameFixture {
protected:
    // As if the grid's machines made 10 gold a second.
    void SetUp() override {
        GameFixture::SetUp();
        gm().SetMachinesProduction(10, 10);
    }
    engine::Text& earningsText() { return *ui().game_Gui.earnings_Txt; }
    bool earningsShown() { return ui().game_Gui.earningsPanel->activeSelf(); }
    engine::ParticleSystem& rain() { return *game_->effects().goldRainParticle; }
    // Steps one second at a time, writing down what the heads-up panel shows after each.
    std::vector<std::string> PanelEachSecond(int seconds) {
        std::vector<std::string> shown;
        for (int i = 0; i < seconds; ++i) {
            Seconds(1);
            shown.push_back(earningsShown() ? earningsText().text : "-");
        }
        return shown;
    }
};

}  // namespace

TEST_F(TimedBoosts, TheFirstEarningsBoostRunsSixtyOneStepsAndASecondOneSixty) {
    const double base = gm().goldProduction;
    gm().SetEarningsBoost5X(60);
    EXPECT_FLOAT_EQ(gm().earningsBoost5X, 4);
    EXPECT_DOUBLE_EQ(gm().goldProduction, base * 5);
    EXPECT_TRUE(earningsShown());
    EXPECT_EQ(earningsText().text, "1:00");
    EXPECT_EQ(rain().emissionRate, 20);

    // 59 ... 0 over the next 60 seconds, then one more second to end: 61 steps in all.
    std::vector<std::string> shown = PanelEachSecond(61);
    EXPECT_EQ(shown[0], "0:59");
    EXPECT_EQ(shown[59], "0:00");
    EXPECT_EQ(shown[60], "-");
    EXPECT_FLOAT_EQ(gm().earningsBoost5X, 0);
    EXPECT_DOUBLE_EQ(gm().goldProduction, base);
    EXPECT_EQ(gm().earningBoost5XRemainingTime, -1);
    EXPECT_FALSE(gm().runningEarningBoost5XCR);
    EXPECT_EQ(rain().emissionRate, 0);  // the rain dies out

    // The counter stood at -1: a second grant of 60 shows 59 down to 0.
    gm().SetEarningsBoost5X(60);
    EXPECT_EQ(earningsText().text, "0:59");
    shown = PanelEachSecond(60);
    EXPECT_EQ(shown[58], "0:00");
    EXPECT_EQ(shown[59], "-");
}

TEST_F(TimedBoosts, AGrantWhileTheCountdownRunsAddsToItWithoutASecondCountdown) {
    gm().SetEarningsBoost5X(60);
    Seconds(10);
    EXPECT_EQ(earningsText().text, "0:50");
    gm().SetEarningsBoost5X(60);
    EXPECT_EQ(gm().earningBoost5XRemainingTime, 110);
    // One countdown: one second takes one second off, not two.
    Seconds(1);
    EXPECT_EQ(earningsText().text, "1:49");
    EXPECT_EQ(gm().earningBoost5XRemainingTime, 109);
}

TEST_F(TimedBoosts, TheSpeedBoostEndsWhenItsLastArmedTimerFires) {
    const double base = gm().goldProduction;
    gm().SetSpeedBoost2X();
    gm().ResetSpeedBoost2X(30);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 1);
    EXPECT_DOUBLE_EQ(gm().goldProduction, base * (2 + gm().speedBoostSave) / (1 + gm().speedBoostSave));
    Seconds(20);
    gm().ResetSpeedBoost2X(30);  // re-armed for the whole time left: now 30 s from here
    Seconds(29);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 1);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(gm().speedBoost2X, 0);
    EXPECT_DOUBLE_EQ(gm().goldProduction, base);
}
