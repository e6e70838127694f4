/*
 * Keeps a window of consecutive days as its first day and a selected row, and each move changes
 * one of the two and returns what to redraw. The moves themselves ignore the shape's bounds, so a
 * caller that wants them kept calls keepInBounds afterwards and draws for its result too.
 */
#include "engine/day_list.h"

#include <cstdint>

namespace kal {

namespace {

DayNumber AddDays(DayNumber d, std::int64_t n) {
    // Unsigned arithmetic makes the wrap past either end well defined, where signed overflow would
    // not be.
    return static_cast<DayNumber>(static_cast<std::uint32_t>(d) + static_cast<std::uint32_t>(n));
}

constexpr DayList::Redraw kEveryRow{};
constexpr DayList::Redraw kNothing{false, {0, 0}, 0, 0};

}  // namespace

DayNumber DayList::dayOf(int row) const { return AddDays(first_, row); }

DayList::Redraw DayList::oneDayUp() {
    if (selected_ == 0) {
        first_ = AddDays(first_, -1);
        // The old top row, one lower now, loses the selection.
        return Redraw{true, {1, 0}, 2, +1};
    }
    --selected_;
    return Redraw{false, {selected_ + 1, selected_}, 2, 0};
}

DayList::Redraw DayList::oneDayDown() {
    const int last = shape_.rows - 1;
    if (selected_ == last) {
        first_ = AddDays(first_, 1);
        // With 15 rows, the day that was selected in row 14 now stands in row 13 and must lose its
        // highlight, while row 14 shows a new day.
        return Redraw{true, {last - 1, last}, 2, -1};
    }
    ++selected_;
    return Redraw{false, {selected_ - 1, selected_}, 2, 0};
}

DayList::Redraw DayList::pageUp() {
    // From row 5 the first call only selects row 0; the next turns the list back, by 14 days with
    // 15 rows.
    if (shape_.pageToEdgeRow && selected_ != 0)
        selected_ = 0;
    else
        first_ = AddDays(first_, -(shape_.rows - 1));
    return kEveryRow;
}

DayList::Redraw DayList::pageDown() {
    const int last = shape_.rows - 1;
    if (shape_.pageToEdgeRow && selected_ != last)
        selected_ = last;
    else
        first_ = AddDays(first_, last);
    return kEveryRow;
}

DayList::Redraw DayList::startAt(DayNumber day) {
    first_ = day;
    selected_ = 0;
    return kEveryRow;
}

DayList::Redraw DayList::select(int row) {
    if (row >= 0 && row < shape_.rows) selected_ = row;
    return kEveryRow;
}

DayList::Redraw DayList::keepInBounds() {
    // The selected row stays put, so the selected day shifts along with the first day.
    if (first_ < shape_.lowestFirstDay)
        first_ = shape_.lowestFirstDay;
    else if (first_ > shape_.highestFirstDay)
        first_ = shape_.highestFirstDay;
    else
        return kNothing;
    return kEveryRow;
}

}  // namespace kal
