#pragma once
// The celebrations of each day: the calendar's entries placed on the days of a
// year by the norms of the liturgical year (precedence, transfer, omission),
// and the day of its season where the calendar has none.
//
// A year's table is computed once per calendar and kept; the days are then
// read from it. The shared cache is guarded by a lock, so any thread may ask;
// a YearCelebrations and the texts it hands out live as long as the
// shared_ptr to it.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "celebration/calendar_table.h"
#include "engine/day_number.h"

namespace kal {

// The first year of the reformed calendar; before it no day has celebrations.
inline constexpr int kFirstCelebrationYear = 1970;
// The last year the day numbers are exact for.
inline constexpr int kLastCelebrationYear = 9999;

enum class CelebrationKind : std::uint8_t {
    Principal,      // what the day is kept as; first in every day's list
    Optional,       // an optional memorial the day allows
    Commemoration,  // a memorial that a privileged weekday reduces to a commemoration
};

struct Celebration {
    std::string_view name;      // UTF-8 Czech title, or the day's own name
    int rank;                   // 1..13 in the table of liturgical days
    std::string_view rankName;  // "slavnost", "svátek", "památka", "nezávazná památka",
                                // "vzpomínka" (All Souls), or for a day of its season
                                // "neděle", "velikonoční triduum", "všední den"
    Colour colour;
    bool blackAllowed;          // All Souls: black instead of violet
    CelebrationKind kind;
    const CalendarEntry* entry;  // null for the day of its season
};

// Whether the days of their season are named ("Pondělí 2. týdne v mezidobí"):
// a program that shows only the calendar's entries goes without, and their
// name is then empty.
enum class SeasonNames : bool { Made, Left };

class YearCelebrations {
public:
    YearCelebrations(int year, CalendarLayer layer, SeasonNames names = SeasonNames::Made);
    // The texts point into the object: it stays where it was made.
    YearCelebrations(const YearCelebrations&) = delete;
    YearCelebrations& operator=(const YearCelebrations&) = delete;

    int year() const { return year_; }
    CalendarLayer layer() const { return layer_; }
    DayNumber firstDay() const { return first_; }
    DayNumber lastDay() const { return first_ + static_cast<DayNumber>(start_.size()) - 2; }
    // Empty for a day outside the year, and for every day before 1970.
    std::span<const Celebration> day(DayNumber n) const {
        const std::int64_t i = static_cast<std::int64_t>(n) - first_;
        if (i < 0 || i + 1 >= static_cast<std::int64_t>(start_.size())) return {};
        return {items_.data() + start_[i], items_.data() + start_[i + 1]};
    }

private:
    int year_;
    CalendarLayer layer_;
    DayNumber first_;
    std::vector<Celebration> items_;
    std::vector<std::uint16_t> start_;  // a day's items are items_[start_[i]..start_[i+1])
    std::deque<std::string> names_;     // the days' own names that items_ points into
};

// The year's table, computed at the first request and kept.
std::shared_ptr<const YearCelebrations> CelebrationsOfYear(int year, CalendarLayer layer,
                                                           SeasonNames names = SeasonNames::Made);

// A reader over the days of one calendar that keeps the year it last read:
// cheap for a day list that moves a day at a time. One per thread.
class CelebrationCalendar {
public:
    explicit CelebrationCalendar(CalendarLayer layer = CalendarLayer::Czech, SeasonNames names = SeasonNames::Made)
        : layer_(layer), names_(names) {}
    CalendarLayer layer() const { return layer_; }
    std::span<const Celebration> day(DayNumber n);

private:
    CalendarLayer layer_;
    SeasonNames names_;
    std::shared_ptr<const YearCelebrations> year_;
};

// What a printed calendar names the day by: the principal when it is an entry
// of the calendar kept as an obligatory memorial or above; null otherwise.
const Celebration* PrintedCelebration(std::span<const Celebration> day);

// The short forms of a celebration of the table (UTF-8): at most 35 bytes in
// code page 1250, at most 10 in code page 852. Empty for a day of its season.
std::string_view ShortName35(const Celebration& c);
std::string_view ShortName10(const Celebration& c);

}  // namespace kal
