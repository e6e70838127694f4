// The day list's moves without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "win/day_list.h"

using kal::DayNumber;
using kal::win::DayList;
using kal::win::kLiturdenDays;

namespace {

constexpr DayNumber kToday = 50512;  // any day will do

// The order matters: startAt puts the selection in the top row, so a row selected before it would
// be lost.
DayList At(DayNumber first, int row) {
    DayList list(kLiturdenDays);
    list.startAt(first);
    list.select(row);
    return list;
}

// One table row: the state to start from, the move, and the state and redraw expected after it. A
// std::function takes both the member function pointers and the lambdas, each called with the list
// as its argument.
struct Move {
    const char* what;
    DayNumber first;
    int row;
    std::function<DayList::Redraw(DayList&)> move;
    DayNumber wantFirst;
    int wantRow;
    std::vector<int> redrawn;  // empty: every row
};

}  // namespace

TEST(DayList, MovesAndTheRowsTheyRedraw) {
    // A page is 14 days on a list of 15 rows, so one day stays in view: paging down from kToday in
    // the bottom row makes the old bottom day, kToday + 14, the new top one. From other rows,
    // paging first moves the selection to the edge. Rows out of range leave the selection alone
    // yet still ask for a full redraw.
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
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        DayList list = At(m.first, m.row);
        const DayList::Redraw redraw = m.move(list);
        EXPECT_EQ(list.firstDay(), m.wantFirst);
        EXPECT_EQ(list.selectedRow(), m.wantRow);
        EXPECT_EQ(list.selectedDay(), m.wantFirst + m.wantRow);
        if (m.redrawn.empty()) {
            EXPECT_TRUE(redraw.everyRow);
        } else {
            EXPECT_FALSE(redraw.everyRow);
            // The order counts: first the row the selection left, then the row it entered, as in
            // {9, 8} for a step up.
            EXPECT_EQ(std::vector<int>(std::begin(redraw.rows), std::end(redraw.rows)), m.redrawn);
        }
    }
}

TEST(DayList, HeldDownWalksToTheBottomRowThenScrolls) {
    DayList list = At(kToday, 0);
    for (int step = 1; step <= 20; ++step) {
        list.oneDayDown();
        EXPECT_EQ(list.selectedDay(), kToday + step);
        // Steps 1 to 14 move the selection; from step 15 on the list scrolls under it, so after
        // step 20 the first day is kToday + 6.
        EXPECT_EQ(list.selectedRow(), std::min(step, 14));
    }
    // And back up: the same days, the selection climbing to the top row first.
    for (int step = 19; step >= 0; --step) {
        list.oneDayUp();
        EXPECT_EQ(list.selectedDay(), kToday + step);
    }
    // The way back takes 14 steps up to the top row and 6 that scroll, which brings the first day
    // back to kToday.
    EXPECT_EQ(list.selectedRow(), 0);
    EXPECT_EQ(list.firstDay(), kToday);
}

TEST(DayList, DaysWrapPastEitherEndOfTheDayNumbers) {
    constexpr DayNumber kLast = std::numeric_limits<DayNumber>::max();
    // Rows 0 to 3 show the last four day numbers, and row 4 continues from the smallest one.
    DayList list = At(kLast - 3, 9);
    EXPECT_EQ(list.dayOf(3), kLast);
    EXPECT_EQ(list.dayOf(4), std::numeric_limits<DayNumber>::min());
    list.pageDown();
    list.pageDown();
    // The first page down moves the selection from row 9 to row 14; the second scrolls 14 days,
    // and -3 + 14 gives 11 past the last number. The sum is made unsigned because signed overflow
    // is undefined.
    EXPECT_EQ(list.firstDay(), static_cast<DayNumber>(static_cast<std::uint32_t>(kLast) + 11));
    list.startAt(std::numeric_limits<DayNumber>::min());
    list.oneDayUp();
    EXPECT_EQ(list.firstDay(), kLast);
}
