#pragma once
// The engine's lookups answered from the two stores.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "celebration/celebrations.h"
#include "data/comment_store.h"
#include "data/feast_list.h"
#include "engine/liturgical_day.h"

namespace kal {

// The engine's lookups over the two stores. With the feast file's switch
// line, the computed calendar of its layer names the days the file leaves
// free. Not for two threads at once.
class StoreLookup final : public DayLookup {
public:
    StoreLookup(const CommentStore& comments, const FeastList& feasts)
        : comments_(comments), feasts_(feasts) {}
    std::string_view commentFor(DayNumber day) const override { return comments_.commentFor(day); }
    std::string_view feastFor(std::int16_t day, std::int16_t month) const override {
        return feasts_.feastFor(day, month);
    }
    // What a printed Czech calendar names the day by (obligatory memorials
    // and above), short enough for the program's column, in its code page;
    // empty where the row already names it.
    const std::string* calendarFeastFor(DayNumber day, RowFeast shown) const override {
        return feasts_.calendar() ? calendarName(day, shown) : nullptr;
    }

    // The day's liturgical colour; none when the switch line is absent or
    // catholicMode is off, and before the reformed calendar.
    std::optional<Colour> calendarColourFor(DayNumber day, bool catholicMode) const;

private:
    std::span<const Celebration> celebrationsOf(DayNumber day) const;
    // calendarFeastFor with the switch on; apart, so that the days without it
    // cost a test.
    const std::string* calendarName(DayNumber day, RowFeast shown) const;

    const CommentStore& comments_;
    const FeastList& feasts_;
    mutable std::optional<CelebrationCalendar> calendar_;
    mutable std::string text_;
};

}  // namespace kal
