#pragma once
#include <cstdint>

#include "engine/day_number.h"

namespace kal {

// Easter Sunday of a year: Gauss's table for 1700..2199, the general Gregorian
// computus for every other year (both agree on 1700..2199).
DayNumber EasterDayNumber(std::int16_t year);

// Days from 1 January to Easter Sunday of the same year (0 on 1 January).
int EasterDayOfYear(std::int16_t year);
// The same for a caller that knows whether the year is a leap year.
int EasterDayOfYear(std::int16_t year, bool leapYear);

// The general Gregorian computus alone, for any year.
DayNumber GregorianEasterDayNumber(std::int16_t year);

}  // namespace kal
