#pragma once
// The small grammars of the printer's outputs: JSON strings and iCalendar
// content lines.
#include <string>
#include <string_view>

namespace kal::printer {

// A JSON string literal of valid UTF-8, quotes included; every control
// character escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

// A TEXT value of iCalendar: backslash, semicolon and comma escaped, a line
// feed written as \n.
void AppendIcsText(std::string& out, std::string_view utf8);

// One content line, folded so that no line is longer than 75 octets without
// its CR LF and no UTF-8 character is split; each line ends with CR LF.
void AppendFoldedLine(std::string& out, std::string_view line);

// "19970112" for a year of 0001..9999.
void AppendIcsDate(std::string& out, int year, int month, int day);

}  // namespace kal::printer
