// Every day from 1970 to 2200 in every calendar, against what any calendar
// must show, worked out here from the table and Easter alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "celebration/celebrations.h"
#include "engine/easter.h"

namespace kal {
namespace {

// The solemnities a calendar keeps in a year, read from the table: per key
// the entry of the nearest calendar.
std::map<std::string_view, const CalendarEntry*> SolemnitiesOf(int year, CalendarLayer layer) {
    // Holds, per key, how deep the calendar of the best entry so far lies, beside the entry
    // itself. Keys and pointers refer straight into the table, so nothing is copied and the table
    // must outlive the result.
    std::map<std::string_view, std::pair<int, const CalendarEntry*>> nearest;
    for (const CalendarEntry& e : CalendarEntries()) {
        // An untilYear of 0 means the entry has no last year; without that test an open-ended
        // entry would count as ended before 1970. Both bounds are inclusive.
        if (!LayerIncludes(layer, e.layer) || e.fromYear > year || (e.untilYear && e.untilYear < year)) continue;
        // Depth counts the steps from the entry's calendar up to the root: 0 for a calendar
        // without a parent, 1 for its child, and so on. The deeper of two entries is the nearer
        // one.
        int depth = 0;
        for (auto l = ParentLayer(e.layer); l; l = ParentLayer(*l)) ++depth;
        auto [it, added] = nearest.try_emplace(e.key, depth, &e);
        // Only a strictly deeper entry replaces the one found, so at equal depth the first in
        // table order stays.
        if (!added && depth > it->second.first) it->second = {depth, &e};
    }
    std::map<std::string_view, const CalendarEntry*> out;
    // The grade is looked at only after the nearest entry is known. Filtering earlier would bring
    // back a solemnity that a nearer calendar keeps at a lower grade.
    for (const auto& [key, found] : nearest)
        if (found.second->grade == Grade::Solemnity || found.second->grade == Grade::AllSouls) out[key] = found.second;
    return out;
}

bool OfTheLordOrPrivileged(const CalendarEntry* e) { return e->flags & (kOfTheLord | kPrivileged); }

TEST(CelebrationWalk, EveryDayOfEveryCalendarFrom1970To2200) {
    // Relies on the layers being numbered from 0 without gaps up to kCalendarLayerCount.
    for (int l = 0; l < kCalendarLayerCount; ++l) {
        const auto layer = static_cast<CalendarLayer>(l);
        // The messages below name only the date, so the trace adds which calendar failed.
        SCOPED_TRACE(std::string(LayerName(layer)));
        for (int year = 1970; year <= 2200; ++year) {
            const YearCelebrations table(year, layer);
            const DayNumber easter = EasterDayNumber(static_cast<std::int16_t>(year));
            const DayNumber christmas = DayNumberOfDate(25, 12, static_cast<std::int16_t>(year));
            // The Sunday on or before 24 December is the fourth of Advent, and 21 days earlier is
            // the first. In 2026 that gives 20 December and 29 November. Starting from christmas -
            // 1 matters when Christmas is itself a Sunday, as in 2022: the fourth Sunday is then
            // 18 December, not the 25th.
            const DayNumber firstAdvent = SundayOnOrBefore(christmas - 1) - 21;
            // Easter 2026 is 5 April, so this gives 18 February.
            const DayNumber ashWednesday = easter - 46;
            // Counts, per key, the days of this year on which a solemnity was the principal
            // celebration. The closing check reads it with operator[], so a solemnity that was not
            // kept shows up as 0 rather than being skipped.
            std::map<std::string_view, int> seen;
            for (DayNumber n = DayNumberOfDate(1, 1, static_cast<std::int16_t>(year));
                 n <= DayNumberOfDate(31, 12, static_cast<std::int16_t>(year)); ++n) {
                const auto day = table.day(n);
                const CivilDate date = DateOfDayNumber(n);
                const std::string where = std::to_string(date.day) + "." + std::to_string(date.month) + "." +
                                          std::to_string(year);
                ASSERT_FALSE(day.empty()) << where;
                int principals = 0;
                for (const Celebration& c : day) {
                    principals += c.kind == CelebrationKind::Principal;
                    ASSERT_GE(c.rank, 1) << where;
                    ASSERT_LE(c.rank, 13) << where;
                    ASSERT_FALSE(c.name.empty()) << where;
                    ASSERT_FALSE(c.rankName.empty()) << where;
                    // Whatever stands beside the principal must come from the table and rank 10 or
                    // lower in dignity, that is, with a number from 10 to 13.
                    if (c.kind != CelebrationKind::Principal) {
                        ASSERT_NE(c.entry, nullptr) << where;
                        ASSERT_GE(c.rank, 10) << where << ": " << c.name;
                    }
                }
                ASSERT_EQ(principals, 1) << where;
                // The checks from here on take the front element as the day's principal, so its
                // place has to be settled first.
                ASSERT_EQ(day.front().kind, CelebrationKind::Principal) << where;
                const Celebration& principal = day.front();
                // An optional memorial is offered only on a weekday that is kept as itself.
                if (day.size() > 1 && day[1].kind == CelebrationKind::Optional) {
                    // A null entry stands for the day of the season itself, with no celebration
                    // from the table in its place.
                    ASSERT_EQ(principal.entry, nullptr) << where;
                }
                // Only the principal counts as kept. A solemnity that lost its day and was not
                // moved to another is therefore missing from the count, and one kept on two days
                // counts twice.
                if (principal.entry && (principal.entry->grade == Grade::Solemnity ||
                                        principal.entry->grade == Grade::AllSouls))
                    ++seen[principal.entry->key];

                const bool sunday = WeekdayOfDayNumber(n) == 7;
                const bool advent = n >= firstAdvent && n < christmas;
                const bool lent = n >= ashWednesday && n < easter;
                // Both ends belong to the season: day 49 after Easter is Pentecost, 24 May in
                // 2026.
                const bool easterSeason = n >= easter && n <= easter + 49;
                if (sunday && (advent || lent || easterSeason)) {
                    // No saint on the Sundays of Advent, Lent and Easter.
                    ASSERT_TRUE(principal.entry == nullptr || OfTheLordOrPrivileged(principal.entry))
                        << where << ": " << principal.name;
                    ASSERT_EQ(day.size(), 1u) << where;
                }
                // Good Friday, Holy Saturday and Easter Sunday: 3 to 5 April in 2026.
                if (n >= easter - 2 && n <= easter) {
                    // Nothing but the Triduum in the Triduum.
                    ASSERT_EQ(day.size(), 1u) << where;
                    ASSERT_EQ(principal.entry, nullptr) << where;
                    ASSERT_EQ(principal.rank, 1) << where;
                }
                // The strict bounds run from Monday of Holy Week to Saturday of the octave, less
                // the three days checked above: in 2026, 30 March to 2 April and 6 to 11 April.
                // The Sundays at either end are left to the Sunday check, which lets certain table
                // entries stand.
                if (n > easter - 7 && n < easter + 7 && !(n >= easter - 2 && n <= easter)) {
                    // Holy Week and the Easter octave keep only themselves.
                    ASSERT_EQ(day.size(), 1u) << where;
                    ASSERT_EQ(principal.entry, nullptr) << where;
                }
                // Easter Sunday is left out here; the check above already holds it to rank 1.
                if (sunday && n != easter && principal.entry == nullptr) {
                    ASSERT_EQ(principal.rankName, "neděle") << where;
                }
                // Feasts of the Lord and privileged ones are exempt from this bound. A smaller
                // number is a higher rank, so 8 is the lowest rank another weekday feast may have.
                if (!sunday && principal.entry && !OfTheLordOrPrivileged(principal.entry) &&
                    principal.entry->grade == Grade::Feast) {
                    ASSERT_LE(principal.rank, 8) << where;
                }
            }
            // Every solemnity of the year is kept exactly once.
            for (const auto& [key, entry] : SolemnitiesOf(year, layer))
                ASSERT_EQ(seen[key], 1) << key << " in " << year << " kept " << seen[key] << " times";
        }
    }
}

// A table made without the names of the days of their season holds the same
// celebrations: only those names are left empty.
TEST(CelebrationWalk, WithoutSeasonNamesOnlyThoseNamesAreLeft) {
    for (int l = 0; l < kCalendarLayerCount; ++l) {
        const auto layer = static_cast<CalendarLayer>(l);
        SCOPED_TRACE(std::string(LayerName(layer)));
        // Starts a year before the walk above, so that 1969 is compared as well.
        for (int year = 1969; year <= 2200; ++year) {
            const YearCelebrations named(year, layer);
            const YearCelebrations unnamed(year, layer, SeasonNames::Left);
            // The loop walks both tables by the range of the named one, so the ranges must agree
            // before a day is looked up.
            ASSERT_EQ(unnamed.firstDay(), named.firstDay());
            ASSERT_EQ(unnamed.lastDay(), named.lastDay());
            for (DayNumber n = named.firstDay(); n <= named.lastDay(); ++n) {
                const auto a = named.day(n), b = unnamed.day(n);
                // Stops the test on unequal sizes, since b is indexed below by the length of a.
                ASSERT_EQ(a.size(), b.size()) << year << " day " << n - named.firstDay();
                for (std::size_t i = 0; i < a.size(); ++i) {
                    const std::string where = std::to_string(year) + " day " + std::to_string(n - named.firstDay());
                    ASSERT_EQ(b[i].entry, a[i].entry) << where;
                    // A name from a table entry must be the same in both tables; a day without an
                    // entry has the name of its season, and that alone must be empty in the second
                    // table.
                    ASSERT_EQ(b[i].name, a[i].entry ? a[i].name : std::string_view()) << where;
                    ASSERT_EQ(b[i].rank, a[i].rank) << where;
                    ASSERT_EQ(b[i].rankName, a[i].rankName) << where;
                    ASSERT_EQ(b[i].colour, a[i].colour) << where;
                    ASSERT_EQ(b[i].blackAllowed, a[i].blackAllowed) << where;
                    ASSERT_EQ(b[i].kind, a[i].kind) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kal
