/*
 * Drives the program through a scripted console and checks what ends up on the screen and in its
 * state. A test queues keys, mouse readings, idle time and checks, then runs the program, which
 * works through the queue in order as it polls and waits. A check queued with then() therefore
 * sees the program once the input before it has been taken, so the script has to be complete
 * before run(). If the queue runs dry while the program still polls or waits, ScriptEnded is
 * thrown; the closing Esc prevents that.
 */
#include "dos/main_loop.h"

#include <gtest/gtest.h>

#include "dos/screen_layout.h"
#include "harness.h"

namespace kal::dos {
namespace {

using test::Harness;
using test::Row;

// The arguments are narrowed to 16 bits without a check, so they have to fit that range.
DayNumber Date(int d, int m, int y) {
    return DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                           static_cast<std::int16_t>(y));
}

// The date text shown in list row r.
std::string DateIn(const Screen& s, int listRow) { return Row(s, listRow + 2, 10, 19); }
// One cell stands for the whole row: column 2 is the first one inside the frame, and only its
// background is compared. List row 1 is screen row 3.
bool Highlighted(const Screen& s, int listRow) { return s.at(2, listRow + 2).background == Cyan; }

// The list has twenty rows with one day each, so row 20 shows today + 19: 5 + 19 = 24 March. After
// Esc the list stays on the screen and only the two rows below it are blanked, with the cursor
// left at the start of the first of them.
TEST(MainLoop, StartShowsTodayInRowOneAndEscLeavesTheList) {
    Harness h;
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.firstDay(), h.today);
    EXPECT_EQ(DateIn(h.screen, 1), " 5. 3.1997");
    EXPECT_EQ(DateIn(h.screen, 20), "24. 3.1997");
    EXPECT_TRUE(Highlighted(h.screen, 1));
    EXPECT_FALSE(Highlighted(h.screen, 2));
    EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
    EXPECT_EQ(h.screen.at(1, 23).ch, 200);
    for (int r : {24, 25}) {
        EXPECT_EQ(Row(h.screen, r), std::string(80, ' '));
        EXPECT_EQ(h.screen.at(40, r), (Cell{' ', LightGrey, Black}));
    }
    EXPECT_EQ(h.screen.cursorScreenRow(), 24);
    EXPECT_EQ(h.screen.cursorScreenColumn(), 1);
    EXPECT_GT(h.console.shows, 0);
}

// The script is left empty on purpose: a call of keyWaiting, mouseWaiting or wait would throw
// ScriptEnded, so the test also proves that this mode never asks for input.
TEST(MainLoop, NcDrawsOnceLeavesNineteenDaysAndReadsNothing) {
    Harness h;
    EXPECT_EQ(h.app->run(true), 0);
    EXPECT_EQ(h.console.shows, 0);
    EXPECT_EQ(h.console.keysRead, 0);
    EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
    // Row 19 is today + 18, 23 March. The twentieth list row would be screen row 22, which is the
    // first of the four blanked below and the one that gets the cursor.
    EXPECT_EQ(DateIn(h.screen, 19), "23. 3.1997");
    for (int r = 22; r <= 25; ++r) {
        EXPECT_EQ(Row(h.screen, r), std::string(80, ' ')) << r;
        EXPECT_EQ(h.screen.at(1, r), (Cell{' ', LightGrey, Black})) << r;
    }
    EXPECT_EQ(h.screen.cursorScreenRow(), 22);
    EXPECT_EQ(h.screen.cursorScreenColumn(), 1);
}

TEST(MainLoop, ArrowsRepaintOnlyTheNeighboursAndScrollAtTheEdges) {
    Harness h;
    h.console.ext(KeyDown).ext(KeyDown);
    // gotoXY counts from the corner of the current window. Cell (60, 10) turns up at screen column
    // 61, row 12, because the list window begins at column 2, row 3; the checks on "MARK" depend
    // on that window being current while the program waits.
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 3);
        EXPECT_TRUE(Highlighted(h.screen, 3));
        EXPECT_FALSE(Highlighted(h.screen, 2));
        // A mark in row 10: a neighbours-only pass leaves it alone.
        h.screen.gotoXY(60, 10);
        h.screen.write("MARK");
    });
    h.console.ext(KeyUp);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 2);
        EXPECT_FALSE(Highlighted(h.screen, 3));
        EXPECT_EQ(Row(h.screen, 12, 61, 64), "MARK");
    });
    // The selection is on row 2, so the first Up reaches row 1 and only the second one scrolls.
    h.console.ext(KeyUp).ext(KeyUp);  // from row 1: one day back
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(h.firstDay(), h.today - 1);
        EXPECT_EQ(DateIn(h.screen, 1), " 4. 3.1997");
        EXPECT_EQ(DateIn(h.screen, 2), " 5. 3.1997");
        EXPECT_FALSE(Highlighted(h.screen, 2));
        EXPECT_EQ(DateIn(h.screen, 20), "23. 3.1997");
        EXPECT_EQ(Row(h.screen, 13, 61, 64), "MARK");  // moved down with its row
    });
    // From row 1, nineteen presses reach row 20 and the twentieth scrolls, which takes the first
    // day from today - 1 back to today.
    for (int i = 0; i < 20; ++i) h.console.ext(KeyDown);  // row 20, then one day forward
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 20);
        EXPECT_EQ(h.firstDay(), h.today);
        EXPECT_EQ(DateIn(h.screen, 20), "24. 3.1997");
        EXPECT_TRUE(Highlighted(h.screen, 20));
        EXPECT_EQ(DateIn(h.screen, 19), "23. 3.1997");
        EXPECT_FALSE(Highlighted(h.screen, 19));
        EXPECT_EQ(DateIn(h.screen, 1), " 5. 3.1997");
    });
    h.console.ext(KeyPgDn);
    h.console.then([&] { EXPECT_NE(Row(h.screen, 12, 61, 64), "MARK"); });
    h.console.key(kEsc);
    h.run();
}

// Text written over the list shows which rows were drawn again: a mark survives until its row is
// repainted, and it travels with the row when the list scrolls.
TEST(MainLoop, AListPassDrawsOnlyTheRowsTheMoveChanged) {
    Harness h;
    // Writes through the program's own window, so rows 2 to 5 are list rows; marked() reads the
    // same cells by screen position and has to add the 2 itself.
    const auto mark = [&] {
        for (int row = 2; row <= 5; ++row) {
            h.screen.gotoXY(60, row);
            h.screen.write("MARK");
        }
    };
    const auto marked = [&](int row) { return Row(h.screen, row + 2, 61, 64) == "MARK"; };
    h.console.ext(KeyDown).ext(KeyDown);
    h.console.then(mark);
    h.console.key('x');  // no command: nothing to draw
    h.console.then([&] {
        for (int row = 2; row <= 5; ++row) EXPECT_TRUE(marked(row)) << row;
    });
    h.console.ext(KeyDown);  // row 3 to 4: only those two
    h.console.then([&] {
        EXPECT_TRUE(marked(2));
        EXPECT_FALSE(marked(3));
        EXPECT_FALSE(marked(4));
        EXPECT_TRUE(marked(5));
        EXPECT_TRUE(Highlighted(h.screen, 4));
        EXPECT_FALSE(Highlighted(h.screen, 3));
    });
    // Takes the selection from row 4 to row 20. On the way it repaints row 5, so the marks are put
    // back afterwards, before the move under test.
    for (int i = 0; i < 16; ++i) h.console.ext(KeyDown);
    h.console.then(mark);
    h.console.ext(KeyDown);  // on row 20 the days move up a line, and only 19 and 20 are drawn
    h.console.then([&] {
        // The marks from rows 2 to 5 now stand in rows 1 to 4, and row 5 holds what was the
        // unmarked row 6. A full repaint would have wiped them all.
        for (int row = 1; row <= 4; ++row) EXPECT_TRUE(marked(row)) << row;
        EXPECT_FALSE(marked(5));
        EXPECT_EQ(h.firstDay(), h.today + 1);
        // The first day is now 6 March, so row 19 is 6 + 18 = 24 and row 20 is the 25th.
        EXPECT_EQ(DateIn(h.screen, 19), "24. 3.1997");
        EXPECT_EQ(DateIn(h.screen, 20).substr(0, 6), "25. 3.");  // a feast covers the year
        EXPECT_TRUE(Highlighted(h.screen, 20));
        EXPECT_FALSE(Highlighted(h.screen, 19));
    });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
}

TEST(MainLoop, PagesHomeAndOtherKeys) {
    Harness h;
    h.console.ext(KeyDown).ext(KeyDown).ext(KeyPgDn);
    h.console.then([&] {
        // A page is 19 days and not 20, so one day stays in sight: 24 March, last in row 20, comes
        // up in row 1. The selected row keeps its number.
        EXPECT_EQ(h.firstDay(), h.today + 19);
        EXPECT_EQ(h.selectedRow(), 3);
        EXPECT_EQ(DateIn(h.screen, 1), "24. 3.1997");
        EXPECT_TRUE(Highlighted(h.screen, 3));
    });
    h.console.ext(KeyPgUp).ext(KeyPgUp);
    // Two pages back from today + 19 give 19 - 38 = -19, past today, which leaves Home something
    // to undo.
    h.console.then([&] { EXPECT_EQ(h.firstDay(), h.today - 19); });
    h.console.ext(KeyHome);
    h.console.then([&] {
        EXPECT_EQ(h.firstDay(), h.today);
        EXPECT_EQ(h.selectedRow(), 1);
    });
    // Keys without a command change nothing.
    h.console.keys("x ").ext(KeyLeft).ext(KeyIns).key(kEnter - 3);
    // An extended key arrives as two bytes, 0 and a code. Both must be taken together, or the code
    // byte would be read as a key of its own.
    h.console.then([&] {
        EXPECT_EQ(h.firstDay(), h.today);
        EXPECT_EQ(h.selectedRow(), 1);
    });
    h.console.key(kEsc);
    h.run();
}

// The limits apply to the first day of the list, not to the selected day or to the last one shown.
TEST(MainLoop, BoundsOfFirstDay) {
    {
        Harness h;
        h.scriptGoTo(kFirstDayMin, 1);
        h.console.ext(KeyUp);
        h.console.then([&] {
            EXPECT_EQ(h.firstDay(), kFirstDayMin);
            EXPECT_EQ(DateIn(h.screen, 1), " 1. 1.1700");
            EXPECT_TRUE(Highlighted(h.screen, 1));
            EXPECT_EQ(DateIn(h.screen, 2), " 2. 1.1700");
        });
        // The page down and the page up cancel out, +19 and -19, and land exactly on the lower
        // limit, while the Down between them moves the selection to row 2, where it stays.
        h.console.ext(KeyPgDn).ext(KeyDown).ext(KeyPgUp);
        h.console.then([&] {
            EXPECT_EQ(h.firstDay(), kFirstDayMin);
            EXPECT_EQ(h.selectedRow(), 2);
        });
        h.console.key(kEsc);
        h.run();
    }
    {
        Harness h;
        h.scriptGoTo(kFirstDayMax, 20);
        h.console.ext(KeyDown);
        h.console.then([&] {
            EXPECT_EQ(h.firstDay(), kFirstDayMax);
            EXPECT_EQ(DateIn(h.screen, 1), " 1. 1.2200");
            // With the first day held at 1. 1. 2200 the rows below still show later days, up to 1
            // + 19 = 20 January.
            EXPECT_EQ(DateIn(h.screen, 20), "20. 1.2200");
        });
        h.console.ext(KeyPgDn);
        h.console.then([&] { EXPECT_EQ(h.firstDay(), kFirstDayMax); });
        h.console.key(kEsc);
        h.run();
    }
}

struct DateCase {
    const char* keys;  // the three fields, each ended by \r (Enter) or \x1b (Esc)
    bool accepted;
    // Not read when accepted is false: the check then expects today, so those cases just give 0.
    DayNumber firstDay;
};

TEST(MainLoop, DateEntry) {
    // A year out of range is moved to the nearest limit: 3000 becomes 2199 and 97 becomes 1700. A
    // day past the end of its month runs on: 99 December 2199 is 68 days after the 31st, and with
    // 31 days in January and 28 in February that leaves 68 - 59 = 9 March 2200. A leading blank or
    // plus is taken. A field that is empty or no number ends the entry, as does Esc in any field.
    const DateCase cases[] = {
        {"1\r1\r1700\r", true, kFirstDayMin},
        {"24\r12\r3000\r", true, Date(24, 12, 2199)},
        {"15\r8\r97\r", true, Date(15, 8, 1700)},
        {" 3\r+4\r2001\r", true, Date(3, 4, 2001)},
        {"99\r12\r2199\r", true, Date(9, 3, 2200)},
        {"1x\r", false, 0},
        {"1\r1\r19a7\r", false, 0},
        {"\r", false, 0},
        {"1\r\r", false, 0},
        {"12\x1b", false, 0},
        {"1\r2\r20\x1b", false, 0},
        {"-\r", false, 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Harness h;
        // Down first puts the selection on row 2. An accepted date moves it to row 1 and a refused
        // one leaves it, so the two outcomes can be told apart by the row as well.
        h.console.ext(KeyDown).key('d').keys(c.keys);
        h.console.then([&] {
            EXPECT_EQ(h.firstDay(), c.accepted ? c.firstDay : h.today);
            EXPECT_EQ(h.selectedRow(), c.accepted ? 1 : 2);
            // A refused case stops at the key that ends it. If the program asked for another
            // field, this check would run at that prompt and find row 24 filled.
            EXPECT_EQ(Row(h.screen, 24), std::string(80, ' '));  // a new screen pass
            EXPECT_EQ(Row(h.screen, 25, 2, 16), "<F1> vysvelivky");
        });
        h.console.key(kEsc);
        h.run();
    }
}

TEST(MainLoop, DateEntryScreenAndTheBoundAfterTheNextEvent) {
    Harness h;
    h.console.key('D').keys("99\r12\r");
    // Runs while the year field is still empty, so the cursor stands on its first cell, column 33.
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 24, 1, 15), "  Zadej datum: ");
        EXPECT_EQ(Row(h.screen, 25, 1, 33), "    den= 99   mesic= 12    rok=  ");
        EXPECT_EQ(h.screen.at(10, 25), (Cell{'9', White, Black}));
        EXPECT_EQ(h.screen.cursorScreenColumn(), 33);
        EXPECT_EQ(h.screen.at(79, 25).ch, ')');  // outside the window
    });
    h.console.keys("2199\r");
    h.console.then([&] {
        // This date lies beyond kFirstDayMax, 1. 1. 2200, and is shown all the same: the entry
        // itself does not apply the limit.
        EXPECT_EQ(h.firstDay(), Date(9, 3, 2200));
        EXPECT_EQ(DateIn(h.screen, 1), " 9. 3.2200");
    });
    // 'x' is no command, but it takes the program through one more event, and that is where the
    // first day is brought back to the limit.
    h.console.key('x');
    h.console.then([&] { EXPECT_EQ(h.firstDay(), kFirstDayMax); });
    h.console.key(kEsc);
    h.run();
}

// What a click is expected to lead to. Ended means that the program leaves; Nothing means that the
// list stays as it was.
enum class Shows { Nothing, Ended, Editor, DateEntry, PruneQuestion, Legend, PageUp, PageDown, Home, Select };

struct ClickCase {
    int column, row;
    Shows shows;
};

TEST(MainLoop, MouseCells) {
    // The cells are chosen in pairs on both sides of each edge. In row 1, for example, 21 and 32
    // are the ends of the Home area and 20 and 33 just miss it, so an area that is one column too
    // wide or too narrow fails.
    const ClickCase cases[] = {
        {2, 2, Shows::PageUp},     {79, 2, Shows::PageUp},    {1, 2, Shows::Nothing},
        {80, 2, Shows::Nothing},   {40, 23, Shows::PageDown}, {40, 24, Shows::PageDown},
        {2, 3, Shows::Select},     {79, 22, Shows::Select},   {1, 9, Shows::Nothing},
        {80, 9, Shows::Nothing},   {2, 1, Shows::Editor},     {18, 1, Shows::Editor},
        {19, 1, Shows::Nothing},   {20, 1, Shows::Nothing},   {21, 1, Shows::Home},
        {32, 1, Shows::Home},      {33, 1, Shows::Nothing},   {34, 1, Shows::Nothing},
        {35, 1, Shows::DateEntry}, {48, 1, Shows::DateEntry}, {49, 1, Shows::Nothing},
        {51, 1, Shows::Nothing},   {63, 1, Shows::Nothing},   {64, 1, Shows::PruneQuestion},
        {68, 1, Shows::PruneQuestion}, {69, 1, Shows::Nothing}, {70, 1, Shows::Nothing},
        {71, 1, Shows::Ended},     {79, 1, Shows::Ended},     {1, 1, Shows::Nothing},
        {80, 1, Shows::Nothing},   {2, 25, Shows::Legend},    {16, 25, Shows::Legend},
        {17, 25, Shows::Nothing},  {40, 25, Shows::Nothing},  {1, 25, Shows::Nothing},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        Harness h;
        // A start away from today, with row 5 selected, keeps the outcomes apart: Home has to
        // change both the day and the row, and a page only the day.
        const DayNumber start = h.today + 100;
        h.scriptGoTo(start, 5);
        // Stays false if the click ends the program, because the check queued after it is then
        // never reached.
        bool seen = false;
        h.console.click(c.column, c.row);
        h.console.then([&] {
            seen = true;
            // The two bottom rows are joined so that the search need not know which of them holds
            // the text.
            const std::string bottom = Row(h.screen, 24) + Row(h.screen, 25);
            const bool editor = bottom.find("ulozit zmeneny text") != std::string::npos;
            const bool date = bottom.find("Zadej datum:") != std::string::npos;
            const bool prune = bottom.find("Smazat opravdu") != std::string::npos;
            const bool legend = Row(h.screen, 3).find("den v tydnu") != std::string::npos;
            EXPECT_EQ(editor, c.shows == Shows::Editor);
            EXPECT_EQ(date, c.shows == Shows::DateEntry);
            EXPECT_EQ(prune, c.shows == Shows::PruneQuestion);
            EXPECT_EQ(legend, c.shows == Shows::Legend);
            const DayNumber first = c.shows == Shows::PageUp ? start - 19
                                    : c.shows == Shows::PageDown ? start + 19
                                    : c.shows == Shows::Home ? h.today : start;
            EXPECT_EQ(h.firstDay(), first);
            // Selecting takes the row under the pointer: screen row 22 gives list row 20. Apart
            // from Home, the other outcomes leave row 5 selected.
            const int row = c.shows == Shows::Home ? 1 : c.shows == Shows::Select ? c.row - 2 : 5;
            EXPECT_EQ(h.selectedRow(), row);
            if (c.shows == Shows::Select) {
                EXPECT_TRUE(Highlighted(h.screen, c.row - 2));
            }
        });
        // Where the click opened something, the first Esc closes it and the second ends the
        // program. Otherwise the first one ends it and the second stays unread in the script.
        h.console.key(kEsc).key(kEsc);
        EXPECT_EQ(h.run(), 0);
        EXPECT_EQ(seen, c.shows != Shows::Ended);
    }
}

TEST(MainLoop, AHeldButtonActsOncePerPressAndOtherButtonsDoNothing) {
    Harness h;
    // Every list pass reads the mouse once before it waits.
    h.console.mouse(0, 10, 9).mouse(1, 10, 9).mouse(1, 10, 14).mouse(1, 10, 14).mouse(1, 10, 14);
    h.console.mouse(0, 10, 14);
    // Screen row 9 is list row 7. Had the held button acted again after the drag to screen row 14,
    // row 12 would be selected.
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 7); });
    // The button value is a set of bits: 2 is the right button alone and 3 is both. Screen row 2
    // is the page-up line, so taking 3 for a left click would move the first day 19 days back.
    h.console.mouse(2, 10, 14).mouse(0, 10, 14).mouse(3, 10, 2).mouse(0, 10, 2);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 7);
        EXPECT_EQ(h.firstDay(), h.today);
    });
    h.console.click(10, 14);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 12);
        EXPECT_TRUE(Highlighted(h.screen, 12));
        EXPECT_FALSE(Highlighted(h.screen, 7));
    });
    h.console.key(kEsc);
    h.run();
}

TEST(MainLoop, AReleaseReadByTheWaitArmsTheNextClick) {
    Harness h;
    // Held through one more pass, then let go while the program waits: only
    // the wait sees the button up, and the next press must still act.
    h.console.mouse(0, 10, 9).mouse(1, 10, 9).mouse(1, 10, 9).mouse(1, 10, 9).mouse(1, 10, 9);
    h.console.mouse(0, 10, 9).mouse(1, 10, 14).mouse(0, 10, 14);
    // Row 12 belongs to the second press, at screen row 14. Without the release seen by the wait,
    // that press would count as the first one still held and row 7 would remain.
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 12);
        EXPECT_TRUE(Highlighted(h.screen, 12));
    });
    h.console.key(kEsc);
    h.run();
}

TEST(MainLoop, ClicksReportedTogetherEachAct) {
    // A terminal reports each press and release once, and a quick double
    // click comes in one read: the reading before the wait may be a press.
    Harness h;
    // No reading with the button up comes first, so the very first press has to act. Two clicks on
    // the page-down line give 2 x 19 = 38 days.
    h.console.mouse(1, 40, 23).mouse(0, 40, 23).mouse(1, 40, 23).mouse(0, 40, 23);
    h.console.then([&] { EXPECT_EQ(h.firstDay(), h.today + 38); });
    h.console.mouse(1, 10, 9).mouse(1, 10, 9).mouse(0, 10, 9);  // held: one click still
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 7); });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.firstDay(), h.today + 38);
}

TEST(MainLoop, IdleItSleepsUntilTheSaverIsDue) {
    // The script's time passes only while the program sleeps in a wait: a
    // program that polled instead would never get past the idle minutes.
    Harness h;
    int waits = 0;
    // Notes the counter at the start of the idle time, so that earlier sleeps do not count.
    h.console.then([&] { waits = h.console.waits; });
    h.console.idle(119);
    h.console.then([&] {
        EXPECT_EQ(h.console.waits - waits, 1);  // one sleep for all of it
        EXPECT_FALSE(h.app->input().saverRan);
    });
    // 119 + 2 = 121 seconds without input, just past the 120 that the program lets go by.
    h.console.idle(2);
    h.console.then([&] { EXPECT_TRUE(h.app->input().saverRan); });
    h.console.key(' ');
    // The blank before this only ended the saver. 100 seconds are too short to start it again, so
    // Esc acts at once; a running saver would have swallowed it and the script would have run dry.
    h.console.ext(KeyDown).idle(100).key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.selectedRow(), 2);
}

TEST(MainLoop, AHeldButtonSleepsAndActsOncePerPress) {
    Harness h;
    int waits = 0;
    h.console.mouse(0, 10, 9).mouse(1, 10, 9);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 7);
        waits = h.console.waits;
    });
    // Held for ten minutes: no further pass, no saver.
    h.console.idle(600);
    h.console.then([&] {
        // A program that woke every second to look at the button would have slept 600 times here.
        EXPECT_LE(h.console.waits - waits, 2);
        // 600 seconds are far beyond the saver's limit, so a button held down has to keep it from
        // starting.
        EXPECT_FALSE(h.app->input().saverRan);
        EXPECT_EQ(h.selectedRow(), 7);
    });
    h.console.mouse(1, 10, 12).mouse(0, 10, 12);  // dragged and let go: nothing
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 7); });
    // The right button held acts never and does not keep the program awake.
    h.console.mouse(2, 10, 12).idle(60).mouse(0, 10, 12);
    h.console.click(10, 14);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 12); });
    h.console.key(kEsc);
    h.run();
}

TEST(MainLoop, AWheelNotchOverTheDayListMovesOneDay) {
    Harness h;
    h.console.mouse(0, 10, 9).wheel(+1, 10, 9);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 2); });
    // Two notches down and one up leave the selection one row further, on row 3. Screen row 22 is
    // the last line of the list and still counts as part of it.
    h.console.wheel(+2, 10, 9).wheel(-1, 40, 22);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 3);
        EXPECT_TRUE(Highlighted(h.screen, 3));
    });
    // From row 3 two notches reach row 1, and the other two scroll the list to today - 2.
    h.console.wheel(-4, 10, 3);  // past the top row the list scrolls back
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(h.firstDay(), h.today - 2);
    });
    // Off the list a notch does nothing, and never counts as a click.
    h.console.wheel(+1, 75, 1).wheel(+1, 40, 23).wheel(-1, 40, 2).wheel(1, 5, 25);
    // A click on these cells would end the program, page down, page up or open the legend, in that
    // order, so a notch mistaken for a press would show.
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(h.firstDay(), h.today - 2);
        EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
    });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
}

TEST(MainLoop, APasteNeverRunsAsCommands) {
    Harness h;
    // Gives today a comment, so that a pasted Del would have something to delete and the file
    // would show it.
    h.saveComments({{h.today, "abc"}});
    const std::string before = h.file();
    h.console.paste("\rd1\r1\r2030\r\x1b");
    // Del is pushed by hand as two pasted bytes, 0 and its code, because a literal handed to
    // paste() would end at the 0.
    h.console.script.push_back(test::ScriptConsole::Step(test::ScriptConsole::Step::Kind::Key, 0));
    h.console.script.back().pasted = true;
    h.console.script.push_back(test::ScriptConsole::Step(test::ScriptConsole::Step::Kind::Key, KeyDel));
    h.console.script.back().pasted = true;
    // A typed key straight after the paste must still work: pasted bytes are dropped one by one
    // and leave no lasting state.
    h.console.ext(KeyDown);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 2);
        EXPECT_EQ(h.firstDay(), h.today);
        EXPECT_EQ(Row(h.screen, 24), std::string(80, ' '));
    });
    // In a date field the pasted digits go in as typed, but never Enter.
    h.console.key('d').paste("1\r2").key(kEnter).keys("1\r2030\r");
    // The pasted 1 and 2 join to day 12 because the Enter between them is dropped; the typed keys
    // then give month 1 and year 2030. If the pasted Enter had counted, the day would have been 1
    // and the month 2.
    h.console.then([&] { EXPECT_EQ(h.firstDay(), Date(12, 1, 2030)); });
    // A paste does not answer a question either.
    h.console.ext(KeyDel).paste("A").key('n');
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.file(), before);
}

TEST(MainLoop, WithoutAMouseTheKeyboardWorks) {
    Harness h;
    // mouseReset() answers with this flag, so it has to be cleared before start().
    h.console.mousePresent = false;
    h.app->start();
    h.console.ext(KeyDown).ext(KeyDown);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 3); });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.console.shows, 0);
}

TEST(ScreenSaver, StartsAfter121IdleSecondsAndSwallowsTheKey) {
    Harness h;
    // Exactly 120 seconds are not yet enough: the key still reaches the list and moves the
    // selection. One second more, below, starts the saver.
    h.console.idle(120).ext(KeyDown);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 2); });
    h.console.idle(121);
    h.console.then([&] {
        EXPECT_TRUE(h.app->input().saverRan);
        EXPECT_EQ(h.screen.at(1, 1).background, Black);
        int lit = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) lit += h.screen.at(c, r).ch != ' ';
        // The list is gone if fewer than 40 of the 2000 cells hold anything but a blank; a few
        // dots may already be there.
        EXPECT_LT(lit, 40);
    });
    // Dots come and go while the saver runs; column 80 is never used.
    h.console.ticks(300);
    h.console.then([&] {
        int dots = 0;
        for (int r = 1; r <= 25; ++r) {
            EXPECT_EQ(h.screen.at(80, r).ch, ' ');
            for (int c = 1; c <= 79; ++c) dots += h.screen.at(c, r).ch == '.';
        }
        EXPECT_GT(dots, 0);
    });
    // Both bytes of the key have to be swallowed. The row therefore stays 2, and the whole list is
    // drawn again.
    h.console.ext(KeyDown);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 2);
        EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
        EXPECT_TRUE(Highlighted(h.screen, 2));
        EXPECT_EQ(DateIn(h.screen, 20), "24. 3.1997");
    });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
}

TEST(ScreenSaver, AClickOrAMoveEndsItAndDoesNothingElse) {
    Harness h;
    // Column 75 in row 1 belongs to the area that ends the program, so a click passed on to the
    // list would end the run here.
    h.console.mouse(0, 75, 1).idle(121).mouse(1, 75, 1).mouse(0, 75, 1);  // on "konec<Esc>"
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
        EXPECT_FALSE(h.app->input().saverRan);
    });
    h.console.idle(121).mouse(3, 75, 1);  // both buttons: not an end
    h.console.then([&] { EXPECT_EQ(h.screen.at(1, 1).background, Black); });
    // One cell is 8 units in a mouse reading: x goes from 592 to 600 with no button down.
    h.console.mouse(0, 75, 1).mouse(0, 76, 1);  // a move of one cell
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
        EXPECT_EQ(h.selectedRow(), 1);
    });
    // A move restarts the idle period.
    h.console.idle(100).mouse(0, 30, 10).idle(100).ext(KeyDown);
    // Together the two pauses make 200 seconds, but neither reaches 121 on its own. Had the move
    // not restarted the count, the saver would have swallowed this key and row 1 would still be
    // selected.
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 2); });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
}

TEST(Legend, F1ShowsItAndTheClosingKeyOrClickDoesNothingElse) {
    Harness h;
    h.console.ext(KeyF1);
    h.console.then([&] {
        EXPECT_NE(Row(h.screen, 3).find("VYSVETLIVKY"), std::string::npos);
        // The legend covers only part of the list: the date in row 9, 5 + 8 = 13 March, stays
        // readable.
        EXPECT_EQ(DateIn(h.screen, 9), "13. 3.1997");
    });
    h.console.ext(KeyDown);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(DateIn(h.screen, 1), " 5. 3.1997");
    });
    // Opened by a click: the held button is waited out, a click closes it.
    h.console.mouse(0, 5, 25).mouse(1, 5, 25).mouse(1, 5, 25).mouse(0, 5, 25);
    h.console.then([&] { EXPECT_NE(Row(h.screen, 3).find("VYSVETLIVKY"), std::string::npos); });
    // Screen row 9 would select list row 7, so row 1 still being selected shows that the click
    // only closed the legend.
    h.console.mouse(1, 10, 9).mouse(0, 10, 9);
    h.console.then([&] {
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(Row(h.screen, 3).find("VYSVETLIVKY"), std::string::npos);
    });
    h.console.key(kEsc);
    h.run();
}

TEST(Legend, ShiftAndCtrlWithF1ShowItToo) {
    for (const unsigned char code : {KeyShiftF1, KeyCtrlF1}) {
        SCOPED_TRACE(code);
        Harness h;
        h.console.ext(code);
        h.console.then([&] { EXPECT_NE(Row(h.screen, 3).find("VYSVETLIVKY"), std::string::npos); });
        // The blank closes the legend, which leaves Esc to end the program.
        h.console.key(' ').key(kEsc);
        EXPECT_EQ(h.run(), 0);
    }
}

}  // namespace
}  // namespace kal::dos
