// Rewarded videos in the whole scene: each origin's reward when the video is watched to the end,
// nothing for a skipped, failed or unavailable one, the count saved in the reward's own commit,
// and the card above the game while the video shows.
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Audio.h"
#include "engine/Widgets.h"
#include "grid/CustomPresent.h"
#include "grid/GridCell.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "services/Ads_Manager.h"
#include "services/Audio_Manager.h"

namespace {

// Records the flag of every call, so a test can check both how often the spinner was turned and
// that it was told of a video.
struct FakeSpiner : SpinerAdReward {
    std::vector<bool> spins;
    void RotateSpiner(bool isAd) override { spins.push_back(isAd); }
};
// The type can be set before asking, which chooses the reward; the two counters show that the gift
// was handed over and its dialog closed.
struct FakeExtraGift : ExtraGiftAdReward {
    ExtraGift type = ExtraGift::PremiumBox;
    int given = 0, closed = 0;
    ExtraGift giftType() const override { return type; }
    void GiftGiven() override { ++given; }
    void CloseExtraGift() override { ++closed; }
};
struct FakeMachineAd : MachineAdReward {
    int given = 0;
    void AdGiven() override { ++given; }
};

}  // namespace

// Drives a video as the game does: a place sets itself as origin and asks, the test ends the video
// through the service, and the following frame grants the reward. The fakes replace the managers
// that would receive the spin, gift and machine rewards.
class AdsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Installed after the base SetUp, which has to build the game before there is a ui to hold
        // them.
        ui().spinerManager = &spiner;
        ui().extraGiftManager = &gift;
        ui().machineAdManager = &machineAd;
        Seconds(1);  // the first video is ready two seconds after the start
        ASSERT_TRUE(ads().HasRewardedVideo());
    }
    Ads_Manager& ads() { return game_->ads(); }
    // A place asks, as its button would.
    void Ask(LastPressed_AdButton origin) {
        // The origin is set first because the reward goes to whatever stands here when the video
        // ends.
        ui().Last_AdButton = origin;
        ui().RewardedVideoAdLogic();
    }
    // The quest record is a list of texts with the count in its second entry.
    int watchAds() { return std::stoi(PlayerPrefs_Quests::Load_Watch_Ads()[1]); }
    int total() { return PlayerPrefs_Saves::LoadTotalRewardedWatched(); }
    unsigned long commits() { return game_->store().CommitCount(); }
    int presentsOnGrid() {
        int n = 0;
        for (auto& [id, cell] : GridController::grid) n += cell->currentPresent != nullptr;
        return n;
    }
    // The machine five levels below the highest offered for a video.
    void OfferMachine() {
        // With 8 as the highest machine, five below is machine 3, found at index 2 because the
        // catalogue counts from zero.
        gm().highestMachine = 8;
        gm().CheckGetMachineForWatchAd();
        ASSERT_EQ(gm().MachinesValues[2].buyState, BuyState::Ad);
    }
    // Takes the machine's number, 3, where MachinesValues takes its index, 2.
    void BuyOfferedMachine() { grid().BuyMachine(3, BuyState::Ad, 0, false); }

    FakeSpiner spiner;
    FakeExtraGift gift;
    FakeMachineAd machineAd;
};

TEST_F(AdsTest, EachOriginGrantsItsRewardCountedInTheSameCommit) {
    struct Case {
        LastPressed_AdButton origin;
        const char* name;
    };
    const Case cases[] = {
        {LastPressed_AdButton::SpeedBoost2X, "SpeedBoost2X"},
        {LastPressed_AdButton::OfflineEarnings2X, "OfflineEarnings2X"},
        {LastPressed_AdButton::ShopMachine, "ShopMachine"},
        {LastPressed_AdButton::Spin, "Spin"},
        {LastPressed_AdButton::ExtraGift, "ExtraGift"},
    };
    int watched = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every origin, so a reward that touches the earnings by mistake shows up in
        // any round.
        ui().earnings = 1000;
        const double gold = gm().gold;
        const int presents = presentsOnGrid();
        // The shop machine asks through the purchase on the grid, which sets the origin itself;
        // the others go through the common request.
        if (c.origin == LastPressed_AdButton::ShopMachine) {
            OfferMachine();
            BuyOfferedMachine();
        } else {
            Ask(c.origin);
        }
        ASSERT_TRUE(ads().showing());
        EXPECT_EQ(ui().Last_AdButton, c.origin);
        // Empties the sound log, so that what is taken after the video belongs to the reward.
        engine::SoundLog::Take();
        // Read once the video is showing, so commits made by asking for it do not count towards
        // the one expected.
        const unsigned long before = commits();
        ads().service.Finish();
        // A single frame has to be enough for the reward, both counters and their commit.
        Steps(1);
        ++watched;
        EXPECT_FALSE(ads().showing());
        EXPECT_EQ(total(), watched);
        EXPECT_EQ(watchAds(), watched);
        EXPECT_EQ(commits(), before + 1) << "the reward and the count commit together";

        bool levelUpSound = false;
        for (const auto& s : engine::SoundLog::Take()) levelUpSound |= std::string(s.clip) == "LevelUp";
        const bool boostOrOffline = c.origin == LastPressed_AdButton::SpeedBoost2X ||
                                    c.origin == LastPressed_AdButton::OfflineEarnings2X;
        EXPECT_EQ(levelUpSound, boostOrOffline);
        // The doubled offline earnings are paid as the dialog closes.
        if (c.origin == LastPressed_AdButton::OfflineEarnings2X) EXPECT_EQ(gm().gold, gold + 2000);
        else EXPECT_EQ(ui().earnings, 1000);
        switch (c.origin) {
            case LastPressed_AdButton::ShopMachine:
                // A golden present with Machine_3 (catalogue position 2), the offer back to gold.
                EXPECT_EQ(presentsOnGrid(), presents + 1);
                // The offer must be withdrawn once paid, or the same machine could be claimed
                // again.
                EXPECT_EQ(gm().MachinesValues[2].buyState, BuyState::Gold);
                EXPECT_TRUE(ui().reward_Gui.thisPanel->activeSelf());
                EXPECT_EQ(ui().reward_Gui.reward_Text->text, gm().MachinesValues[2].name);
                EXPECT_EQ(ui().reward_Gui.reward_Image->sprite, gm().MachinesValues[2].Machine_On_Sprite);
                EXPECT_EQ(machineAd.given, 1);
                ui().CloseRewardGui();
                break;
            case LastPressed_AdButton::Spin:
                EXPECT_EQ(spiner.spins, std::vector<bool>{true});
                break;
            // The golden presents counter is added to those on the grid, since a present need not
            // have a cell yet.
            case LastPressed_AdButton::ExtraGift:
                // A premium box: four golden presents, the dialog closed, one more gift given.
                EXPECT_EQ(presentsOnGrid() + grid().goldenPresents, presents + 4);
                EXPECT_EQ(ui().reward_Gui.reward_Text->text, "4 Premium Box");
                EXPECT_EQ(gift.given, 1);
                EXPECT_EQ(gift.closed, 1);
                ui().CloseRewardGui();
                break;
            default:
                // The boost and the offline earnings must not leave a present behind.
                EXPECT_EQ(presentsOnGrid(), presents);
                break;
        }
        Seconds(3.1);  // ready again
        ASSERT_TRUE(ads().HasRewardedVideo());
    }
    // Checked after all five rounds: one call each means no other origin reached these managers.
    EXPECT_EQ(machineAd.given, 1);
    EXPECT_EQ(spiner.spins.size(), 1u);
}

TEST_F(AdsTest, TheExtraGiftsEarningsBoostShowsItsSixtySeconds) {
    // Changed before asking, so the gift is already an earnings boost when the reward is granted.
    gift.type = ExtraGift::EarningsBoost;
    Ask(LastPressed_AdButton::ExtraGift);
    ads().service.Finish();
    Steps(1);
    EXPECT_EQ(ui().reward_Gui.reward_Text->text, "+60 sec Earnings X5");
    EXPECT_EQ(gm().earningsBoost5X, 4);
    EXPECT_EQ(gift.given, 1);
    EXPECT_EQ(gift.closed, 1);
}

TEST_F(AdsTest, TheLaterOfTwoRequestsIsGranted) {
    ui().earnings = 500;
    // Prepared before the first request, so the purchase can be made while that video is showing.
    OfferMachine();
    Ask(LastPressed_AdButton::OfflineEarnings2X);
    ASSERT_TRUE(ads().showing());
    // The offered machine asks without the readiness check while the first video still shows.
    const int presents = presentsOnGrid();
    // Replaces the origin but does not start a second video; the one already showing now pays for
    // the machine.
    BuyOfferedMachine();
    EXPECT_EQ(ui().Last_AdButton, LastPressed_AdButton::ShopMachine);
    Steps(1);
    EXPECT_TRUE(ads().showing());
    ads().service.Finish();
    Steps(1);
    EXPECT_EQ(ui().earnings, 500) << "the earlier place gets nothing";
    EXPECT_EQ(presentsOnGrid(), presents + 1);
    // Two requests but one video watched, so the count rises by one.
    EXPECT_EQ(total(), 1);
}

TEST_F(AdsTest, SkippedFailedOrUnavailableVideosGrantAndCountNothing) {
    struct Case {
        const char* name;
        // The way the video is ended; the lambdas capture the fixture to reach its game.
        std::function<void()> end;
    };
    const Case cases[] = {
        {"skipped by the service", [this] { ads().service.Skip(); }},
        {"failed", [this] { ads().service.Fail(); }},
        // A tap on the card's close control: the card lies above every canvas and takes it.
        {"closed on the card", [this] {
             const engine::Rect r = engine::CanvasRect(*ui().adVideo_Gui.close_Btn->gameObject());
             const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
             // Press and release fall in different frames, as with a real finger, so the button
             // sees the press before the release.
             game_->Pointer({engine::PointerEvent::Down, 0, at});
             Steps(1);
             game_->Pointer({engine::PointerEvent::Up, 0, at});
         }},
        {"closed by the back key", [this] { ui().Android_BackButton(); }},
    };
    ui().earnings = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ask(LastPressed_AdButton::OfflineEarnings2X);
        ASSERT_TRUE(ads().showing());
        // Taken while the card is up, so the check below covers everything that ending the video
        // does.
        const unsigned long before = commits();
        // Well short of the five seconds a video lasts, so it cannot finish by itself and earn the
        // reward.
        Seconds(1);
        c.end();
        Seconds(0.5);
        EXPECT_FALSE(ads().showing());
        EXPECT_FALSE(ui().adVideo_Gui.thisPanel->activeSelf());
        EXPECT_EQ(ui().earnings, 700);
        EXPECT_EQ(total(), 0);
        EXPECT_EQ(watchAds(), 0);
        // Not even a commit with unchanged counts is allowed.
        EXPECT_EQ(commits(), before);
        // Lets the next video get ready; without the wait the following case would find none to
        // show.
        Seconds(3);
    }

    // No video ready: nothing shows, nothing is asked again later, the origin stays as set.
    ads().service.HoldBack(true);
    Ask(LastPressed_AdButton::Spin);
    EXPECT_FALSE(ads().showing());
    EXPECT_EQ(ui().Last_AdButton, LastPressed_AdButton::Spin);
    ads().service.HoldBack(false);
    // Long enough for a video to become ready again, so a request kept for later would show itself
    // here.
    Seconds(10);
    EXPECT_FALSE(ads().showing());
    EXPECT_TRUE(spiner.spins.empty());

    // The offered machine asks without the check: when nothing can show, the offer stands.
    OfferMachine();
    ads().service.HoldBack(true);
    BuyOfferedMachine();
    Seconds(1);
    // The offer is given up by the reward, not by the attempt to buy, so the player can try again.
    EXPECT_EQ(gm().MachinesValues[2].buyState, BuyState::Ad);
    EXPECT_EQ(total(), 0);
}

TEST_F(AdsTest, TheCardCoversTheGameWhichGoesOnSilently) {
    // Both volumes are kept from before the video, to show that it mutes the game through the
    // listener and leaves the music's own setting alone.
    const float master = engine::AudioListener::volume();
    const float music = game_->scene().FindWithTag("Audio_Manager")->GetComponent<Audio_Manager>()->Music_Audio.volume;
    ASSERT_GT(master, 0);
    const double time = game_->scene().time().time();
    Ask(LastPressed_AdButton::SpeedBoost2X);
    AdVideo_Gui& card = ui().adVideo_Gui;
    ASSERT_TRUE(card.thisPanel->activeSelf());
    EXPECT_EQ(card.countdown_Txt->text, "Reward in 5 s");
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    const engine::Vec2 truckAt = card.truck_Rect->anchoredPosition;
    Seconds(1.5);
    // 3.5 of the 5 seconds remain and are rounded up to 4; the bar below shows 1.5 / 5 = 0.3.
    EXPECT_EQ(card.countdown_Txt->text, "Reward in 4 s");
    EXPECT_NE(card.truck_Rect->anchoredPosition.x, truckAt.x) << "the clip moves";
    EXPECT_NEAR(card.progress_Img->fillAmount, 0.3f, 0.01f);
    // The game clock must have run on behind the card; the limit lies a little below 1.5 to allow
    // for frame rounding.
    EXPECT_GT(game_->scene().time().time(), time + 1.4);
    const engine::Rect close = engine::CanvasRect(*card.close_Btn->gameObject());
    EXPECT_GE(close.w, 120);
    EXPECT_GE(close.h, 120);
    // Together with the 1.5 seconds above this makes 5.1, just past the end, so the video finishes
    // without a call to the service.
    Seconds(3.6);
    EXPECT_FALSE(card.thisPanel->activeSelf());
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(engine::AudioListener::volume(), master);
    EXPECT_EQ(game_->scene().FindWithTag("Audio_Manager")->GetComponent<Audio_Manager>()->Music_Audio.volume, music);
}
