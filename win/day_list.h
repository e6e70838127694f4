#pragma once
// The main window's day list: 15 rows; a page move reaches the edge row
// first, and nothing bounds the first day.
#include "engine/day_list.h"

namespace kal::win {

using kal::DayList;

inline constexpr DayListShape kLiturdenDays{15, true};

}  // namespace kal::win
