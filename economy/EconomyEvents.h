// What Game_Manager publishes when the player's economy changes (see engine/Events.h). Each event
// carries the new values, so that a listener need not ask; the owner has already stored them.
#pragma once

// The saved state has been read at the start of the scene: everything shown can be painted.
struct GameLoaded {
    int highestMachine;
};

struct GoldChanged {
    double oldGold, newGold;
};

struct GemsChanged {
    int gems;
};

// The production shown (with every boost) and the production while away; offlineChanged tells
// whether the second one moved.
struct ProductionChanged {
    double goldProduction, goldProductionOffline;
    bool offlineChanged;
};

struct ExperienceChanged {
    double experience;
    int level;
};

// The player reached a new level (already saved); ExperienceChanged follows.
struct LeveledUp {
    int level;
};

// A machine number reached for the first time (the catalogue has already opened what it opens).
struct HighestMachineChanged {
    int highestMachine;
};

// The machine the quick-buy button buys, and its price.
struct SelectedMachineChanged {
    int machineLevel;
    double price;
};

// The catalogue's row of a machine for a video is offered (or withdrawn).
struct VideoMachineOffered {
    bool offered;
};

// The shop's standing speed (a fraction added to the trucks' speed).
struct SpeedBoostChanged {
    float speedBoost;
};

// The shop's cost reduction (0, or a negative fraction of every gold price).
struct CostReductionChanged {
    float costReduction;
};

// The timed speed boost started (1) or ended (0): the trucks change speed and trails.
struct SpeedBoost2XChanged {
    float speedBoost2X;
};

// The earnings boost was granted seconds more (the gold rain starts again), and its countdown's
// second, shown every second while it runs; below 0 once it has ended.
struct EarningsBoostGranted {
    int seconds;
};
struct EarningsBoostCountdown {
    int seconds;
};
struct EarningsBoostEnded {};

// A quest counted one more (a merge, a video, a new machine): the quests' marker looks again.
struct QuestProgressed {};

// The application quits: whatever keeps a count of its own writes it now, inside the quit's commit.
struct Quitting {};
