// What the interface publishes (see engine/Events.h).
#pragma once
#include "ui/Screens.h"

// The screen state entered a screen.
struct ScreenOpened {
    WhichGuiIsOpen screen;
};

// The extra gift's dialog closed, claimed or not: the next gift's delay starts now.
struct ExtraGiftClosed {};
