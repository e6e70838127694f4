/*
 * Checks EasterDayNumber against known dates and two other calculations, GregorianEasterDayNumber
 * and the test library's OudinEaster. Fixed cases pin the exceptional years, then loops widen the
 * range: the table's 1700 to 2199, the exact range to 9999, and at last each 16-bit year. The long
 * loops keep the first bad year in a string and compare it with an empty one.
 */
#include "engine/easter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "engine/day_number.h"
#include "test_support.h"

namespace kal {
namespace {

using test::D;

struct EasterCase {
    std::int16_t year;
    std::int16_t day, month;
    DayNumber number;
};

// Gauss's worked examples with both exception rules, the first and last year
// of every century row, and years outside the table.
TEST(EasterTest, KnownEasterSundays) {
    // Read t as a day of April: 0 is 31 March, 26 goes back a week to the 19th, and 25 goes back
    // to the 18th when d is 28 and a, the year modulo 19, is above 10.
    const EasterCase cases[] = {
        {1997, 30, 3, 50537},   {2000, 23, 4, 51657},  {2019, 21, 4, 58594},
        {2024, 31, 3, 60400},   // t = 0 is still March
        {1981, 19, 4, 44713},   {2076, 19, 4, 79412},  {2133, 19, 4, 100230},  // t = 26
        {1954, 18, 4, 34850},   {2049, 18, 4, 69549},  {2106, 18, 4, 90367},   // t = 25, d = 28, a > 10
        {1943, 25, 4, 30839},   // t = 25 with d = 29 stays
        {1818, 22, 3, -14850},  {1700, 11, 4, -57928}, {2100, 28, 3, 88155},
        {1799, 24, 3, -21787},  {1800, 13, 4, -21402}, {1899, 2, 4, 14746},
        {1900, 15, 4, 15124},   {2099, 12, 4, 87805},  {2199, 14, 4, 124331},
        {1583, 10, 4, -100663}, {1600, 2, 4, -94461},  {1699, 19, 4, -58285},
        {2200, 6, 4, 124688},   {2500, 18, 4, 234273}, {4099, 19, 4, 818297},
    };
    for (const EasterCase& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(EasterDayNumber(c.year), c.number);
        // Ties the date columns to the number column, so a slip in the table itself is caught too.
        EXPECT_EQ(DayNumberOfDate(c.day, c.month, c.year), c.number);
        EXPECT_EQ(GregorianEasterDayNumber(c.year), c.number);
    }
}

TEST(EasterTest, GaussTableAgreesWithTheGeneralComputusFor1700To2199) {
    for (int y = 1700; y <= 2199; ++y) {
        const auto year = static_cast<std::int16_t>(y);
        ASSERT_EQ(EasterDayNumber(year), GregorianEasterDayNumber(year)) << y;
        ASSERT_EQ(EasterDayNumber(year), test::ToDayNumber(test::OudinEaster(y))) << y;
    }
}

// Every year whose spring lies between Julian Day 0 and the end of 9999.
TEST(EasterTest, SundayBetween22MarchAnd25AprilInTheExactRange) {
    std::string bad;
    for (int y = -4712; y <= 9999 && bad.empty(); ++y) {
        const auto year = static_cast<std::int16_t>(y);
        const DayNumber e = EasterDayNumber(year);
        std::ostringstream why;
        // The Sunday test comes first; only the first reason that applies is reported.
        if (WeekdayOfDayNumber(e) != 7) why << "not a Sunday";
        else if (e < D(22, 3, y) || e > D(25, 4, y)) why << "outside 22 March .. 25 April";
        else if (e != test::ToDayNumber(test::OudinEaster(y))) why << "differs from Oudin's computus";
        if (!why.str().empty()) bad = std::to_string(y) + ": " + why.str();
    }
    EXPECT_EQ(bad, "");
}

TEST(EasterTest, EveryYearOfTheSixteenBitRangeIsDefined) {
    std::string bad;
    // The counter is an int because a 16-bit one could not pass its own maximum to end the loop.
    for (int y = std::numeric_limits<std::int16_t>::min(); y <= std::numeric_limits<std::int16_t>::max(); ++y) {
        const auto year = static_cast<std::int16_t>(y);
        const DayNumber gauss = EasterDayNumber(year);
        const DayNumber general = GregorianEasterDayNumber(year);
        // Differences within 1700 to 2199 are left to the table's own test. The loop runs on after
        // a mismatch, so both functions are still called for the remaining years.
        if ((y < 1700 || y > 2199) && gauss != general && bad.empty()) bad = std::to_string(y);
    }
    EXPECT_EQ(bad, "");
}

}  // namespace
}  // namespace kal
