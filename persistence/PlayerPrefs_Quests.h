// Quest progress, in the encrypting store. Each quest is a text "a,b": a = stages claimed, b = the count
// in the current stage. A text that is not two whole numbers around the separator reads as "0,0".
// The two daily quests also keep the midnight (local) of the day their ladder began and start over
// on a later day once a stage has been claimed.
#pragma once
#include <array>
#include <string>

#include "engine/Clock.h"

class PlayerPrefs_Quests {
public:
    static constexpr const char* separator = ",";
    using Progress = std::array<std::string, 2>;  // {stages claimed, count in the current stage}

    // Missing quests get "0,0", missing start dates today's midnight; on the very first run logs
    // "Quests Saves Created" and flushes. Then both daily checks run.
    static void Saves_Creation();

    static Progress Load_Merge_Machines();
    static Progress Load_Watch_Ads();
    static Progress Load_Get_LvL_4_Machines();
    static Progress Load_Get_LvL_8_Machines();
    static Progress Load_Get_LvL_12_Machines();
    static Progress Load_Get_LvL_17_Machines();
    static Progress Load_Get_LvL_24_Machines();

    // Adds to the count of the current stage.
    static void Save_Merge_Machines(int amount);
    static void Save_Watch_Ads(int amount);
    static void Save_Get_LvL_4_Machines(int amount);
    static void Save_Get_LvL_8_Machines(int amount);
    static void Save_Get_LvL_12_Machines(int amount);
    static void Save_Get_LvL_17_Machines(int amount);
    static void Save_Get_LvL_24_Machines(int amount);

    // One more stage claimed, the count starts over; the daily quests then run their daily check.
    static void Claim_Merge_Machines();
    static void Claim_Watch_Ads();
    static void Claim_Get_LvL_4_Machines();
    static void Claim_Get_LvL_8_Machines();
    static void Claim_Get_LvL_12_Machines();
    static void Claim_Get_LvL_17_Machines();
    static void Claim_Get_LvL_24_Machines();

    // When a stage has been claimed and today is later than the ladder's start day: the quest goes back
    // to "0,0", its start becomes today's midnight, and the stores are flushed. Otherwise nothing.
    static void Check_Reset_Merge_Machines();
    static void Check_Reset_Watch_Ads();

    static void Save_Merge_Machines_Started(engine::Instant t);
    static engine::Instant Load_Merge_Machines_Started();  // now when missing
    static void Save_Watch_Ads_Started(engine::Instant t);
    static engine::Instant Load_Watch_Ads_Started();  // now when missing

    // The quests by id, for screens that bind their rows by number.
    // Ids: 0 Merge_Machines, 1 Watch_Ads, 2 Get_LvL_4, 3 Get_LvL_8, 4 Get_LvL_12, 5 Get_LvL_17, 6 Get_LvL_24.
    static constexpr int questCount = 7;
    struct Quest {
        const char* key;
        Progress (*load)();
        void (*save)(int amount);
        void (*claim)();
    };
    // Throws std::out_of_range for an id outside 0 .. questCount-1.
    static const Quest& ById(int id);
};
