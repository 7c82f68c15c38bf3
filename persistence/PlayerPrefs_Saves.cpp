/*
 * Reads and writes the player's progress under named keys, caching no value here: a load goes back
 * to the store and a save goes straight to it. The small helpers at the top fix how a type is
 * stored, so a save and its load must use the matching pair. Saves_Creation, SetParkingSlots and
 * SetMachineCosts fill in missing keys and leave existing ones alone, so they can run at every
 * start and belong before the first loads. Some savers replace the value while others add to it,
 * and the name does not tell which.
 */
#include "persistence/PlayerPrefs_Saves.h"

#include "persistence/Encoding.h"
#include "persistence/Stores.h"

namespace {

engine::EncryptedStore& Secure() { return Stores::Secure(); }
engine::Instant Now() { return Stores::Clock().Now(); }

int LoadInt(const char* key) { return Secure().GetInt(key, 0); }
// Reads, adds and writes back, with a missing key counted as 0: Gems at 20 and an amount of -5
// store 15. The sum has no lower limit, so whoever spends must compare with the balance first.
void AddInt(const std::string& key, int amount) { Secure().SetInt(key, Secure().GetInt(key, 0) + amount); }
bool LoadFlag(const char* key) { return Secure().GetInt(key, 0) == 1; }
void SaveFlag(const char* key, bool value) { Secure().SetInt(key, value ? 1 : 0); }

// Doubles read as 0 when missing or unreadable.
double LoadDouble(const char* key) { return ParseDouble(Secure().GetString(key)).value_or(0.0); }
// Saved while the game runs (the gold autosave): the texts reuse one buffer each.
void SaveDouble(const char* key, double value) {
    // Shared by all calls, so two threads must not save at once.
    static std::string text;
    FormatDouble(value, text);
    Secure().SetString(key, text);
}

// Local date-times read as now when missing or unreadable.
engine::Instant LoadLocalTime(const char* key) { return DecodeLocal(Secure().GetString(key)).value_or(Now()); }
void SaveLocalTime(const char* key, engine::Instant t) {
    static std::string text;
    EncodeLocal(t, text);
    Secure().SetString(key, text);
}

// Tests for the key and not its value, so a saved 0, such as gems spent down to nothing, is kept.
void IntIfMissing(const std::string& key, int value) {
    if (!Secure().HasKey(key)) Secure().SetInt(key, value);
}
void TextIfMissing(const char* key, const std::string& value) {
    if (!Secure().HasKey(key)) Secure().SetString(key, value);
}

}  // namespace

void PlayerPrefs_Saves::Saves_Creation() {
    // Left missing, the level would load as 0, the fallback of LoadInt. It is then raised by
    // adding: SavePlayerLevel(1) takes 1 to 2.
    IntIfMissing("PlayerLevel", 1);
    TextIfMissing("PlayerExp", FormatDouble(0));
    IntIfMissing("Gems", 0);
    // 2.0 * 20000, so a new player starts with 40000. TotalGold starts at 0 and does not include
    // it.
    TextIfMissing("Gold", FormatDouble(gameMultiplier * 20000));
    TextIfMissing("TotalGold", FormatDouble(0));
    IntIfMissing("GoldenPresents", 0);
    // The same moment LoadQuitTime would fall back to, but stored: left missing, the quit time
    // would move along with the clock at each read.
    TextIfMissing("QuitTime", EncodeLocal(Now()));
    IntIfMissing("SpeedBoost", 0);
    IntIfMissing("CostReduction", 0);
    IntIfMissing("HighestMachine", 1);
    // A stored 1 reads as true, so this flag and the two rewards below start out true; a missing
    // key would read as false.
    IntIfMissing("RunOnlyOnce", 1);
    IntIfMissing("FacebookReward", 1);
    IntIfMissing("TwitterReward", 1);
    IntIfMissing("SpinsCounter", spinsCounterStart);
    TextIfMissing("SpinTime", EncodeLocal(Now()));
    IntIfMissing("TotalRewardedWatched", 0);
    Stores::Flush();
}

void PlayerPrefs_Saves::SavePlayerLevel(int amount) { AddInt("PlayerLevel", amount); }
int PlayerPrefs_Saves::LoadPlayerLevel() { return LoadInt("PlayerLevel"); }
void PlayerPrefs_Saves::SavePlayerExp(double exp) { SaveDouble("PlayerExp", exp); }
double PlayerPrefs_Saves::LoadPlayerExp() { return LoadDouble("PlayerExp"); }
void PlayerPrefs_Saves::SaveGems(int amount) { AddInt("Gems", amount); }
int PlayerPrefs_Saves::LoadGems() { return LoadInt("Gems"); }
void PlayerPrefs_Saves::SaveGold(double gold) { SaveDouble("Gold", gold); }
double PlayerPrefs_Saves::LoadGold() { return LoadDouble("Gold"); }
// Goes through text both ways: a saved 1500 and an amount of 250 give 1750. If the saved text
// cannot be read it counts as 0, and the total starts again from the amount.
void PlayerPrefs_Saves::SaveTotalGold(double amount) { SaveDouble("TotalGold", LoadDouble("TotalGold") + amount); }
double PlayerPrefs_Saves::LoadTotalGold() { return LoadDouble("TotalGold"); }
// Replaces the count, unlike SaveGems, so the caller passes the new total.
void PlayerPrefs_Saves::SaveGoldenPresents(int count) { Secure().SetInt("GoldenPresents", count); }
int PlayerPrefs_Saves::LoadGoldenPresents() { return LoadInt("GoldenPresents"); }
void PlayerPrefs_Saves::SaveQuitTime(engine::Instant t) { SaveLocalTime("QuitTime", t); }
engine::Instant PlayerPrefs_Saves::LoadQuitTime() { return LoadLocalTime("QuitTime"); }
void PlayerPrefs_Saves::SaveOfflineEarnings(double gold) { SaveDouble("OfflineEarnings", gold); }
double PlayerPrefs_Saves::LoadOfflineEarnings() { return LoadDouble("OfflineEarnings"); }

void PlayerPrefs_Saves::SaveSpeedBoost(int level) { Secure().SetInt("SpeedBoost", level); }
int PlayerPrefs_Saves::LoadSpeedBoost() { return LoadInt("SpeedBoost"); }

// Levels outside 0 to 4, negative ones included, get the same 1.0 as level 4.
float PlayerPrefs_Saves::GetSpeedBoostValues(int level) {
    switch (level) {
        case 0: return 0.0f;
        case 1: return 0.1f;
        case 2: return 0.25f;
        case 3: return 0.6f;
        case 4: return 1.0f;
        default: return 1.0f;
    }
}

void PlayerPrefs_Saves::SaveCostReduction(int level) { Secure().SetInt("CostReduction", level); }
int PlayerPrefs_Saves::LoadCostReduction() { return LoadInt("CostReduction"); }

float PlayerPrefs_Saves::GetCostReductionValues(int level) {
    switch (level) {
        case 0: return 0.0f;
        case 1: return -0.1f;
        case 2: return -0.25f;
        case 3: return -0.45f;
        case 4: return -0.7f;
        // Beyond the table: 1.0, as the upgrade screen has always shown it.
        default: return 1.0f;
    }
}

// Slots count from 0: a count of 3 covers ParkingSlot0 to ParkingSlot2. A larger count later adds
// the new slots and keeps what the old ones hold; zero or less writes nothing.
void PlayerPrefs_Saves::SetParkingSlots(int count) {
    for (int i = 0; i < count; ++i) IntIfMissing(GetParkingSlot(i), 0);
}
// This text is the saved key itself, so changing it would leave existing slots unread.
std::string PlayerPrefs_Saves::GetParkingSlot(int slot) { return "ParkingSlot" + std::to_string(slot); }
void PlayerPrefs_Saves::SaveParkingSlot(int slot, int content) { Secure().SetInt(GetParkingSlot(slot), content); }
int PlayerPrefs_Saves::LoadParkingSlot(int slot) { return Secure().GetInt(GetParkingSlot(slot), 0); }

// Levels count from 1, unlike the slots: a size of 3 covers MachineCost1 to MachineCost3.
void PlayerPrefs_Saves::SetMachineCosts(int size) {
    for (int n = 1; n <= size; ++n) IntIfMissing(GetMachineCost(n), 0);
}
std::string PlayerPrefs_Saves::GetMachineCost(int level) { return "MachineCost" + std::to_string(level); }
// The amount is an increase and not the new cost: 4 stored and 2 passed give 6.
void PlayerPrefs_Saves::SaveMachineCost(int level, int amount) { AddInt(GetMachineCost(level), amount); }
int PlayerPrefs_Saves::LoadMachineCost(int level) { return Secure().GetInt(GetMachineCost(level), 0); }

void PlayerPrefs_Saves::SaveHighestMachine(int level) { Secure().SetInt("HighestMachine", level); }
int PlayerPrefs_Saves::LoadHighestMachine() { return LoadInt("HighestMachine"); }
void PlayerPrefs_Saves::SaveRunOnlyOnce(bool value) { SaveFlag("RunOnlyOnce", value); }
bool PlayerPrefs_Saves::LoadRunOnlyOnce() { return LoadFlag("RunOnlyOnce"); }
void PlayerPrefs_Saves::SaveFacebookReward(bool value) { SaveFlag("FacebookReward", value); }
bool PlayerPrefs_Saves::LoadFacebookReward() { return LoadFlag("FacebookReward"); }
void PlayerPrefs_Saves::SaveTwitterReward(bool value) { SaveFlag("TwitterReward", value); }
bool PlayerPrefs_Saves::LoadTwitterReward() { return LoadFlag("TwitterReward"); }

void PlayerPrefs_Saves::SaveSpinsCounter(int count) { Secure().SetInt("SpinsCounter", count); }
int PlayerPrefs_Saves::LoadSpinsCounter() { return LoadInt("SpinsCounter"); }
void PlayerPrefs_Saves::ResetSpinsCounter() { Secure().SetInt("SpinsCounter", spinsCounterStart); }
void PlayerPrefs_Saves::SaveSpinTime(engine::Instant t) { SaveLocalTime("SpinTime", t); }
// If the text is missing or unreadable the result moves with the clock, so a time span measured
// from it stays near zero.
engine::Instant PlayerPrefs_Saves::LoadSpinTime() { return LoadLocalTime("SpinTime"); }
void PlayerPrefs_Saves::SaveTotalRewardedWatched(int count) { Secure().SetInt("TotalRewardedWatched", count); }
int PlayerPrefs_Saves::LoadTotalRewardedWatched() { return LoadInt("TotalRewardedWatched"); }

// Universal time, unlike the quit and spin times, so it must be read with DecodeUtc and not
// through LoadLocalTime.
void PlayerPrefs_Saves::SaveDailyBonusStartDate(engine::Instant t) {
    Secure().SetString("DailyBonusStartDate", EncodeUtc(t));
}
std::optional<engine::Instant> PlayerPrefs_Saves::LoadDailyBonusStartDate() {
    // Kept apart from an unreadable text, so that a bonus that never started is not mistaken for
    // one starting now.
    if (!HasDailyBonusStartDate()) return std::nullopt;
    return DecodeUtc(Secure().GetString("DailyBonusStartDate")).value_or(Now());
}
// Looks at the key alone, so it is true even when the text cannot be decoded.
bool PlayerPrefs_Saves::HasDailyBonusStartDate() { return Secure().HasKey("DailyBonusStartDate"); }
void PlayerPrefs_Saves::SaveDailyBonusCollectedDays(int days) { Secure().SetInt("DailyBonusCollectedDays", days); }
int PlayerPrefs_Saves::LoadDailyBonusCollectedDays() { return LoadInt("DailyBonusCollectedDays"); }
