#pragma once
#include "grid/Cells.h"
