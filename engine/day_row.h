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
    // When the third text is the user's feast alone: the record's
    // fixedFeastAt (where the lookup keeps the text) and the text's length.
    const char* rowText3At = nullptr;
    std::size_t rowText3Size = 0;
    bool plainColumn = false;  // rowText2 is printable ASCII, its own UTF-8
    bool weekend = false;
    int weekday = 0;  // 1..7; rowText1 begins with its DisplayWeekdayText
};

// How the row gives a third text that is the user's feast alone: copied into
// rowText3, or only by rowText3At and rowText3Size (rowText3 left empty), for
// a caller that reads it there while the lookup's texts stay as they are.
enum class ThirdText { Copied, AtPlace };

// rec is the program's record, left holding the day with the display weekday.
void ComposeDayRow(DayNumber n, DayRecord& rec, DayRow& row, const DayContext& ctx,
                   ThirdText third = ThirdText::Copied);

// "pondeli " -> "pondělí " (code page 1250); other texts unchanged.
std::string WeekdayDisplayForm(const std::string& plain);
// The display form of weekday 1..7: eight bytes of code page 1250.
std::string_view DisplayWeekdayText(int weekday);

}  // namespace kal
