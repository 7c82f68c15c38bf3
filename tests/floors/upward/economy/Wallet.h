// A wallet that repaints the display itself: the include the check refuses.
#pragma once
#include "ui/Hud.h"
