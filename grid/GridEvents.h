// What the grid publishes when what stands on it changes (see engine/Events.h). Cells are
// given by number (GridCell_n), machines by machine number (1 = Machine_1).
#pragma once
#include <cstdint>

#include "economy/MachineValues.h"

// The sum of 2^machine_level over the grid, which the next-machine bar follows.
struct GridWeightChanged {
    int64_t weight;
};

// The saved machines stand on their cells again, at the start of the scene.
struct GridRestored {};

// A machine was bought from the catalogue and placed (or its present dropped).
struct MachineBought {
    int machineNumber;
    BuyState paidWith;
    double price;
};

// A tap on the wandering extra gift, which floats above the cells.
struct ExtraGiftTapped {};

// A machine dropped on the trash asks first (the player's switch); it is back on its cell until the
// player confirms (GridController::TrashMachineOnCell).
struct TrashConfirmationAsked {
    int cell;
    int machineNumber;
    double refund;
};

// No free cell for what the player wanted to place.
struct NoFreeCell {};

// A press on the play area, outside the interface.
struct GridPressed {};

// Two machines merged into one of machineNumber on cell.
struct MachinesMerged {
    int cell;
    int machineNumber;
};

// A machine new to the grid, bought, merged or opened from a present (not one restored at start);
// the quests count it.
struct MachineAdded {
    int machineNumber;
};

// A present opened into a machine of machineNumber on cell.
struct PresentOpened {
    int cell;
    int machineNumber;
};

// Golden presents waiting for a free cell.
struct GoldenPresentsWaiting {
    int count;
};

// The reveal of a new machine began (the dialog opens empty) and, at its end, shows the machine
// and whether it unlocked a feature.
struct RevealStarted {};
struct RevealShown {
    int machineNumber;
    bool hasUnlock;
};

// The new-machine reveal closed.
struct RevealClosed {};
