// The extra gift's and the machine offer's timings in the whole scene: the delays they draw and
// wait, the debug switch's tenth, the gift's limit per run, and the offer's pacing by purchases.
#include <vector>

#include "GameFixture.h"
#include "features/ExtraGiftManager.h"
#include "features/MachineAdManager.h"
#include "services/Ads_Manager.h"

class ExtraGiftTiming : public GameFixture {
protected:
    ExtraGiftManager& gift() { return game_->extraGift(); }
    MachineAdManager& offer() { return game_->machineAd(); }
    // Steps until the gift shows, at most `limit` seconds; the seconds it took, or -1.
    double SecondsUntilShown(double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (gift().shown()) return i / 60.0;
            Steps(1);
        }
        return -1;
    }
    void TearDown() override {
        MachineAdManager::DEBUG_VALUES = false;
        GameFixture::TearDown();
    }
};

TEST_F(ExtraGiftTiming, DelaysComeFromTheirRangesAndTheDebugSwitchTakesATenth) {
    gm().highestMachine = 8;
    struct Case {
        bool debug;
        double first, between;  // the Part's defaults, and their tenth
    };
    for (const Case c : {Case{false, 30, 90}, Case{true, 3, 9}}) {
        SCOPED_TRACE(c.debug);
        MachineAdManager::DEBUG_VALUES = c.debug;
        gift().minFirstTimeOpen = gift().maxFirstTimeOpen = 30;
        gift().minTimeBetweenGifts = gift().maxTimeBetweenGifts = 90;
        gift().StartGift();
        EXPECT_FLOAT_EQ(gift().timeBetweenGifts(), c.between);
        EXPECT_NEAR(SecondsUntilShown(c.first + 1), c.first, 1.5 / 60);
        // Missed: the flight, the burst, then one drawn delay between gifts.
        const double flight = gift().animationSeconds + gift().burstSeconds;
        int steps = 0;
        for (; gift().shown() || gift().bursting(); ++steps) Steps(1);
        EXPECT_NEAR(steps / 60.0 + SecondsUntilShown(c.between + 1), flight + c.between, 3.0 / 60);
    }
    // Drawn delays stay inside their range.
    gift().minTimeBetweenGifts = 60;
    gift().maxTimeBetweenGifts = 120;
    for (int i = 0; i < 200; ++i) {
        gift().NextRandomTime();
        ASSERT_GE(gift().timeBetweenGifts(), 60);
        ASSERT_LE(gift().timeBetweenGifts(), 120);
    }
}

TEST_F(ExtraGiftTiming, NoGiftBelowTheThresholdOnAnotherScreenOrPastTheRunsLimit) {
    struct Case {
        const char* name;
        int highest;
        WhichGuiIsOpen screen;
        int given;
        bool shows;
    };
    const Case cases[] = {
        {"highest 7", 7, WhichGuiIsOpen::Main_Gui, 0, false},
        {"highest 8", 8, WhichGuiIsOpen::Main_Gui, 0, true},
        {"shop open", 8, WhichGuiIsOpen::Shop_Gui, 0, false},
        {"limit reached", 8, WhichGuiIsOpen::Main_Gui, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        gm().highestMachine = c.highest;
        ui().SetWhichGuiIsOpen(c.screen);
        for (int i = 0; i < c.given; ++i) gift().GiftGiven();
        EXPECT_EQ(SecondsUntilShown(gift().maxFirstTimeOpen + 0.5) >= 0, c.shows);
        // One that could not show tries again one new delay later.
        if (!c.shows) {
            EXPECT_TRUE(gift().waiting());
        }
    }
}

TEST_F(ExtraGiftTiming, TheOfferComesOnceThePlayerHasPausedBuyingAndAVideoIsReady) {
    struct Case {
        const char* name;
        int highest;
        bool videos;
        std::vector<double> purchases;  // seconds after the start
        double offeredAt;               // -1: never, within two minutes
    };
    const Case cases[] = {
        {"idle from the start", 8, true, {}, 30},
        {"a purchase every 20 s", 8, true, {10, 30, 50}, 80},
        {"no video ready", 8, false, {}, -1},
        {"decided below machine 8", 7, true, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skipLoading_ = false;
        Boot();
        gm().highestMachine = c.highest;
        gm().gold = 1e9;
        game_->ads().service.HoldBack(!c.videos);
        double offered = -1;
        size_t next = 0;
        for (int step = 0; step < 120 * 60 && offered < 0; ++step) {
            const double t = game_->scene().time().time();
            if (next < c.purchases.size() && t >= c.purchases[next]) {
                grid().BuyMachine(1, BuyState::Gold, 0, false);
                ++next;
            }
            Steps(1);
            if (gm().MachinesValues[2].buyState == BuyState::Ad) offered = game_->scene().time().time();
        }
        if (c.offeredAt < 0) {
            EXPECT_LT(offered, 0);
        } else {
            EXPECT_NEAR(offered, c.offeredAt, 2.0 / 60);
        }
        if (c.highest < 8) {
            // The decision came: no timer runs, and reaching machine 8 later offers nothing.
            EXPECT_FALSE(offer().isFirstTime());
            EXPECT_FALSE(offer().checking());
        }
    }
}

TEST_F(ExtraGiftTiming, ATakenOfferIsNotMadeAgainInTheSameRun) {
    gm().highestMachine = 8;
    Seconds(31);
    ASSERT_EQ(gm().MachinesValues[2].buyState, BuyState::Ad);
    offer().AdGiven();
    EXPECT_EQ(gm().MachinesValues[2].buyState, BuyState::Gold);
    Seconds(300);
    EXPECT_EQ(gm().MachinesValues[2].buyState, BuyState::Gold);
    // The checks go on, every timeBetweenPlayerMove, without offering.
    EXPECT_TRUE(offer().checking());
}
