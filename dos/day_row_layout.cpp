/*
 * Turns one day record into seven coloured fields and can flatten these into plain text. The
 * fields overlap, so their order is part of the layout: DosRowText copies them in array order and
 * a later field overwrites an earlier one, blanks included.
 */
#include "dos/day_row_layout.h"

namespace kal::dos {

namespace {

std::uint8_t SeasonColour(const std::string& code) {
    if (code == "POS" || code == "ADV") return LightMagenta;
    if (code == "VEL" || code == "VAN") return White;
    if (code == "MEZ") return LightGreen;
    // Any other code, an empty one too, gets the colour of plain text.
    return LightCyan;
}

}  // namespace

// Each text is assigned before anything is appended, so a reused layout keeps nothing of the day
// before. Highlighting changes the background, the plain colour and the season's colour; the other
// colours stay.
void LayoutDosRow(const DayRecord& rec, int weekday, bool highlighted, DosRowLayout& out) {
    const std::uint8_t plain = highlighted ? Black : LightCyan;
    const std::uint8_t black = Black;
    out.background = highlighted ? Cyan : Blue;
    auto& f = out.fields;

    f[0].column = 1;
    f[0].text.assign(rec.weekdayName);
    f[0].foreground = weekday == 6 ? std::uint8_t{White} : weekday == 7 ? std::uint8_t{Yellow} : plain;

    f[1].column = 9;
    f[1].text.assign(rec.dateText);
    f[1].text.append(6, ' ');
    f[1].text += rec.psalterWeek;
    f[1].text.append(7, ' ');
    f[1].foreground = plain;

    f[2].column = 15;
    f[2].text.assign(rec.fixedFeast);
    f[2].foreground = plain;

    f[3].column = 32;
    f[3].text.assign(rec.seasonCode);
    f[3].foreground = highlighted ? black : SeasonColour(rec.seasonCode);

    f[4].column = 27;
    f[4].text.assign(rec.sundayLabel);
    f[4].foreground = White;

    f[5].column = 25;
    f[5].text.assign(rec.movableFeast);
    f[5].foreground = Yellow;

    f[6].column = 35;
    f[6].text.assign(1, ' ');
    f[6].text.append(rec.comment, 0, 42);
    // Padded to 43 characters, the field covers columns 35 to 77 and wipes whatever a longer field
    // before it left there.
    f[6].text.resize(43, ' ');
    f[6].foreground = plain;
}

void DosRowText(const DosRowLayout& layout, std::string& out) {
    out.assign(kListColumns, ' ');
    for (const RowField& f : layout.fields) {
        for (std::size_t i = 0; i < f.text.size(); ++i) {
            const std::size_t col = static_cast<std::size_t>(f.column) + i;
            // Column 78 is never written; a longer text is cut after column 77.
            if (col >= static_cast<std::size_t>(kListColumns)) break;
            out[col - 1] = f.text[i];
        }
    }
    const std::size_t end = out.find_last_not_of(' ');
    out.resize(end == std::string::npos ? 0 : end + 1);
}

}  // namespace kal::dos
