// What the traffic publishes (see engine/Events.h).
#pragma once

// A truck's tap boost began or ended, which changes the production shown.
struct TruckBoostChanged {
    int machineLevel;  // 0-based, like the truck's
};
