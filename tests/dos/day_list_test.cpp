// LITURDOS's shape of the shared day list, without a screen. Rows count from 0
// here, as the model counts them; the screen shows them from 1.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dos/main_loop.h"

namespace kal::dos {
namespace {

constexpr DayNumber kToday = 50512;

// The order matters: startAt puts the selection back on row 0, so the row is selected after it.
// Neither call checks the bounds of the days, which lets a case begin outside them.
DayList At(DayNumber first, int row) {
    DayList list(kLiturdosDays);
    list.startAt(first);
    list.select(row);
    return list;
}

// One case: the list before, the move, and the list and redraw wanted after it. Member functions
// fit into move because the list is passed as their object.
struct Move {
    const char* what;
    DayNumber first;
    int row;
    std::function<DayList::Redraw(DayList&)> move;
    DayNumber wantFirst;
    int wantRow;
    bool everyRow;
    std::vector<int> rows;  // drawn after the shift, or instead of every row
    int rowsMoved;
};

TEST(LiturdosDayList, MovesBoundsAndWhatTheyLeaveToDraw) {
    // In a shift the days move by one row and two rows are drawn anew. Going down from row 19, the
    // old selection arrives in row 18 and must lose its highlight, and row 19 gets the new day,
    // hence {18, 19} and -1. A row past the list is refused: the selection stays on 3, yet all
    // rows are drawn.
    const std::vector<Move> moves = {
        {"page down keeps the selection", kToday, 4, &DayList::pageDown, kToday + 19, 4, true, {}, 0},
        {"page up keeps the selection", kToday, 4, &DayList::pageUp, kToday - 19, 4, true, {}, 0},
        {"page down from the bottom row", kToday, 19, &DayList::pageDown, kToday + 19, 19, true, {}, 0},
        {"page up from the top row", kToday, 0, &DayList::pageUp, kToday - 19, 0, true, {}, 0},
        {"down inside", kToday, 4, &DayList::oneDayDown, kToday, 5, false, {4, 5}, 0},
        {"down in the bottom row shifts the days up", kToday, 19, &DayList::oneDayDown, kToday + 1, 19, true,
         {18, 19}, -1},
        {"up in the top row shifts the days down", kToday, 0, &DayList::oneDayUp, kToday - 1, 0, true, {1, 0}, +1},
        {"inside the bounds", kToday, 3, &DayList::keepInBounds, kToday, 3, false, {}, 0},
        {"on the lower bound", kFirstDayMin, 3, &DayList::keepInBounds, kFirstDayMin, 3, false, {}, 0},
        {"below the lower bound", kFirstDayMin - 5, 3, &DayList::keepInBounds, kFirstDayMin, 3, true, {}, 0},
        {"above the upper bound", kFirstDayMax + 1, 3, &DayList::keepInBounds, kFirstDayMax, 3, true, {}, 0},
        {"a start past the bound waits for it", kToday, 3,
         [](DayList& l) { return l.startAt(kFirstDayMax + 60); }, kFirstDayMax + 60, 0, true, {}, 0},
        {"a row past the list", kToday, 3, [](DayList& l) { return l.select(20); }, kToday, 3, true, {}, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        DayList list = At(m.first, m.row);
        const DayList::Redraw redraw = m.move(list);
        EXPECT_EQ(list.firstDay(), m.wantFirst);
        EXPECT_EQ(list.selectedRow(), m.wantRow);
        EXPECT_EQ(redraw.everyRow, m.everyRow);
        // The order of the rows is compared too: {1, 0} is not {0, 1}.
        EXPECT_EQ(std::vector<int>(redraw.rows, redraw.rows + redraw.count), m.rows);
        EXPECT_EQ(redraw.rowsMoved, m.rowsMoved);
        EXPECT_EQ(redraw.nothing(), !m.everyRow && m.rows.empty());
    }
}

TEST(LiturdosDayList, AnUpAtTheLowerBoundComesBackToIt) {
    DayList list = At(kFirstDayMin, 0);
    // The move itself passes the bound by one day; the pull back is a separate call, which then
    // asks for every row.
    EXPECT_EQ(list.oneDayUp().rowsMoved, +1);
    EXPECT_EQ(list.firstDay(), kFirstDayMin - 1);
    EXPECT_TRUE(list.keepInBounds().everyRow);
    EXPECT_EQ(list.firstDay(), kFirstDayMin);
    EXPECT_EQ(list.selectedDay(), kFirstDayMin);
}

}  // namespace
}  // namespace kal::dos
