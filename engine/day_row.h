#pragma once
// The three texts of a LITURDEN row.
#include <string>
#include <string_view>

#include "engine/liturgical_day.h"

namespace kal {

struct DayRow {
    std::string rowText1;  // weekday display form and date (the date plain ASCII)
    std::string rowText2;  // the 10-character information column
    std::string rowText3;  // fixed feast " | " comment, code page 1250
    const char* rowText3At = nullptr;  // the record's fixedFeastAt when rowText3 is that feast alone
    bool plainColumn = false;  // rowText2 is printable ASCII, its own UTF-8
    bool weekend = false;
    int weekday = 0;  // 1..7; rowText1 begins with its DisplayWeekdayText
};

// rec is the program's record, left holding the day with the display weekday.
void ComposeDayRow(DayNumber n, DayRecord& rec, DayRow& row, const DayContext& ctx);

// "pondeli " -> "pondělí " (code page 1250); other texts unchanged.
std::string WeekdayDisplayForm(const std::string& plain);
// The display form of weekday 1..7: eight bytes of code page 1250.
std::string_view DisplayWeekdayText(int weekday);

}  // namespace kal
