#pragma once
// A day list without a screen: a number of rows of consecutive days from the
// first day, one of them selected, and the moves on them. Each move says
// which rows it leaves to draw again, so a program shows only those. The two
// programs differ in the shape: the rows, how a page move treats the
// selection, and the bounds of the first day.
#include <limits>

#include "engine/day_number.h"

namespace kal {

struct DayListShape {
    int rows = 15;
    // A page move first takes the selection to the edge row it goes towards,
    // and turns the list only from there.
    bool pageToEdgeRow = true;
    // keepInBounds brings the first day back into these.
    DayNumber lowestFirstDay = std::numeric_limits<DayNumber>::min();
    DayNumber highestFirstDay = std::numeric_limits<DayNumber>::max();
};

class DayList {
public:
    // What a move leaves to draw.
    struct Redraw {
        // Every row shows another day or another selection. Otherwise only
        // `count` of `rows`: the row the selection left, then the one it reached.
        bool everyRow = true;
        int rows[2] = {0, 0};
        int count = 0;
        // +1 or -1 when every day moved one row down or up: a screen that
        // shifts its lines by that much need only draw `rows` afterwards.
        int rowsMoved = 0;

        bool nothing() const { return !everyRow && count == 0; }
    };

    explicit DayList(const DayListShape& shape) : shape_(shape) {}

    int rows() const { return shape_.rows; }
    DayNumber firstDay() const { return first_; }
    int selectedRow() const { return selected_; }
    // firstDay + row; the days wrap past either end of the day numbers.
    DayNumber dayOf(int row) const;
    DayNumber selectedDay() const { return dayOf(selected_); }

    // One row up or down; at the edge row the list scrolls by a day instead.
    Redraw oneDayUp();
    Redraw oneDayDown();
    // The list turns rows - 1 days, so one day stays in sight.
    Redraw pageUp();
    Redraw pageDown();
    // The day in the top row, selected. The bounds wait for keepInBounds.
    Redraw startAt(DayNumber day);
    // A row outside the list selects nothing.
    Redraw select(int row);
    // The first day back between the shape's bounds.
    Redraw keepInBounds();

private:
    DayListShape shape_;
    DayNumber first_ = 0;
    int selected_ = 0;
};

}  // namespace kal
