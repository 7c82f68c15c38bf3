/*
 * Keeps quest progress as text in the encrypting store, with no copy in memory: each change reads
 * the text, alters the two numbers and writes them back. The public methods only pick a key for
 * the shared helpers Load, Add and Claim. The two daily quests have a second key for their start
 * day, which DailyCheck compares with today at creation and after each claim. Stores::Flush is
 * called here only on a first run and on a daily reset.
 */
#include "persistence/PlayerPrefs_Quests.h"

#include <charconv>
#include <stdexcept>

#include "engine/Log.h"
#include "persistence/Encoding.h"
#include "persistence/Stores.h"

namespace {

// These names are the keys in existing saves; under a changed name a quest counts as missing and
// begins again at "0,0".
constexpr const char* kMerge = "Merge_Machines";
constexpr const char* kAds = "Watch_Ads";
constexpr const char* kLvl4 = "GetLvL4Machines";  // spelled without underscores since the first release
constexpr const char* kLvl8 = "Get_LvL_8_Machines";
constexpr const char* kLvl12 = "Get_LvL_12_Machines";
constexpr const char* kLvl17 = "Get_LvL_17_Machines";
constexpr const char* kLvl24 = "Get_LvL_24_Machines";
constexpr const char* kMergeStarted = "Merge_Machines_Started";
constexpr const char* kAdsStarted = "Watch_Ads_Started";

engine::EncryptedStore& Secure() { return Stores::Secure(); }

// True only if the entire text is one number that fits an int: "12x", " 12" and an empty text
// fail, "-3" passes.
bool ParseWhole(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// {a, b} as numbers; anything that is not two whole numbers around the separator reads as 0,0.
std::pair<int, int> Numbers(const char* key) {
    const std::string text = Secure().GetString(key);
    const auto comma = text.find(PlayerPrefs_Quests::separator);
    int a = 0, b = 0;
    // Splits at the first separator, so "3,4,5" fails on its second half "4,5". For "12,x" a
    // already holds 12 by then, which is why the failure returns a literal 0,0.
    if (comma == std::string::npos || !ParseWhole(text.substr(0, comma), a) ||
        !ParseWhole(text.substr(comma + 1), b))
        return {0, 0};
    return {a, b};
}

void Write(const char* key, int a, int b) {
    Secure().SetString(key, std::to_string(a) + PlayerPrefs_Quests::separator + std::to_string(b));
}

// Goes through the numbers instead of cutting the text, so callers get two valid numbers even from
// a damaged entry.
PlayerPrefs_Quests::Progress Load(const char* key) {
    auto [a, b] = Numbers(key);
    return {std::to_string(a), std::to_string(b)};
}
// "2,7" plus 3 becomes "2,10". No target is checked here; the stage moves only through Claim.
void Add(const char* key, int amount) {
    auto [a, b] = Numbers(key);
    Write(key, a, b + amount);
}
// "2,10" becomes "3,0".
void Claim(const char* key) {
    auto [a, b] = Numbers(key);
    (void)b;  // a count beyond the target is dropped with the stage
    Write(key, a + 1, 0);
}

// Takes the date in local time before going back to an instant, so the day changes at the player's
// midnight.
engine::Instant TodayMidnight() {
    return engine::FromLocal(engine::ToLocal(Stores::Clock().Now()).Date());
}
// A start that cannot be decoded counts as now, so DailyCheck finds no later day and resets
// nothing.
engine::Instant LoadStarted(const char* key) {
    return DecodeLocal(Secure().GetString(key)).value_or(Stores::Clock().Now());
}

// Resets only when a stage was claimed and the day has moved on: "2,7" from yesterday becomes
// "0,0", but "0,7" keeps its count. A clock set back to an earlier day resets nothing.
void DailyCheck(const char* key, const char* startedKey) {
    const int claimed = Numbers(key).first;
    const engine::DateTime started = engine::ToLocal(LoadStarted(startedKey)).Date();
    const engine::DateTime today = engine::ToLocal(Stores::Clock().Now()).Date();
    // The year decides before the month and the month before the day, so 1 January comes after 31
    // December.
    auto later = [](const engine::DateTime& x, const engine::DateTime& y) {
        if (x.year != y.year) return x.year > y.year;
        if (x.month != y.month) return x.month > y.month;
        return x.day > y.day;
    };
    if (claimed >= 1 && later(today, started)) {
        Write(key, 0, 0);
        // Without the new start day, the next claim today would meet the old one in its own daily
        // check and be wiped at once.
        Secure().SetString(startedKey, EncodeLocal(TodayMidnight()));
        Stores::Flush();
    }
}

}  // namespace

void PlayerPrefs_Quests::Saves_Creation() {
    int written = 0;
    for (const char* key : {kMerge, kAds, kLvl4, kLvl8, kLvl12, kLvl17, kLvl24}) {
        // Existing progress is never overwritten, so this can run at each start.
        if (Secure().HasKey(key)) continue;
        Secure().SetString(key, "0,0");
        ++written;
    }
    for (const char* key : {kMergeStarted, kAdsStarted}) {
        if (Secure().HasKey(key)) continue;
        Secure().SetString(key, EncodeLocal(TodayMidnight()));
        ++written;
    }
    // Seven quests and two start days make 9, so only a store that lacked all of them counts as a
    // first run. With fewer written, no flush happens at this point.
    if (written == 9) {
        engine::Log::Info("Quests Saves Created");
        Stores::Flush();
    }
    // Run after the missing keys are filled in, so that both checks have a start day to compare.
    Check_Reset_Merge_Machines();
    Check_Reset_Watch_Ads();
}

PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Merge_Machines() { return Load(kMerge); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Watch_Ads() { return Load(kAds); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Get_LvL_4_Machines() { return Load(kLvl4); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Get_LvL_8_Machines() { return Load(kLvl8); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Get_LvL_12_Machines() { return Load(kLvl12); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Get_LvL_17_Machines() { return Load(kLvl17); }
PlayerPrefs_Quests::Progress PlayerPrefs_Quests::Load_Get_LvL_24_Machines() { return Load(kLvl24); }

void PlayerPrefs_Quests::Save_Merge_Machines(int amount) { Add(kMerge, amount); }
void PlayerPrefs_Quests::Save_Watch_Ads(int amount) { Add(kAds, amount); }
void PlayerPrefs_Quests::Save_Get_LvL_4_Machines(int amount) { Add(kLvl4, amount); }
void PlayerPrefs_Quests::Save_Get_LvL_8_Machines(int amount) { Add(kLvl8, amount); }
void PlayerPrefs_Quests::Save_Get_LvL_12_Machines(int amount) { Add(kLvl12, amount); }
void PlayerPrefs_Quests::Save_Get_LvL_17_Machines(int amount) { Add(kLvl17, amount); }
void PlayerPrefs_Quests::Save_Get_LvL_24_Machines(int amount) { Add(kLvl24, amount); }

// Claim comes first, so the check sees at least one claimed stage. If the start day is before
// today, "0,5" becomes "1,0" and then "0,0" with today as its start.
void PlayerPrefs_Quests::Claim_Merge_Machines() {
    Claim(kMerge);
    Check_Reset_Merge_Machines();
}
void PlayerPrefs_Quests::Claim_Watch_Ads() {
    Claim(kAds);
    Check_Reset_Watch_Ads();
}
// The level quests have no start day, so their claimed stages are not reset by date.
void PlayerPrefs_Quests::Claim_Get_LvL_4_Machines() { Claim(kLvl4); }
void PlayerPrefs_Quests::Claim_Get_LvL_8_Machines() { Claim(kLvl8); }
void PlayerPrefs_Quests::Claim_Get_LvL_12_Machines() { Claim(kLvl12); }
void PlayerPrefs_Quests::Claim_Get_LvL_17_Machines() { Claim(kLvl17); }
void PlayerPrefs_Quests::Claim_Get_LvL_24_Machines() { Claim(kLvl24); }

void PlayerPrefs_Quests::Check_Reset_Merge_Machines() { DailyCheck(kMerge, kMergeStarted); }
void PlayerPrefs_Quests::Check_Reset_Watch_Ads() { DailyCheck(kAds, kAdsStarted); }

// Keeps the time of day of t as well, but the daily check compares dates only.
void PlayerPrefs_Quests::Save_Merge_Machines_Started(engine::Instant t) { Secure().SetString(kMergeStarted, EncodeLocal(t)); }
engine::Instant PlayerPrefs_Quests::Load_Merge_Machines_Started() { return LoadStarted(kMergeStarted); }
void PlayerPrefs_Quests::Save_Watch_Ads_Started(engine::Instant t) { Secure().SetString(kAdsStarted, EncodeLocal(t)); }
engine::Instant PlayerPrefs_Quests::Load_Watch_Ads_Started() { return LoadStarted(kAdsStarted); }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An id is a position in it, so reordering rows would bind screens to other quests. A
// new quest also needs questCount, the key list and the count of 9 in Saves_Creation, and the
// range in the message below.
const PlayerPrefs_Quests::Quest& PlayerPrefs_Quests::ById(int id) {
    static const Quest quests[questCount] = {
        {kMerge, Load_Merge_Machines, Save_Merge_Machines, Claim_Merge_Machines},
        {kAds, Load_Watch_Ads, Save_Watch_Ads, Claim_Watch_Ads},
        {kLvl4, Load_Get_LvL_4_Machines, Save_Get_LvL_4_Machines, Claim_Get_LvL_4_Machines},
        {kLvl8, Load_Get_LvL_8_Machines, Save_Get_LvL_8_Machines, Claim_Get_LvL_8_Machines},
        {kLvl12, Load_Get_LvL_12_Machines, Save_Get_LvL_12_Machines, Claim_Get_LvL_12_Machines},
        {kLvl17, Load_Get_LvL_17_Machines, Save_Get_LvL_17_Machines, Claim_Get_LvL_17_Machines},
        {kLvl24, Load_Get_LvL_24_Machines, Save_Get_LvL_24_Machines, Claim_Get_LvL_24_Machines},
    };
    if (id < 0 || id >= questCount) throw std::out_of_range("quest id " + std::to_string(id) + " is not 0 to 6");
    return quests[id];
}
