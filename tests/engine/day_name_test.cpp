// The days' names in plain Czech, against a Czech liturgical calendar.
#include "engine/day_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "test_support.h"

namespace kal {
namespace {

using test::D;

// One date with the name expected for each value of DayName's second argument. A null nonCatholic
// stands for the catholic text, so a row spells out two names just where they differ.
struct NameCase {
    int day, month, year;
    const char* catholic;
    const char* nonCatholic;  // nullptr: the same
};

TEST(DayNameTest, NamesTheDaysOfTheLiturgicalYear) {
    // The dates sit mostly at the joints of the seasons, where the numbering starts, stops or
    // changes. For the count back from Christ the King, 24 November 2024 is Sunday 34 and 19 May
    // lies 27 weeks earlier, so the Monday after it belongs to week 34 - 27 = 7.
    const NameCase cases[] = {
        // Ordinary Time after the Baptism of the Lord.
        {13, 1, 2025, "pondělí 1. týdne v mezidobí", nullptr},
        {19, 1, 2025, "2. neděle v mezidobí", nullptr},
        {29, 1, 2025, "středa 3. týdne v mezidobí", nullptr},
        // Lent 2024 (Easter 31 March).
        {14, 2, 2024, "Popeleční středa", nullptr},
        {15, 2, 2024, "čtvrtek po Popeleční středě", nullptr},
        {17, 2, 2024, "sobota po Popeleční středě", nullptr},
        {18, 2, 2024, "1. neděle postní", nullptr},
        {19, 2, 2024, "pondělí 1. postního týdne", nullptr},
        {3, 3, 2024, "3. neděle postní", nullptr},
        {23, 3, 2024, "sobota 5. postního týdne", nullptr},
        {24, 3, 2024, "Květná (pašijová) neděle", nullptr},
        {25, 3, 2024, "pondělí Svatého týdne", nullptr},
        {27, 3, 2024, "středa Svatého týdne", nullptr},
        {28, 3, 2024, "Zelený čtvrtek", nullptr},
        {29, 3, 2024, "Velký pátek", nullptr},
        {30, 3, 2024, "Bílá sobota", nullptr},
        // Easter season.
        {31, 3, 2024, "Velikonoční neděle Zmrtvýchvstání Páně", nullptr},
        {1, 4, 2024, "pondělí v oktávu velikonočním", nullptr},
        {6, 4, 2024, "sobota v oktávu velikonočním", nullptr},
        {7, 4, 2024, "2. neděle velikonoční", nullptr},
        {8, 4, 2024, "pondělí 2. velikonočního týdne", nullptr},
        {9, 5, 2024, "Slavnost Nanebevstoupení Páně", nullptr},
        {12, 5, 2024, "7. neděle velikonoční", nullptr},
        {18, 5, 2024, "sobota 7. velikonočního týdne", nullptr},
        {19, 5, 2024, "Slavnost Seslání Ducha Svatého", nullptr},
        // Ordinary Time after Pentecost, counted back from Christ the King.
        {20, 5, 2024, "pondělí 7. týdne v mezidobí", nullptr},
        {26, 5, 2024, "Slavnost Nejsvětější Trojice", "8. neděle v mezidobí"},
        {30, 5, 2024, "Slavnost Těla a Krve Páně", "čtvrtek 8. týdne v mezidobí"},
        {7, 6, 2024, "Slavnost Nejsvětějšího Srdce Ježíšova", "pátek 9. týdne v mezidobí"},
        {17, 11, 2024, "33. neděle v mezidobí", nullptr},
        {24, 11, 2024, "Slavnost Ježíše Krista Krále", "34. neděle v mezidobí"},
        {25, 11, 2024, "pondělí 34. týdne v mezidobí", nullptr},
        {30, 11, 2024, "sobota 34. týdne v mezidobí", nullptr},
        // Advent and Christmas 2024/25.
        {1, 12, 2024, "1. neděle adventní", nullptr},
        {4, 12, 2024, "středa 1. adventního týdne", nullptr},
        {22, 12, 2024, "4. neděle adventní", nullptr},
        {24, 12, 2024, "úterý 4. adventního týdne", nullptr},
        {25, 12, 2024, "Slavnost Narození Páně", "Narození Páně"},
        {26, 12, 2024, "2. den v oktávu Narození Páně", "čtvrtek v době vánoční"},
        {29, 12, 2024, "Svátek Svaté rodiny Ježíše, Marie a Josefa", "1. neděle po Narození Páně"},
        {31, 12, 2024, "7. den v oktávu Narození Páně", "úterý v době vánoční"},
        {1, 1, 2025, "Slavnost Matky Boží, Panny Marie", "středa v době vánoční"},
        {2, 1, 2025, "čtvrtek v době vánoční", nullptr},
        {5, 1, 2025, "2. neděle po Narození Páně", nullptr},
        {6, 1, 2025, "Slavnost Zjevení Páně", "pondělí v době vánoční"},
        {7, 1, 2025, "úterý po Zjevení Páně", "úterý v době vánoční"},
        {12, 1, 2025, "Svátek Křtu Páně", "1. neděle po Zjevení Páně"},
        // Christmas Day on a Sunday: the Holy Family moves to Friday 30 December.
        {25, 12, 2022, "Slavnost Narození Páně", "Narození Páně"},
        {30, 12, 2022, "Svátek Svaté rodiny Ježíše, Marie a Josefa", "pátek v době vánoční"},
        {1, 1, 2023, "Slavnost Matky Boží, Panny Marie", "1. neděle po Narození Páně"},
        {7, 1, 2023, "sobota po Zjevení Páně", "sobota v době vánoční"},
        {8, 1, 2023, "Svátek Křtu Páně", "1. neděle po Zjevení Páně"},
        // Epiphany on a Sunday: without the Baptism that Sunday still counts from Christmas.
        {30, 12, 2018, "Svátek Svaté rodiny Ježíše, Marie a Josefa", "1. neděle po Narození Páně"},
        {6, 1, 2019, "Slavnost Zjevení Páně", "2. neděle po Narození Páně"},
        {13, 1, 2019, "Svátek Křtu Páně", "1. neděle po Zjevení Páně"},
        // Far from today the rules stay the same: Easter 1700 on 11 April.
        {11, 4, 1700, "Velikonoční neděle Zmrtvýchvstání Páně", nullptr},
        {14, 4, 1700, "středa v oktávu velikonočním", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year));
        // The liturgical day is computed once and named twice; the flag affects the name alone.
        const LiturgicalDay ld = ComputeLiturgicalDay(D(c.day, c.month, c.year));
        EXPECT_EQ(DayName(ld, true), c.catholic);
        EXPECT_EQ(DayName(ld, false), c.nonCatholic ? c.nonCatholic : c.catholic);
    }
}

// Across 500 years: a weekday carries the number of the Sunday that opened
// its week, in the same season, and no name is left without a number or with
// a week the season does not have.
TEST(DayNameTest, WeekdaysCarryTheNumberOfTheirSunday) {
    using namespace std::chrono;
    // Describes how a season's numbered names look once the number is cut off. The texts are
    // compared whole, so a change of wording in DayName must be made here too, or the season
    // silently drops out of the check.
    struct Season {
        const char* sunday;   // the Sunday's name after its number
        const char* weekday;  // the weekdays' name after the number
        int firstWeek, lastWeek;
    };
    // Lent ends at 5 because the sixth week has its own name, Svatého týdne. Easter starts at 2
    // because its first Sunday and the octave after it carry no week number.
    const Season seasons[] = {
        {"neděle adventní", "adventního týdne", 1, 4},
        {"neděle postní", "postního týdne", 1, 5},
        {"neděle velikonoční", "velikonočního týdne", 2, 7},
        {"neděle v mezidobí", "týdne v mezidobí", 1, 34},
    };
    // Holds the first problem found and also stops the loop over the days, so a broken rule gives
    // one message instead of thousands.
    std::string mismatch;
    // The number means something just while lastSeason is set; the two are assigned together.
    int lastSunday = 0;
    const Season* lastSeason = nullptr;
    for (sys_days d = sys_days{year{1700} / January / 1}; d <= sys_days{year{2199} / December / 31} && mismatch.empty();
         d += days{1}) {
        const LiturgicalDay ld = ComputeLiturgicalDay(test::ToDayNumber(d));
        for (bool catholic : {true, false}) {
            const std::string name = DayName(ld, catholic);
            // A zero is looked for at the start of the name and after a space, so that the 0 in
            // "10. " or "30. " does not count as one. Both variants of the name go through this
            // test.
            if (name.empty() || name.find("0. ") == 0 || name.find(" 0. ") != std::string::npos) {
                mismatch = name.empty() ? "empty name" : name;
                // This leaves the loop over the two variants; the date is still put in front of
                // the message below.
                break;
            }
            // The week numbers are followed in the catholic names, which come first in the loop.
            if (!catholic) continue;
            int number = 0;
            // The width 127 in the formats leaves room for the closing zero, and the set up to a
            // newline lets the text keep its spaces.
            char rest[128] = {};
            const bool sunday = weekday{d} == Sunday;
            if (sunday) {
                // Every Sunday clears the season first. One with a name of its own, such as
                // Easter, or with a number from no listed season, such as "2. neděle po Narození
                // Páně", leaves it null, and the days after it are then checked against the
                // season's range alone.
                lastSeason = nullptr;
                if (std::sscanf(name.c_str(), "%d. %127[^\n]", &number, rest) == 2) {
                    for (const Season& s : seasons)
                        if (s.sunday == std::string(rest)) lastSeason = &s, lastSunday = number;
                }
                continue;
            }
            // A numbered weekday starts with the day's word, as in "pondělí 7. týdne v mezidobí",
            // so the number is read after the first space. Names like "Zelený čtvrtek" fail the
            // scan there and are passed over.
            const std::size_t space = name.find(' ');
            if (space == std::string::npos ||
                std::sscanf(name.c_str() + space + 1, "%d. %127[^\n]", &number, rest) != 2)
                continue;
            for (const Season& s : seasons) {
                if (s.weekday != std::string(rest)) continue;
                if (number < s.firstWeek || number > s.lastWeek) mismatch = name;
                // The numbers are compared within one season alone. Where a season begins in the
                // middle of a week, its weekdays need not match the Sunday before them.
                if (lastSeason == &s && number != lastSunday)
                    mismatch = name + " after the Sunday numbered " + std::to_string(lastSunday);
            }
        }
        // The date is added here once, after both variants, and the loop condition then ends the
        // walk.
        if (!mismatch.empty()) {
            const year_month_day ymd{d};
            mismatch = std::to_string(static_cast<int>(ymd.year())) + "-" +
                       std::to_string(static_cast<unsigned>(ymd.month())) + "-" +
                       std::to_string(static_cast<unsigned>(ymd.day())) + ": " + mismatch;
        }
    }
    EXPECT_EQ(mismatch, "");
}

}  // namespace
}  // namespace kal
