#pragma once
// The terminal's day list: 20 rows; a page turns 19 days whatever the
// selection, and the first day is kept from 1700 to 2200.
#include "engine/day_list.h"

namespace kal::dos {

inline constexpr DayNumber kFirstDayMin = -58028;  // 1 January 1700
inline constexpr DayNumber kFirstDayMax = 124593;  // 1 January 2200

inline constexpr DayListShape kLiturdosDays{20, false, kFirstDayMin, kFirstDayMax};

}  // namespace kal::dos
