#pragma once
// The main window's day list without the window: 15 rows of consecutive days
// from the first day, one of them selected, and the moves on them. Each move
// says which rows it leaves to draw again, so the form only shows them.
#include "engine/day_number.h"

namespace kal::win {

class DayList {
public:
    static constexpr int kRows = 15;

    // After a move: every row, or the row the selection left and then the one it reached.
    struct Redraw {
        bool everyRow = true;
        int rows[2] = {0, 0};
    };

    DayNumber firstDay() const { return first_; }
    int selectedRow() const { return selected_; }
    // firstDay + row; the list has no bounds, so the day numbers wrap.
    DayNumber dayOf(int row) const;
    DayNumber selectedDay() const { return dayOf(selected_); }

    // One row up or down; at the edge row the list scrolls by a day instead.
    Redraw oneDayUp();
    Redraw oneDayDown();
    // To the edge row; from there the list turns 14 days.
    Redraw pageUp();
    Redraw pageDown();
    // The day in the top row, selected.
    Redraw startAt(DayNumber day);
    // A row outside the list selects nothing.
    Redraw select(int row);

private:
    DayNumber first_ = 0;
    int selected_ = 0;
};

}  // namespace kal::win
