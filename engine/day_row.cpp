#include "engine/day_row.h"

#include <array>
#include <cstring>

#include "data/czech_codepage.h"

namespace kal {

namespace {

struct DisplayForm {
    const char* plain;
    const char* display;  // code page 1250
};

constexpr std::array<DisplayForm, 7> kDisplayForms = {{
    {"pondeli ", "pond\xECl\xED "},
    {"utery   ", "\xFAter\xFD   "},
    {"streda  ", "st\xF8" "eda  "},
    {"ctvrtek ", "\xE8tvrtek "},
    {"patek   ", "p\xE1tek   "},
    {"sobota  ", "SOBOTA  "},
    {"nedele  ", "NED\xCCLE  "},
}};

void CopyInto(std::string& target, std::size_t position, const std::string& source) {
    // Writes over the 10-character column from a 0-based position; never grows it.
    for (std::size_t i = 0; i < source.size() && position + i < target.size(); ++i)
        target[position + i] = source[i];
}

}  // namespace

std::string WeekdayDisplayForm(const std::string& plain) {
    for (const DisplayForm& f : kDisplayForms)
        if (plain == f.plain) return f.display;
    return plain;
}

void ComposeDayRow(DayNumber n, DayRecord& rec, DayRow& row, const DayContext& ctx) {
    ComputeDayRecord(n, rec, ctx);

    std::string& info = row.rowText2;
    info.assign(10, ' ');
    if (ctx.catholicMode) CopyInto(info, 0, rec.psalterWeek);
    CopyInto(info, 2, rec.sundayLabel);
    if (!ctx.catholicMode) info[2] = ' ';
    CopyInto(info, 7, rec.seasonCode);
    CopyInto(info, 0, rec.movableFeast);

    for (const DisplayForm& f : kDisplayForms) {
        if (rec.weekdayName == f.plain) {
            rec.weekdayName.assign(f.display);
            break;
        }
    }

    row.rowText1.assign(rec.weekdayName);
    row.rowText1 += rec.dateText;

    row.rowText3.assign(rec.fixedFeast);
    if (!rec.fixedFeast.empty() && !rec.comment.empty()) row.rowText3 += " | ";
    row.rowText3 += dosToWindows(rec.comment);

    row.weekend = rec.weekdayName == "NED\xCCLE  " || rec.weekdayName == "SOBOTA  ";
}

}  // namespace kal
