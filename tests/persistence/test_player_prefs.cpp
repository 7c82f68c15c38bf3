/*
 * Checks the saved-key classes against both stores: which keys a first start creates and in which
 * store, the text each value is saved as, and what a load gives for a missing or odd value. Tests
 * save through the static calls and look underneath with plain() and secure(), or the other way
 * round, so the stored form is fixed as well as the round trip. The static calls reach the stores
 * through the process-wide binding made by Open(), which therefore has to come first. Crash() and
 * Reopen() separate what was flushed from what was still pending.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "StoreFixture.h"
#include "persistence/Encoding.h"
#include "persistence/FirstSave_SetUp.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"

using Saves = PlayerPrefs_Saves;
using Settings = PlayerPrefs_Settings;

namespace {

// Tests also look just past these numbers, at ParkingSlot4 and MachineCost52, which must not exist
// after a first start.
constexpr int kSlots = 4;
constexpr int kCatalogue = 51;

class PlayerPrefsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Open();
    }
    void FirstSaveStep(int slots = kSlots) { FirstSave_SetUp().RunFirstSaveStep(slots, kCatalogue); }
    // Both tables as another reader of the file sees them.
    std::map<std::string, std::string> Snapshot() {
        // The prefixes keep a key found in both tables as two entries. Sealed values are compared
        // as raw text, so one sealed again differs even if it means the same. Pending writes are
        // not in the file, so callers close the stores first.
        std::map<std::string, std::string> all;
        for (const auto& [key, value] : ReadTable(Db(), "plain_values")) all["plain " + key] = value;
        for (const auto& [key, value] : ReadTable(Db(), "sealed_values")) all["sealed " + key] = value;
        return all;
    }
};

}  // namespace

TEST_F(PlayerPrefsTest, AFirstRunWritesEveryFirstRunValueAndLogsOnce) {
    FirstSaveStep();
    EXPECT_EQ(engine::Log::Lines(),
              (std::vector<std::string>{"PlayerPrefs Settings Created", "Quests Saves Created"}));
    // Everything up to the saves' creation is on disk, whatever happens next.
    Crash();
    Open();

    EXPECT_EQ(Settings::LoadPlayerName(), "Player");
    EXPECT_TRUE(Settings::LoadSoundSetUp());
    EXPECT_TRUE(Settings::LoadMusicSetUp());
    EXPECT_EQ(Settings::LoadMainMachine(), 1);
    // A stored 0 could look just like a missing key, so HasKey() is asked as well; the same goes
    // for Gems and TotalRewardedWatched.
    EXPECT_TRUE(plain().HasKey("TutorialProgress"));
    EXPECT_EQ(Settings::LoadTutorialProgress(), 0);
    EXPECT_TRUE(Settings::LoadShowRatePopUp());
    EXPECT_FALSE(plain().HasKey("MainMachine")) << "the quick-buy machine is enciphered";
    EXPECT_FALSE(secure().HasKey("PlayerName")) << "the name is plain";

    EXPECT_EQ(Saves::LoadPlayerLevel(), 1);
    EXPECT_EQ(secure().GetString("PlayerExp"), "0");
    EXPECT_TRUE(secure().HasKey("Gems"));
    EXPECT_EQ(Saves::LoadGems(), 0);
    EXPECT_EQ(secure().GetString("Gold"), "40000");
    EXPECT_EQ(Saves::LoadGold(), 40000.0);
    EXPECT_EQ(secure().GetString("TotalGold"), "0");
    EXPECT_EQ(Saves::LoadGoldenPresents(), 0);
    EXPECT_EQ(secure().GetString("QuitTime"), "03/01/2026 12:00:00");
    EXPECT_EQ(Saves::LoadSpeedBoost(), 0);
    EXPECT_EQ(Saves::LoadCostReduction(), 0);
    EXPECT_EQ(Saves::LoadHighestMachine(), 1);
    EXPECT_TRUE(Saves::LoadRunOnlyOnce());
    EXPECT_TRUE(Saves::LoadFacebookReward());
    EXPECT_TRUE(Saves::LoadTwitterReward());
    EXPECT_EQ(Saves::LoadSpinsCounter(), 3);
    EXPECT_EQ(secure().GetString("SpinTime"), "03/01/2026 12:00:00");
    EXPECT_TRUE(secure().HasKey("TotalRewardedWatched"));
    // The daily bonus keys are left out of the first run. A missing start date gives no value at
    // all, unlike an unreadable one, which reads as now.
    EXPECT_FALSE(Saves::HasDailyBonusStartDate());
    EXPECT_EQ(Saves::LoadDailyBonusStartDate(), std::nullopt);
    EXPECT_FALSE(secure().HasKey("DailyBonusCollectedDays"));
}

TEST_F(PlayerPrefsTest, AFirstRunPreparesTheSlotAndCatalogueKeys) {
    FirstSaveStep();
    // Slots count from 0 and catalogue levels from 1, so the last keys are ParkingSlot3 and
    // MachineCost51, and their outer neighbours must be absent.
    for (int i = 0; i < kSlots; ++i) EXPECT_TRUE(secure().HasKey("ParkingSlot" + std::to_string(i))) << i;
    EXPECT_FALSE(secure().HasKey("ParkingSlot4"));
    for (int n = 1; n <= kCatalogue; ++n) EXPECT_TRUE(secure().HasKey("MachineCost" + std::to_string(n))) << n;
    EXPECT_FALSE(secure().HasKey("MachineCost0"));
    EXPECT_FALSE(secure().HasKey("MachineCost52"));

    // A later start with more slots adds the new keys and keeps what stands on the old ones.
    Saves::SaveParkingSlot(0, 7);
    // The clean close inside saves the 7. The step with six slots then has to add slots 4 and 5
    // and leave slot 0 alone.
    Reopen();
    FirstSaveStep(6);
    EXPECT_EQ(Saves::LoadParkingSlot(0), 7);
    EXPECT_TRUE(secure().HasKey("ParkingSlot5"));
    EXPECT_EQ(Saves::LoadParkingSlot(5), 0);
}

TEST_F(PlayerPrefsTest, ASecondRunWritesNothingAndLogsNothing) {
    FirstSaveStep();
    Close();
    const auto before = Snapshot();
    ASSERT_FALSE(before.empty());

    // 26 hours lead into the next day, so a value taken from the clock, such as QuitTime, would
    // visibly change if the first-run step wrote it again.
    clock_.Advance(26 * 3600);
    Open();
    engine::Log::Clear();
    FirstSaveStep();
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_EQ(plain().PendingCount(), 0u);
    Close();
    EXPECT_EQ(Snapshot(), before) << "not one value rewritten, not even with a fresh nonce";
}

TEST_F(PlayerPrefsTest, TheSavesCreationFlushesEvenWhenNothingIsMissing) {
    FirstSaveStep();
    // All first-run keys exist by now, so the creation has nothing to add, and its flush alone
    // carries these two values past the crash.
    Saves::SaveGems(25);
    Saves::SaveGold(123.5);
    Saves::Saves_Creation();
    EXPECT_EQ(plain().PendingCount(), 0u);
    Crash();
    Open();
    EXPECT_EQ(Saves::LoadGems(), 25);
    EXPECT_EQ(Saves::LoadGold(), 123.5);
}

TEST_F(PlayerPrefsTest, SettingsOfAnOlderSaveAreCompletedWithoutALogLineOrAFlush) {
    // Two flushed settings stand for the older save. Both differ from the first-run values, Player
    // and true, so an overwrite would show.
    Settings::SavePlayerName("Ann");
    Settings::SaveSoundSetUp(false);
    plain().Flush();
    Settings::Settings_Creation();
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_EQ(Settings::LoadPlayerName(), "Ann");
    EXPECT_FALSE(Settings::LoadSoundSetUp());
    EXPECT_TRUE(Settings::LoadMusicSetUp());
    EXPECT_TRUE(Settings::LoadShowRatePopUp());
    // The conveniences added later: letters, normal text, and the trash asking first.
    EXPECT_EQ(Settings::LoadNumberNotation(), 0);
    EXPECT_FALSE(Settings::LoadLargerText());
    EXPECT_TRUE(Settings::LoadConfirmTrash());
    EXPECT_GT(plain().PendingCount(), 0u) << "left for the saves' creation to flush";
}

TEST_F(PlayerPrefsTest, CountingSavesAddToWhatIsStored) {
    FirstSaveStep();
    // Gems are saved as a difference: 0 + 120 - 50 = 70.
    Saves::SaveGems(120);
    Saves::SaveGems(-50);
    EXPECT_EQ(Saves::LoadGems(), 70);

    Saves::SaveMachineCost(7, 1);
    Saves::SaveMachineCost(7, 1);
    Saves::SaveMachineCost(7, 1);
    Saves::SaveMachineCost(60, 1);  // a level beyond the catalogue: its key starts at 0 like the others
    Saves::SaveMachineCost(60, 1);
    // The first run left the level at 1 and the total gold at 0, so the level becomes 2 and the
    // total 1.5E+20 + 1.5E+20 = 3E+20.
    Saves::SavePlayerLevel(1);
    Saves::SaveTotalGold(1.5e20);
    Saves::SaveTotalGold(1.5e20);
    Reopen();
    EXPECT_EQ(Saves::LoadGems(), 70);
    EXPECT_EQ(Saves::GetMachineCost(7), "MachineCost7");
    EXPECT_EQ(secure().GetInt("MachineCost7", -1), 3);
    EXPECT_EQ(Saves::LoadMachineCost(60), 2);
    EXPECT_EQ(Saves::LoadMachineCost(8), 0);
    EXPECT_EQ(Saves::LoadPlayerLevel(), 2);
    EXPECT_EQ(secure().GetString("TotalGold"), "3E+20");

    // Every other save overwrites.
    Saves::SaveGoldenPresents(4);
    // Overwriting leaves 2, where adding would give 6. In the same way the reset puts the spins
    // back to 3 whatever was saved before.
    Saves::SaveGoldenPresents(2);
    Saves::SaveSpinsCounter(0);
    Saves::ResetSpinsCounter();
    EXPECT_EQ(Saves::LoadGoldenPresents(), 2);
    EXPECT_EQ(Saves::LoadSpinsCounter(), 3);
}

TEST_F(PlayerPrefsTest, TheBoostTables) {
    struct Row {
        int level;
        float speed, cost;
    };
    // Levels 0 to 4 have their own entries. Outside them, on either side, both lookups give 1,
    // even the cost one, whose entries are otherwise zero or negative. The floats are compared
    // exactly.
    const Row rows[] = {
        {0, 0.0f, 0.0f}, {1, 0.1f, -0.1f}, {2, 0.25f, -0.25f}, {3, 0.6f, -0.45f},
        {4, 1.0f, -0.7f}, {5, 1.0f, 1.0f},  {-1, 1.0f, 1.0f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Saves::GetSpeedBoostValues(r.level), r.speed) << r.level;
        EXPECT_EQ(Saves::GetCostReductionValues(r.level), r.cost) << r.level;
    }
}

TEST_F(PlayerPrefsTest, GoldKeepsFifteenSignificantDigits) {
    FirstSaveStep();
    // Eighteen digits are rounded to fifteen when saved, so the load gives 123456789012346000. The
    // same rounding turns 0.1 + 0.2, which is slightly more than 0.3, into exactly 0.3.
    Saves::SaveGold(123456789012345678.0);
    Saves::SavePlayerExp(0.1 + 0.2);
    Reopen();
    EXPECT_EQ(secure().GetString("Gold"), "1.23456789012346E+17");
    EXPECT_EQ(Saves::LoadGold(), 123456789012346000.0);
    EXPECT_EQ(Saves::LoadPlayerExp(), 0.3);
}

TEST_F(PlayerPrefsTest, DatesLoseTheirFractionAndFallBackToNow) {
    FirstSaveStep();
    const engine::Instant quit = engine::FromLocal({2026, 2, 27, 18, 30, 15, 0});
    // Both fractions must be cut, not rounded: rounding 15.75 seconds would give 16.
    Saves::SaveQuitTime(quit + 750000);
    Saves::SaveSpinTime(quit + 1);
    Reopen();
    EXPECT_EQ(Saves::LoadQuitTime(), quit);
    EXPECT_EQ(Saves::LoadSpinTime(), quit);

    // A text that is no date reads as the clock's current time and does not disturb the other
    // date.
    secure().SetString("QuitTime", "not a date");
    EXPECT_EQ(Saves::LoadQuitTime(), clock_.Now());
    EXPECT_EQ(Saves::LoadSpinTime(), quit);

    // The daily bonus start is kept in universal time.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    // Two hours east, this instant is 20:30:15 local time, yet the text must say 18:30:15.
    Saves::SaveDailyBonusStartDate(quit + 999999);
    EXPECT_EQ(secure().GetString("DailyBonusStartDate"), "02/27/2026 18:30:15");
    EXPECT_EQ(Saves::LoadDailyBonusStartDate(), quit);
    // The key exists but holds no date, so the load falls back to now; without the key it would
    // give no value.
    secure().SetString("DailyBonusStartDate", "");
    EXPECT_TRUE(Saves::HasDailyBonusStartDate());
    EXPECT_EQ(Saves::LoadDailyBonusStartDate(), clock_.Now());
}

TEST_F(PlayerPrefsTest, OnlyOneIsTrue) {
    FirstSaveStep();
    // Values that other code might take for true, 2, -1 and the text 1, all have to read as false.
    secure().SetInt("RunOnlyOnce", 2);
    secure().SetInt("FacebookReward", -1);
    plain().SetInt("SoundSetUp", 2);
    plain().SetString("MusicSetUp", "1");
    EXPECT_FALSE(Saves::LoadRunOnlyOnce());
    EXPECT_FALSE(Saves::LoadFacebookReward());
    EXPECT_FALSE(Settings::LoadSoundSetUp());
    EXPECT_FALSE(Settings::LoadMusicSetUp());

    Saves::SaveTwitterReward(false);
    Settings::SaveCanShowRatePopUp(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(secure().GetInt("TwitterReward", -1), 0);
    EXPECT_EQ(plain().GetInt("CanShowRatePopUp"), 0);
    Saves::SaveRunOnlyOnce(true);
    EXPECT_TRUE(Saves::LoadRunOnlyOnce());
}

TEST_F(PlayerPrefsTest, SlotKeysCountFromZeroWithoutLeadingZeros) {
    EXPECT_EQ(Saves::GetParkingSlot(0), "ParkingSlot0");
    EXPECT_EQ(Saves::GetParkingSlot(14), "ParkingSlot14");
    EXPECT_EQ(Saves::GetMachineCost(1), "MachineCost1");
    EXPECT_EQ(Saves::GetMachineCost(51), "MachineCost51");
    // No first-run step has run here, so saving creates the key by itself, and slot 13, which has
    // none, reads as 0.
    Saves::SaveParkingSlot(14, 51);
    EXPECT_EQ(secure().GetInt("ParkingSlot14", 0), 51);
    EXPECT_EQ(Saves::LoadParkingSlot(13), 0);
}

TEST_F(PlayerPrefsTest, NothingIsReadWhileNoStoreIsBound) {
    // Closing binds null pointers. The loads must then throw, because a default value would look
    // like an empty save.
    Close();
    EXPECT_THROW(Saves::LoadGems(), std::logic_error);
    EXPECT_THROW(Settings::LoadPlayerName(), std::logic_error);
}
