/*
 * Checks which characters and colours the drawing functions leave in the cells of a Screen, and
 * how those cells become terminal text. A test draws first and then reads the cells back, as
 * strings or one by one. For the day rows, drawDayRow asks a FixedLookup for the comment and the
 * feast, which the test sets beforehand. drawScreen has to run before the rows and the legend,
 * because it leaves the window set to the inside of the frame and they are placed relative to it.
 * Screen cells count from 1; a list column lies one cell further right on the screen, and a list
 * row two lines further down.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "codepage/text_encoding.h"
#include "data/comment_commands.h"
#include "dos/legend.h"
#include "dos/screen_layout.h"
#include "dos/text_output.h"
#include "script_console.h"

namespace kal::dos {
namespace {

using test::Row;

// Knows at most one comment and one feast and answers other days with an empty view. The views
// point into the strings below, so a test changes those between two draws and not during one.
class FixedLookup final : public DayLookup {
public:
    std::string_view commentFor(DayNumber day) const override {
        return day == commentDay ? std::string_view(comment) : std::string_view();
    }
    // No year is passed, so the feast falls on the same date in each year.
    std::string_view feastFor(std::int16_t day, std::int16_t month) const override {
        return day == feastDay && month == feastMonth ? std::string_view(feast) : std::string_view();
    }
    DayNumber commentDay = 0;
    std::string comment;
    // No date has day 0 or month 0, so no feast matches until a test sets both.
    int feastDay = 0, feastMonth = 0;
    std::string feast;
};

// The cells of one list row (screen row), list columns 1..78.
struct ListRow {
    // A reference and not a copy: drawing the same row again changes what an earlier ListRow
    // shows. Tests that compare several rows therefore draw them at different rows, or check one
    // before drawing the next.
    const Screen& s;
    int screenRow;
    std::string text(int from, int to) const { return Row(s, screenRow, from + 1, to + 1); }
    const Cell& cell(int listColumn) const { return s.at(listColumn + 1, screenRow); }
};

class DayRowTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each starts with an empty list inside the
    // frame.
    void SetUp() override { drawScreen(screen); }
    ListRow draw(int d, int m, int y, bool highlighted, int row = 1) {
        const DayNumber day = DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                                              static_cast<std::int16_t>(y));
        // The function takes the first day of the list and not the day of the row, so the date is
        // moved back: for row 4 the list starts 3 days earlier. Rows count from 1, so 0 as the
        // highlighted row matches none.
        drawDayRow(screen, &lookup, day - row + 1, row, highlighted ? row : 0);
        return {screen, row + 2};
    }
    Screen screen;
    FixedLookup lookup;
};

TEST(DrawScreen, StatusLinesFrameAndListArea) {
    Screen s;
    drawScreen(s);
    EXPECT_EQ(Row(s, 1), std::string(kTopStatusLine));
    EXPECT_EQ(s.at(1, 1), (Cell{'Z', Black, Cyan}));
    EXPECT_EQ(s.at(80, 1).background, Cyan);
    EXPECT_EQ(Row(s, 25, 2, 16), "<F1> vysvelivky");
    // The bytes 19 and 18 stay in the cells as characters, the down and up arrows of the PC
    // character set; they become real arrows when the screen is written out.
    EXPECT_EQ(Row(s, 25, 38, 79), "( Pohyb v kalendari = PgUp, PgDown, \x19, \x18 )");
    EXPECT_EQ(s.at(17, 25), (Cell{' ', LightGrey, Blue}));
    EXPECT_EQ(s.at(80, 25), (Cell{' ', LightGrey, Blue}));
    EXPECT_EQ(s.at(1, 25).background, Blue);

    // 201, 205 (CD), 187, 186, 200 and 188 are the double-line frame characters of the code page.
    EXPECT_EQ(s.at(1, 2), (Cell{201, LightCyan, Blue}));
    EXPECT_EQ(Row(s, 2, 2, 79), std::string(78, '\xCD'));
    EXPECT_EQ(s.at(80, 2).ch, 187);
    for (int r = 3; r <= 22; ++r) {
        EXPECT_EQ(s.at(1, r), (Cell{186, LightCyan, Blue})) << r;
        EXPECT_EQ(s.at(80, r).ch, 186) << r;
        EXPECT_EQ(Row(s, r, 2, 79), std::string(78, ' '));
    }
    EXPECT_EQ(s.at(1, 23).ch, 200);
    EXPECT_EQ(Row(s, 23, 2, 79), std::string(78, '\xCD'));
    EXPECT_EQ(s.at(80, 23).ch, 188);
    EXPECT_EQ(Row(s, 24), std::string(80, ' '));

    // The window stays inside the frame, 78 columns by 20 rows. Position 1,1 of the day rows and
    // the legend is therefore screen cell 2,3.
    EXPECT_EQ(s.windowLeft(), 2);
    EXPECT_EQ(s.windowTop(), 3);
    EXPECT_EQ(s.windowRight(), 79);
    EXPECT_EQ(s.windowBottom(), 22);
    EXPECT_EQ(s.foreground(), LightCyan);
    EXPECT_EQ(s.background(), Blue);
}

TEST_F(DayRowTest, WeekdayRowColumnsAndColours) {
    // Wednesday 12 March 1997, Lent, psalter week 3.
    const ListRow r = draw(12, 3, 1997, false, 4);
    // The weekday starts in column 1, the date in 9, the year in 15 and the season code in 32. The
    // other row tests rely on the same columns.
    EXPECT_EQ(r.text(1, 34), "streda  12. 3.1997      4      POS");
    EXPECT_EQ(r.text(35, 78), std::string(44, ' '));
    EXPECT_EQ(r.cell(1), (Cell{'s', LightCyan, Blue}));
    EXPECT_EQ(r.cell(25), (Cell{'4', LightCyan, Blue}));
    EXPECT_EQ(r.cell(32), (Cell{'P', LightMagenta, Blue}));
    // The row fills 77 cells and the cursor rests in column 78. That column is not part of the row
    // and keeps the blue background even under a highlight.
    EXPECT_EQ(screen.whereX(), 78);
    EXPECT_EQ(screen.whereY(), 4);
    EXPECT_EQ(screen.foreground(), LightCyan);
}

TEST_F(DayRowTest, SeasonColours) {
    struct Case { int d, m, y; std::uint8_t colour; } cases[] = {
        {30, 11, 1997, LightMagenta},  // ADV (Sunday: the label sits before the code)
        {2, 1, 1997, White},           // VAN
        {5, 4, 1997, White},           // VEL
        {13, 1, 1997, LightGreen},     // MEZ
    };
    for (const Case& c : cases) {
        const ListRow r = draw(c.d, c.m, c.y, false);
        EXPECT_EQ(r.cell(32).foreground, c.colour) << c.d << "." << c.m;
        // Draws over the same row, which is why the plain colour is checked first. Under the
        // highlight the season code is black whatever the season.
        EXPECT_EQ(draw(c.d, c.m, c.y, true).cell(32).foreground, Black);
    }
}

// The highlight changes the background to cyan and the date and season to black, while the weekday
// keeps its white or yellow and the Sunday label its white.
TEST_F(DayRowTest, WeekendsSundayLabelAndHighlight) {
    // Saturday 15 March 1997 and Sunday 16 March (B  5. POS).
    const ListRow sat = draw(15, 3, 1997, false, 1);
    EXPECT_EQ(sat.cell(1).foreground, White);
    EXPECT_EQ(sat.cell(9).foreground, LightCyan);
    const ListRow sun = draw(16, 3, 1997, false, 2);
    EXPECT_EQ(sun.text(1, 34), "nedele  16. 3.1997      1 B  5.POS");
    EXPECT_EQ(sun.cell(1).foreground, Yellow);
    // The label, a letter and the Sunday's number with its dot, fills columns 27 to 31 and ends
    // right before the season code.
    for (int c = 27; c <= 31; ++c) EXPECT_EQ(sun.cell(c).foreground, White) << c;

    const ListRow hl = draw(16, 3, 1997, true, 3);
    EXPECT_EQ(hl.cell(1), (Cell{'n', Yellow, Cyan}));
    EXPECT_EQ(hl.cell(9).foreground, Black);
    EXPECT_EQ(hl.cell(27), (Cell{'B', White, Cyan}));
    EXPECT_EQ(hl.cell(32), (Cell{'P', Black, Cyan}));
    for (int c = 1; c <= 77; ++c) EXPECT_EQ(hl.cell(c).background, Cyan) << c;
    EXPECT_EQ(hl.cell(78), (Cell{' ', LightCyan, Blue}));
    EXPECT_EQ(draw(15, 3, 1997, true, 4).cell(1), (Cell{'s', White, Cyan}));
}

TEST_F(DayRowTest, ShortFeastCoversTheYearAndMovableFeastTheLiturgicalColumns) {
    lookup.feastDay = 5;
    lookup.feastMonth = 3;
    lookup.feast = "Abc";
    const ListRow feast = draw(5, 3, 1997, false, 1);
    // The name is put over the year from column 15 on: Abc covers 199 and the 7 stays visible.
    EXPECT_EQ(feast.text(9, 24), " 5. 3.Abc7      ");
    EXPECT_EQ(feast.cell(15).foreground, LightCyan);

    // Easter Sunday 30 March 1997: the feast hides week, label and season.
    const ListRow easter = draw(30, 3, 1997, false, 2);
    EXPECT_EQ(easter.text(25, 35), "VELKONOCE  ");
    // The name has 9 letters but 10 cells are yellow; the last is a blank that hides the end of
    // the season code in column 34. The lookup still knows only 5 March, so this feast does not
    // come from it.
    for (int c = 25; c <= 34; ++c) EXPECT_EQ(easter.cell(c).foreground, Yellow) << c;
    const ListRow hl = draw(30, 3, 1997, true, 3);
    EXPECT_EQ(hl.cell(25), (Cell{'V', Yellow, Cyan}));
}

TEST_F(DayRowTest, CommentFillsColumns36To77) {
    const DayNumber day = DayNumberOfDate(20, 3, 1997);
    lookup.commentDay = day;
    // Columns 36 to 77 are 42 cells, so this is the longest comment that fits, and its last letter
    // tests the right edge.
    lookup.comment = std::string(41, 'x') + "\xA7";  // 42 bytes, the last a code-page 852 letter
    const ListRow r = draw(20, 3, 1997, false, 5);
    EXPECT_EQ(r.cell(35).ch, ' ');
    EXPECT_EQ(r.text(36, 77), lookup.comment);
    EXPECT_EQ(r.cell(78), (Cell{' ', LightCyan, Blue}));
    // An empty comment still paints the blanks in the row's colours.
    lookup.comment.clear();
    const ListRow hl = draw(20, 3, 1997, true, 5);
    EXPECT_EQ(hl.text(35, 77), std::string(43, ' '));
    EXPECT_EQ(hl.cell(77).background, Cyan);
}

// A comments or feast file may hold control bytes: each shows in its cell as
// the printer prints it, and none rings the bell or moves the rest of the row.
TEST_F(DayRowTest, ControlBytesOfTheFilesShowAsThePrinterShowsThem) {
    const DayNumber day = DayNumberOfDate(20, 3, 1997);
    lookup.commentDay = day;
    lookup.comment = "a\a\ab\x1B[31m\x0A\x0D\x7F" "c";
    lookup.feastDay = 20;
    lookup.feastMonth = 3;
    lookup.feast = "\a" "Feast";
    // The Screen counts its bells, so comparing the count before and after shows whether a 07 byte
    // rang.
    const unsigned bellsBefore = screen.bells();
    const ListRow r = draw(20, 3, 1997, false, 5);
    EXPECT_EQ(screen.bells(), bellsBefore);
    // One byte takes one cell. The 13 bytes here leave 29 blanks up to column 77.
    EXPECT_EQ(r.text(36, 36 + static_cast<int>(lookup.comment.size()) - 1), lookup.comment);
    EXPECT_EQ(r.text(36 + static_cast<int>(lookup.comment.size()), 77),
              std::string(42 - lookup.comment.size(), ' '));
    EXPECT_EQ(r.text(15, 20), lookup.feast);
    EXPECT_EQ(r.cell(32).ch, 'P');  // the season where it belongs

    std::string printed;
    // The screen's output has to contain exactly what this conversion gives, so that paper and
    // screen show the same signs.
    AppendDisplayUtf8(CodePage::Cp852, lookup.comment, printed);
    EXPECT_EQ(printed, "a\u2022\u2022b\u2190[31m\u25D9\u266A\u2302" "c");
    const std::string shown = ScreenRowsText(screen, r.screenRow, r.screenRow, false);
    EXPECT_NE(shown.find(printed), std::string::npos) << shown;
    // Colours are switched off for this output, so an Esc in it could come only from the comment,
    // and the terminal would obey it as a colour change.
    EXPECT_EQ(shown.find('\x1B'), std::string::npos);
}

TEST(Legend, StrokesStandAboveTheColumnsAndRowsBelowStay) {
    Screen s;
    drawScreen(s);
    // Marks the 20 list rows, so that what is left of the marks shows how far the legend reaches:
    // screen rows 3 to 10 are covered and row 11 still has its mark.
    for (int row = 1; row <= 20; ++row) s.gotoXY(1, row), s.write("row");
    drawLegend(s);
    EXPECT_EQ(Row(s, 3, 2, 47), "   \xDA\xC4 den v tydnu                  VYSVETLIVKY");
    EXPECT_EQ(Row(s, 9, 2, 51), "   \xB3       \xB3      \xB3     \xB3 \xB3  \xB3  \xDA\xC4 liturgicka doba");
    const std::string last = Row(s, 10, 2, 79);
    // The list column c is at index c - 1 of the string. The last stroke is in column 33, hence
    // index 32 as the last non-blank.
    for (int c : {4, 12, 19, 25, 27, 30, 33})
        EXPECT_EQ(static_cast<unsigned char>(last[static_cast<std::size_t>(c - 1)]), 179) << c;
    EXPECT_EQ(last.find_last_not_of(' '), 32u);
    EXPECT_EQ(s.at(2, 3), (Cell{' ', White, Black}));
    EXPECT_EQ(s.at(5, 3).foreground, White);
    EXPECT_EQ(s.at(79, 10).background, Black);
    EXPECT_EQ(Row(s, 11, 2, 4), "row");
    EXPECT_EQ(s.at(2, 11).background, Blue);
    // No line feed after the last line: nothing scrolled out.
    EXPECT_EQ(s.at(5, 3).ch, 218);
}

TEST(TextOutput, PaletteOrderAndRows) {
    // The PC numbers have blue in bit 0 and red in bit 2, the ANSI ones the other way round; green
    // and the bright bit stay. So 1 becomes 4, 6 becomes 3 and 14 becomes 11.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(static_cast<std::uint8_t>(pc)), expected[pc]) << pc;

    Screen s;
    drawScreen(s);
    s.gotoXY(1, 1);
    s.write("\xA7\x18");
    const std::string plain = ScreenRowsText(s, 2, 3, false);
    // The line is built in a loop because in UTF-8 the sign takes several bytes and cannot be
    // repeated as one char.
    EXPECT_EQ(plain, "╔" + [] { std::string r; for (int i = 0; i < 78; ++i) r += "═"; return r; }() +
                         "╗\n║ž↑" + std::string(76, ' ') + "║\n");
    const std::string coloured = ScreenRowsText(s, 25, 25, true);
    EXPECT_EQ(coloured.rfind("\x1b[37;44m", 0), 0u);     // light grey on blue
    EXPECT_NE(coloured.find("\x1b[30;46m<F1>"), std::string::npos);  // black on cyan
    // The colours are reset before the line ends, so they do not run on into what the terminal
    // shows next.
    EXPECT_EQ(coloured.substr(coloured.size() - 5), "\x1b[0m\n");
}

TEST(TextOutput, OutsideUtf8TheScreenAndTheMessagesAreInTheLocalesSet) {
    Screen s;
    drawScreen(s);
    s.gotoXY(1, 1);
    s.write("\xA7\x18");
    const LocaleText utf8(true);
    EXPECT_EQ(utf8.cell(0xA7), "\xC5\xBE");
    EXPECT_EQ(utf8.message("\xC5\x99\xC3\xA1" "dek"), "\xC5\x99\xC3\xA1" "dek");
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    // Built without an argument it goes by the current LC_CTYPE, so the locale has to be set
    // before this line.
    const LocaleText ascii;
    EXPECT_EQ(ScreenRowsText(s, 2, 3, false, ascii), "+" + std::string(78, '=') + "+\n|z^" + std::string(76, ' ') + "|\n");
    EXPECT_EQ(ascii.cell(196), "-");
    EXPECT_EQ(ascii.cell(25), "v");
    EXPECT_EQ(ascii.message("Soubor \xE2\x80\x9Ezapisy.dat\xE2\x80\x9C, \xC5\x99\xC3\xA1" "dek 2"),
              "Soubor \"zapisy.dat\", radek 2");
    // Not every system has this locale. setlocale then returns null and changes nothing, and the
    // part is skipped.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
        // A UTF-8 locale writes UTF-8, as the fixed choice does.
        const LocaleText fromLocale;
        EXPECT_EQ(ScreenRowsText(s, 2, 3, false, fromLocale), ScreenRowsText(s, 2, 3, false));
        EXPECT_EQ(fromLocale.message("\xC5\x99"), "\xC5\x99");
    }
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace kal::dos
