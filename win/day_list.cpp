/*
 * Moves a selected row over a window of consecutive days, shifting the window only from its edge
 * row, and tells the caller what to redraw.
 */
#include "win/day_list.h"

#include <cstdint>

namespace kal::win {

namespace {

// Unsigned arithmetic wraps where signed overflow would be undefined; -1 is added as 0xFFFFFFFF.
DayNumber AddDays(DayNumber d, std::int64_t n) {
    return static_cast<DayNumber>(static_cast<std::uint32_t>(d) + static_cast<std::uint32_t>(n));
}

constexpr DayList::Redraw kEveryRow{};

}  // namespace

DayNumber DayList::dayOf(int row) const { return AddDays(first_, row); }

DayList::Redraw DayList::oneDayUp() {
    if (selected_ == 0) {
        first_ = AddDays(first_, -1);
        return kEveryRow;
    }
    --selected_;
    return Redraw{false, {selected_ + 1, selected_}};
}

DayList::Redraw DayList::oneDayDown() {
    if (selected_ == kRows - 1) {
        first_ = AddDays(first_, 1);
        return kEveryRow;
    }
    ++selected_;
    return Redraw{false, {selected_ - 1, selected_}};
}

// Shifts by one row less than the window: with 15 rows by 14 days, so the old top day becomes the
// bottom one.
DayList::Redraw DayList::pageUp() {
    if (selected_ != 0)
        selected_ = 0;
    else
        first_ = AddDays(first_, -(kRows - 1));
    return kEveryRow;
}

DayList::Redraw DayList::pageDown() {
    if (selected_ != kRows - 1)
        selected_ = kRows - 1;
    else
        first_ = AddDays(first_, kRows - 1);
    return kEveryRow;
}

DayList::Redraw DayList::startAt(DayNumber day) {
    first_ = day;
    selected_ = 0;
    return kEveryRow;
}

DayList::Redraw DayList::select(int row) {
    if (row >= 0 && row < kRows) selected_ = row;
    return kEveryRow;
}

}  // namespace kal::win
