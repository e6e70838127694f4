/*
 * Paints the fixed status lines and frame, then draws single day rows inside that frame.
 * drawScreen ends with the window narrowed to the list area, and drawDayRow counts on this because
 * it uses its row number as a window row. A day is computed into a record, laid out as coloured
 * fields and written field by field.
 */
#include "dos/screen_layout.h"

#include <string>

#include "dos/day_row_layout.h"

namespace kal::dos {

void selectListArea(Screen& screen) { screen.window(2, 3, 79, 22); }

void drawScreen(Screen& screen) {
    screen.window(1, 1, kScreenColumns, kScreenRows);
    screen.textColour(LightGrey);
    screen.textBackground(Blue);
    screen.clear();

    screen.textColour(Black);
    screen.textBackground(Cyan);
    screen.gotoXY(1, 1);
    // Exactly 80 characters: row 1 is filled and the cursor wraps to row 2.
    screen.write(kTopStatusLine);
    screen.gotoXY(2, 25);
    screen.write("<F1> vysvelivky");
    screen.gotoXY(38, 25);
    // From column 38 the pieces take 36 + 1 + 2 + 1 + 2 = 42 cells and end in column 79; filling
    // column 80 of row 25 would scroll the whole screen.
    screen.write("( Pohyb v kalendari = PgUp, PgDown, ");
    screen.write(static_cast<unsigned char>(25));
    screen.write(", ");
    screen.write(static_cast<unsigned char>(24));
    screen.write(" )");

    screen.textColour(LightCyan);
    screen.textBackground(Blue);
    screen.gotoXY(1, 2);
    screen.write(static_cast<unsigned char>(201));
    for (int c = 2; c <= 79; ++c) screen.write(static_cast<unsigned char>(205));
    screen.write(static_cast<unsigned char>(187));
    for (int r = 3; r <= 22; ++r) {
        screen.gotoXY(1, r);
        screen.write(static_cast<unsigned char>(186));
        screen.gotoXY(80, r);
        screen.write(static_cast<unsigned char>(186));
    }
    screen.gotoXY(1, 23);
    screen.write(static_cast<unsigned char>(200));
    for (int c = 2; c <= 79; ++c) screen.write(static_cast<unsigned char>(205));
    screen.write(static_cast<unsigned char>(188));

    selectListArea(screen);
    screen.textBackground(Blue);
    screen.clear();
}

void drawDayRow(Screen& screen, const DayLookup* lookup, DayNumber firstDay, std::int32_t row,
                std::int32_t selectedRow) {
    // One record and layout for the whole run, as the program has one DayRecord.
    static thread_local DayRecord rec;
    static thread_local DosRowLayout layout;
    // Row 1 is firstDay itself and row 20 is firstDay + 19; the sum is formed in 64 bits before
    // narrowing.
    const DayNumber day = static_cast<DayNumber>(static_cast<std::int64_t>(firstDay) + row - 1);
    ComputeDayRecord(day, rec, DayContext{Program::Liturdos, true, lookup});
    LayoutDosRow(rec, WeekdayOfDayNumber(day), row == selectedRow, layout);
    for (const RowField& f : layout.fields) {
        if (f.text.empty()) continue;
        screen.gotoXY(f.column, row);
        screen.textColour(f.foreground);
        screen.textBackground(layout.background);
        // Text reaching list column 78 would wrap, and in row 20 scroll the list.
        screen.writeCharacters(f.text);
    }
    screen.textColour(LightCyan);
    screen.textBackground(Blue);
}

}  // namespace kal::dos
