#pragma once
// The small grammars of the printer's outputs: JSON strings and iCalendar
// content lines. Apart from the printer, so that the fuzz targets and tests
// take them alone.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/day_number.h"

namespace kal::printer {

// A JSON string literal of valid UTF-8, quotes included; every control
// character escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

// A TEXT value of iCalendar: backslash, semicolon and comma escaped, a line
// feed written as \n.
void AppendIcsText(std::string& out, std::string_view utf8);

// One content line, folded so that no line is longer than 75 octets without
// its CR LF and no UTF-8 character is split; each line ends with CR LF. Any
// bytes fold: one that is not part of a valid UTF-8 character counts as a
// character of its own. The line holds no CR or LF, or unfolding would not
// give it back.
void AppendFoldedLine(std::string& out, std::string_view line);

// "19970112" for a year of 0001..9999.
void AppendIcsDate(std::string& out, const CivilDate& date);

// A DATE-TIME in UTC, "19970112T093000Z", from seconds since 1970-01-01
// 00:00 UTC; an instant outside the years 0001..9999 gives 19700101T000000Z.
void AppendIcsUtcTime(std::string& out, std::int64_t unixSeconds);

}  // namespace kal::printer
