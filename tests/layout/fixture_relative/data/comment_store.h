#pragma once
// Named as the engine's file is, but this folder's own.
#include "day_number.h"
