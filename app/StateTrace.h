// The progress trace of the script runner: after every fixed step, one JSON line whenever the
// player's progress as the game holds it changed, so that a run can later be compared with what a
// killed run left on disk.
//
// Two kinds of lines:
//   {"s":STEP,"time":GAME_TIME,"t":"MM/dd/yyyy HH:mm:ss","grid":[...],"cost":[...],"gems":G,
//    "level":L,"exp":E,"waiting":W,"total":T,"g":GOLD}          the whole progress
//   {"s":STEP,"g":GOLD,"t":"MM/dd/yyyy HH:mm:ss"}                gold alone (it changes every lap)
// "grid" holds per cell the machine number, or the level of the unopened present, 0 when empty;
// "cost" the purchase counters of machines 1 to 51. Grid, gems, level, experience, waiting golden
// presents and gold are the live values; counters and total gold are read through the saved keys.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/Clock.h"

class GameScene;

class StateTrace {
public:
    static constexpr int kMaxCells = 15;
    static constexpr int kMachines = 51;

    // Opens (truncates) the file and writes the progress as it stands at this step; throws
    // std::runtime_error naming the file when it cannot be opened.
    StateTrace(GameScene& game, const engine::WallClock& clock, const std::string& file, long step);
    ~StateTrace();
    StateTrace(const StateTrace&) = delete;
    StateTrace& operator=(const StateTrace&) = delete;

    // After a fixed step (or a command that changes the game between steps): appends what changed
    // since the last line.
    void AfterStep(long step);

private:
    // What the game holds in memory.
    struct Live {
        int cells = 0;
        int grid[kMaxCells] = {};
        int gems = 0;
        int level = 0;
        double exp = 0;
        int waiting = 0;
        bool operator==(const Live&) const = default;
    };
    // What the saved keys hold.
    struct Saved {
        int cost[kMachines] = {};
        double total = 0;
        bool operator==(const Saved&) const = default;
    };

    Live ReadLive() const;
    Saved ReadSaved() const;
    const char* DateText();
    void WriteState(long step);
    void WriteGold(long step);

    GameScene& game_;
    const engine::WallClock& clock_;
    std::string file_;
    std::FILE* out_ = nullptr;
    Live live_;
    Saved saved_;
    double gold_ = 0;
    long stepsSinceSavedRead_ = 0;
    int64_t dateSecond_ = INT64_MIN;
    char date_[32] = {};
};
