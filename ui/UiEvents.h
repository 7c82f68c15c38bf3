// What the interface publishes (see engine/Events.h).
#pragma once
#include "ui/Screens.h"

// The screen state entered a screen.
struct ScreenOpened {
    WhichGuiIsOpen screen;
};
