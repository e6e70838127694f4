#include "engine/day_row.h"

#include <array>
#include <cstring>

#include "codepage/czech_codepage.h"
#include "engine/fixed_text.h"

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

// The display forms as the record takes them.
struct DisplayTexts {
    WeekdayForms text;
    constexpr DisplayTexts() : text() {
        for (std::size_t w = 1; w <= 7; ++w)
            for (std::size_t i = 0; i < 8; ++i) text[w][i] = kDisplayForms[w - 1].display[i];
    }
};
constexpr DisplayTexts kDisplayTexts;

}  // namespace

std::string WeekdayDisplayForm(const std::string& plain) {
    for (const DisplayForm& f : kDisplayForms)
        if (plain == f.plain) return f.display;
    return plain;
}

std::string_view DisplayWeekdayText(int weekday) {
    return {kDisplayForms[static_cast<std::size_t>(weekday - 1)].display, 8};
}

void ComposeDayRow(DayNumber n, DayRecord& rec, DayRow& row, const DayContext& ctx, ThirdText third) {
    const int weekday = ComputeDayRecordWeekday(n, rec, ctx, kDisplayTexts.text);

    // The column is written in place over the last day's (blanks first).
    if (row.rowText2.size() != 10) row.rowText2.assign(10, ' ');
    char* info = row.rowText2.data();
    std::memset(info, ' ', 10);
    // Writes over the column from a 0-based position; never grows it. The
    // record's texts have their usual lengths on nearly every day: those are
    // copies of known length.
    auto copyInto = [info](std::size_t position, const std::string& source, std::size_t usual) {
        if (source.empty()) return;
        if (source.size() == usual && position + usual <= 10) {
            std::memcpy(info + position, source.data(), usual);
            return;
        }
        for (std::size_t i = 0; i < source.size() && position + i < 10; ++i) info[position + i] = source[i];
    };
    if (ctx.catholicMode) copyInto(0, rec.psalterWeek, 1);
    copyInto(2, rec.sundayLabel, 5);
    if (!ctx.catholicMode) info[2] = ' ';
    copyInto(7, rec.seasonCode, 3);
    copyInto(0, rec.movableFeast, 10);

    const char* form = kDisplayTexts.text[weekday];
    if (rec.dateText.size() == 10 && row.rowText1.size() == 18) {  // copies of known length
        std::memcpy(row.rowText1.data(), form, 8);
        std::memcpy(row.rowText1.data() + 8, rec.dateText.data(), 10);
    } else {
        row.rowText1.resize(8 + rec.dateText.size());
        std::memcpy(row.rowText1.data(), form, 8);
        std::memcpy(row.rowText1.data() + 8, rec.dateText.data(), rec.dateText.size());
    }

    row.rowText3At = nullptr;
    row.rowText3Size = 0;
    if (rec.fixedFeast.empty() && rec.comment.empty()) {
        row.rowText3.clear();
    } else if (rec.comment.empty()) {
        row.rowText3At = rec.fixedFeastAt;
        row.rowText3Size = rec.fixedFeastAt ? rec.fixedFeast.size() : 0;
        if (third == ThirdText::AtPlace && rec.fixedFeastAt) row.rowText3.clear();
        else OverwriteText(row.rowText3, rec.fixedFeast.data(), rec.fixedFeast.size());
    } else {
        row.rowText3.assign(rec.fixedFeast);
        if (!rec.fixedFeast.empty() && !rec.comment.empty()) row.rowText3 += " | ";
        AppendConverted(row.rowText3, rec.comment, CzechCodePage::Cp852, CzechCodePage::Cp1250);
    }

    // The pieces other than the movable feast are digits, letters, dots and blanks.
    row.plainColumn = rec.movableFeast.empty();
    row.weekend = weekday >= 6;
    row.weekday = weekday;
}

}  // namespace kal
