// Cells that start trucks, and a road that asks the cells: a circle.
#pragma once
#include "trucks/Road.h"
