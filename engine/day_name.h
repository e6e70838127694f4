#pragma once
// A liturgical day in plain Czech, as a person names it (UTF-8): the row
// texts are abbreviations for fixed columns, these are for calendars.
#include <string>

#include "engine/liturgical_day.h"

namespace kal {

// "doba adventní", "doba vánoční", "mezidobí", "doba postní", "doba velikonoční".
const char* SeasonName(Season s);

// "pondělí" .. "neděle" for 1..7.
const char* CzechWeekdayName(int weekday);

// "3. neděle adventní", "středa 3. týdne v mezidobí", a movable feast by its
// name, the days of Christmas by theirs. Without catholicMode only what the
// rows show then: no Catholic-only feast, and the Christmas season's days
// named by their season alone (Christmas Day excepted): its Sundays counted
// from Christmas Day, the last one the first Sunday after Epiphany.
std::string DayName(const LiturgicalDay& day, bool catholicMode);

}  // namespace kal
