#include "engine/day_number.h"
