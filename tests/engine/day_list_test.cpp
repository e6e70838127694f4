// The day list's moves without a screen, in the shapes of both programs: the
// window's 15 rows and the terminal's 20 (which the terminal shows from 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dos/day_list.h"
#include "win/day_list.h"

using kal::DayList;
using kal::DayListShape;
using kal::DayNumber;
using kal::dos::kFirstDayMax;
using kal::dos::kFirstDayMin;
using kal::dos::kLiturdosDays;
using kal::win::kLiturdenDays;

namespace {

constexpr DayNumber kToday = 50512;  // any day will do

// The order matters: startAt puts the selection back in row 0, so the row has to be chosen after
// it. A row outside the shape would be ignored by select and leave row 0 selected.
DayList At(DayNumber first, int row, const DayListShape& shape = kLiturdenDays) {
    DayList list(shape);
    list.startAt(first);
    list.select(row);
    return list;
}

// One step of a table: the list starts with first in its top row and row selected, move is applied
// once, and the want fields give the state after it.
struct Move {
    const char* what;
    DayNumber first;
    int row;
    // A std::function takes both a pointer to a member function and a lambda with an argument, so
    // the tables can mix plain moves with calls such as startAt that need a value.
    std::function<DayList::Redraw(DayList&)> move;
    DayNumber wantFirst;
    int wantRow;
    std::vector<int> redrawn;  // empty: every row
};

// Each move from its start, in the list of the given shape.
void Check(const std::vector<Move>& moves, const DayListShape& shape) {
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        DayList list = At(m.first, m.row, shape);
        const DayList::Redraw redraw = m.move(list);
        EXPECT_EQ(list.firstDay(), m.wantFirst);
        EXPECT_EQ(list.selectedRow(), m.wantRow);
        // The selected day is tied to the other two values: with kToday on top and row 14 selected
        // it must be kToday + 14, which is 50526.
        EXPECT_EQ(list.selectedDay(), m.wantFirst + m.wantRow);
        if (m.redrawn.empty()) {
            EXPECT_TRUE(redraw.everyRow);
        } else {
            EXPECT_FALSE(redraw.everyRow);
            // The whole rows array is compared, in order, the row that loses the selection before
            // the one that gains it: one day up from row 9 gives 9, 8.
            EXPECT_EQ(std::vector<int>(std::begin(redraw.rows), std::end(redraw.rows)), m.redrawn);
        }
    }
}

}  // namespace

TEST(DayList, MovesAndTheRowsTheyRedraw) {
    // A page here is 14 days, one less than the 15 rows, so one day stays in view. Paging from
    // inside the list moves just the selection to the edge row; the list itself moves once the
    // selection is there. A row outside 0 to 14 changes nothing, yet every row is still reported
    // for redrawing.
    const std::vector<Move> moves = {
        {"down inside", kToday, 0, &DayList::oneDayDown, kToday, 1, {0, 1}},
        {"up inside", kToday, 9, &DayList::oneDayUp, kToday, 8, {9, 8}},
        {"up in the top row scrolls back", kToday, 0, &DayList::oneDayUp, kToday - 1, 0, {}},
        {"down in the bottom row scrolls on", kToday, 14, &DayList::oneDayDown, kToday + 1, 14, {}},
        {"page up from row 5 only selects", kToday, 5, &DayList::pageUp, kToday, 0, {}},
        {"page up in the top row", kToday, 0, &DayList::pageUp, kToday - 14, 0, {}},
        {"page down from row 5 only selects", kToday, 5, &DayList::pageDown, kToday, 14, {}},
        {"page down in the bottom row", kToday, 14, &DayList::pageDown, kToday + 14, 14, {}},
        {"start at a day", kToday, 7, [](DayList& l) { return l.startAt(kToday + 100); }, kToday + 100, 0, {}},
        {"select a row", kToday, 7, [](DayList& l) { return l.select(3); }, kToday, 3, {}},
        {"a row below the list", kToday, 7, [](DayList& l) { return l.select(-1); }, kToday, 7, {}},
        {"a row past the list", kToday, 7, [](DayList& l) { return l.select(15); }, kToday, 7, {}},
    };
    Check(moves, kLiturdenDays);
}

TEST(DayList, HeldDownWalksToTheBottomRowThenScrolls) {
    DayList list = At(kToday, 0);
    for (int step = 1; step <= 20; ++step) {
        list.oneDayDown();
        EXPECT_EQ(list.selectedDay(), kToday + step);
        // Step 14 reaches the bottom row, and steps 15 to 20 scroll, so the walk ends with kToday
        // + 6 in the top row. On the way back 14 steps climb to row 0 and the last 6 scroll the
        // list to kToday again.
        EXPECT_EQ(list.selectedRow(), std::min(step, 14));
    }
    // And back up: the same days, the selection climbing to the top row first.
    for (int step = 19; step >= 0; --step) {
        list.oneDayUp();
        EXPECT_EQ(list.selectedDay(), kToday + step);
    }
    EXPECT_EQ(list.selectedRow(), 0);
    EXPECT_EQ(list.firstDay(), kToday);
}

TEST(DayList, DaysWrapPastEitherEndOfTheDayNumbers) {
    constexpr DayNumber kLast = std::numeric_limits<DayNumber>::max();
    // Rows 0 to 3 hold the last four day numbers, and row 4 already continues from the smallest
    // one.
    DayList list = At(kLast - 3, 9);
    EXPECT_EQ(list.dayOf(3), kLast);
    EXPECT_EQ(list.dayOf(4), std::numeric_limits<DayNumber>::min());
    // The first page down takes the selection from row 9 to row 14 and the second moves the list
    // by 14 days: kLast - 3 + 14 is kLast + 11. The expected value is added as unsigned because
    // signed overflow is undefined in C++.
    list.pageDown();
    list.pageDown();
    EXPECT_EQ(list.firstDay(), static_cast<DayNumber>(static_cast<std::uint32_t>(kLast) + 11));
    list.startAt(std::numeric_limits<DayNumber>::min());
    list.oneDayUp();
    EXPECT_EQ(list.firstDay(), kLast);
}

TEST(DayList, LiturdosPagesWhateverTheSelectionAndKeepsItsBounds) {
    // This shape pages by 19 of its 20 rows at once and leaves the selected row as it was. The
    // bounds are not applied by startAt: a first day past them stays until keepInBounds is called,
    // which moves the first day to the nearer bound and keeps the row.
    const std::vector<Move> moves = {
        {"page down keeps the selection", kToday, 4, &DayList::pageDown, kToday + 19, 4, {}},
        {"page up keeps the selection", kToday, 4, &DayList::pageUp, kToday - 19, 4, {}},
        {"page down from the bottom row", kToday, 19, &DayList::pageDown, kToday + 19, 19, {}},
        {"page up from the top row", kToday, 0, &DayList::pageUp, kToday - 19, 0, {}},
        {"down inside", kToday, 4, &DayList::oneDayDown, kToday, 5, {4, 5}},
        {"down in the bottom row", kToday, 19, &DayList::oneDayDown, kToday + 1, 19, {}},
        {"below the lower bound", kFirstDayMin - 5, 3, &DayList::keepInBounds, kFirstDayMin, 3, {}},
        {"above the upper bound", kFirstDayMax + 1, 3, &DayList::keepInBounds, kFirstDayMax, 3, {}},
        {"a start past the bound waits for it", kToday, 3,
         [](DayList& l) { return l.startAt(kFirstDayMax + 60); }, kFirstDayMax + 60, 0, {}},
        {"a row past the list", kToday, 3, [](DayList& l) { return l.select(20); }, kToday, 3, {}},
    };
    Check(moves, kLiturdosDays);
    // Both bounds belong to the permitted range, so a list that starts exactly on one of them is
    // left alone and asks for no redraw.
    for (const DayNumber first : {kToday, kFirstDayMin, kFirstDayMax}) {
        SCOPED_TRACE(first);
        DayList list = At(first, 3, kLiturdosDays);
        EXPECT_TRUE(list.keepInBounds().nothing());
        EXPECT_EQ(list.firstDay(), first);
    }
}

TEST(DayList, AScrollSaysWhereTheRowsWentAndWhichTwoToDraw) {
    for (const DayListShape& shape : {kLiturdenDays, kLiturdosDays}) {
        SCOPED_TRACE(shape.rows);
        const int last = shape.rows - 1;
        DayList list = At(kToday, last, shape);
        const DayList::Redraw down = list.oneDayDown();
        EXPECT_EQ(down.rowsMoved, -1);
        // Rows that moved up by one leave two to draw: the old selection, now one row higher, and
        // the new day at the bottom. That is 13 and 14 in the list of 15 rows, 18 and 19 in the
        // list of 20.
        EXPECT_EQ(std::vector<int>(down.rows, down.rows + down.count), (std::vector<int>{last - 1, last}));
        // An up scrolls from the top row alone, so the selection is taken there first.
        list.select(0);
        const DayList::Redraw up = list.oneDayUp();
        EXPECT_EQ(up.rowsMoved, +1);
        EXPECT_EQ(std::vector<int>(up.rows, up.rows + up.count), (std::vector<int>{1, 0}));
        // Inside the list nothing moves.
        EXPECT_EQ(list.oneDayDown().rowsMoved, 0);
    }
}

TEST(DayList, LiturdosAnUpAtTheLowerBoundComesBackToIt) {
    DayList list = At(kFirstDayMin, 0, kLiturdosDays);
    // The move itself steps one day below the bound and reports an ordinary scroll. The
    // keepInBounds call after it brings the day back and asks for every row, so a caller has to
    // make both calls, in this order.
    EXPECT_EQ(list.oneDayUp().rowsMoved, +1);
    EXPECT_EQ(list.firstDay(), kFirstDayMin - 1);
    EXPECT_TRUE(list.keepInBounds().everyRow);
    EXPECT_EQ(list.firstDay(), kFirstDayMin);
    EXPECT_EQ(list.selectedDay(), kFirstDayMin);
}
