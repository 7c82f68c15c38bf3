// The effects that carry game meaning: experience that arrives with its particle, the pooled
// floating gold amounts, and the gold rain that outlives a quick restart of its boost.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "services/Particles_Manager.h"

namespace {

class EffectsTest : public GameFixture {
protected:
    Particles_Manager& fx() { return game_->effects(); }
    int ActiveTexts() {
        int n = 0;
        for (engine::GameObject* o : fx().gainGoldObjects) n += o->activeSelf();
        return n;
    }
};

}  // namespace

TEST_F(EffectsTest, ExperienceIsCreditedWhenTheParticleArrivesAnEighthOfASecondPerUnit) {
    const engine::Vec2 to = fx().expParticleDestination;
    for (float distance : {4.0f, 12.0f}) {
        SCOPED_TRACE(distance);
        const double exp = gm().playerExp;
        const int level = gm().playerLevel;
        fx().PlayExpParticle({to.x, to.y - distance}, 1);
        const double flight = distance * 0.125;
        Seconds(flight - 0.05);
        EXPECT_EQ(gm().playerExp, exp);
        EXPECT_EQ(fx().ExpInFlight(), 1);
        Seconds(0.1);
        EXPECT_EQ(fx().ExpInFlight(), 0);
        EXPECT_TRUE(gm().playerExp == exp + 1 || gm().playerLevel > level);
        EXPECT_TRUE(fx().expExplodeParticle->isPlaying());
    }
}

TEST_F(EffectsTest, FloatingGoldBeyondThePoolShowsNothingAndTextsComeBackAfterAboutASecond) {
    const int pool = static_cast<int>(fx().gainGoldObjects.size());
    ASSERT_GT(pool, 0);
    for (int i = 0; i < pool + 3; ++i) fx().PlayGainGoldEffect("+" + std::to_string(i), {0, 0});
    EXPECT_EQ(ActiveTexts(), pool);
    // The surplus did not take over a text already flying.
    const auto* first = fx().gainGoldObjects[0]->GetChild(0)->GetComponent<engine::Text>();
    EXPECT_EQ(first->text, "+0");
    Seconds(1.0);
    EXPECT_EQ(ActiveTexts(), pool);  // fade in 0.1 s, shown 0.8 s, fade out 0.2 s
    Seconds(0.15);
    EXPECT_EQ(ActiveTexts(), 0);
    fx().PlayGainGoldEffect("+9", {0, 0});
    EXPECT_EQ(ActiveTexts(), 1);
    // One paid by the screen's edge starts far enough in to be read whole.
    fx().PlayGainGoldEffect("+10", {fx().gainGoldMaxX + 1, 0});
    EXPECT_FLOAT_EQ(fx().gainGoldObjects[1]->transform().position().x, fx().gainGoldMaxX);
}

TEST_F(EffectsTest, GoldRainFallsOutFiveSecondsAfterItsStopUnlessStartedAgain) {
    engine::ParticleSystem& rain = *fx().goldRainParticle;
    fx().PlayGoldRainParticle();
    Seconds(1);
    EXPECT_TRUE(rain.isEmitting());
    EXPECT_EQ(rain.emissionRate, 20);

    fx().StopGoldRainParticle();
    EXPECT_EQ(rain.emissionRate, 0);
    Seconds(3);
    fx().PlayGoldRainParticle();  // the boost starts again within the 5 s
    Seconds(4);
    EXPECT_TRUE(rain.isEmitting());
    EXPECT_EQ(rain.emissionRate, 20);

    fx().StopGoldRainParticle();
    Seconds(4.9);
    EXPECT_TRUE(rain.isEmitting());
    Seconds(0.2);
    EXPECT_FALSE(rain.isEmitting());
}
