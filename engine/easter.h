#pragma once
#include <cstdint>

#include "engine/day_number.h"

namespace kal {

// Easter Sunday of a year: Gauss's table for 1700..2199, the general Gregorian
// computus for every other year (both agree on 1700..2199).
DayNumber EasterDayNumber(std::int16_t year);

// The general Gregorian computus alone, for any year.
DayNumber GregorianEasterDayNumber(std::int16_t year);

}  // namespace kal
