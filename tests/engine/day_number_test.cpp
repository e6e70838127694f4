/*
 * Checks the conversions between civil dates, day numbers and Julian Days, with std::chrono as the
 * independent reference, and then the texts and the clock built on them. Day number 0 is 17
 * November 1858, and a Julian Day is the day number plus kDayNumberOffset, 2400001. Weekdays run
 * from 1 for Monday to 7 for Sunday. Years are counted with a year 0, so -4713 is written as 4714
 * pr.n.l. in the texts. The tests share no state and can run in any order.
 */
#include "engine/day_number.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <sstream>
#include <string>

#include "test_support.h"

namespace kal {
namespace {

using namespace std::chrono;
using test::D;
using test::ToSysDays;

// Builds the message for a mismatch. The big loop calls it after a comparison has failed, so the
// stream costs nothing on the millions of days that agree.
std::string Describe(std::int32_t julianDay, const year_month_day& ymd, const char* what) {
    std::ostringstream out;
    out << what << " at Julian Day " << julianDay << " (" << static_cast<int>(ymd.year()) << '-'
        << static_cast<unsigned>(ymd.month()) << '-' << static_cast<unsigned>(ymd.day()) << ')';
    return out.str();
}

// Every day of the exact range against std::chrono, in both directions. One
// tight loop without assertion macros; the first mismatch is reported.
TEST(DayNumberTest, EveryDayFromJulianDayZeroToYear9999MatchesChrono) {
    // This is Julian Day 5373484, so the loop covers 5373485 days.
    const std::int32_t lastJulianDay = D(31, 12, 9999) + kDayNumberOffset;
    std::string mismatch;
    std::int64_t checked = 0;
    // Zero means that no day has been seen yet; real weekdays are 1 to 7.
    int previousWeekday = 0;
    for (std::int32_t j = 0; j <= lastJulianDay && mismatch.empty(); ++j) {
        const DayNumber n = j - kDayNumberOffset;
        const sys_days sd = ToSysDays(n);
        const year_month_day ymd{sd};
        // The functions under test work with 16-bit fields, and every year from -4713 to 9999 fits
        // into them.
        const auto day = static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()));
        const auto month = static_cast<std::int16_t>(static_cast<unsigned>(ymd.month()));
        const auto year = static_cast<std::int16_t>(static_cast<int>(ymd.year()));
        // The ISO encoding gives Sunday as 7, like the functions under test; the C encoding would
        // give 0.
        const int wd = static_cast<int>(weekday{sd}.iso_encoding());

        // Zero is no valid day or month, so a function that left its outputs unwritten would show
        // up as a mismatch.
        std::int16_t d = 0, m = 0, y = 0;
        DateOfDayNumber(n, d, m, y);
        std::int16_t jd = 0, jm = 0, jy = 0;
        DateOfJulianDay(j, jd, jm, jy);
        // The chain stops at the first difference, so the message names one function. Its last
        // link needs no reference at all: each weekday must follow the one before, with 7 % 7 + 1
        // = 1 after a Sunday.
        if (d != day || m != month || y != year) mismatch = Describe(j, ymd, "DateOfDayNumber");
        else if (DateOfDayNumber(n) != CivilDate{day, month, year}) mismatch = Describe(j, ymd, "DateOfDayNumber (CivilDate)");
        else if (jd != day || jm != month || jy != year) mismatch = Describe(j, ymd, "DateOfJulianDay");
        else if (DayNumberOfDate(day, month, year) != n) mismatch = Describe(j, ymd, "DayNumberOfDate");
        else if (JulianDayOfDate(day, month, year) != j) mismatch = Describe(j, ymd, "JulianDayOfDate");
        else if (WeekdayOfDayNumber(n) != wd) mismatch = Describe(j, ymd, "WeekdayOfDayNumber");
        else if (WeekdayOfJulianDay(j) != wd) mismatch = Describe(j, ymd, "WeekdayOfJulianDay");
        else if (WeekdayOfDate(day, month, year) != wd) mismatch = Describe(j, ymd, "WeekdayOfDate");
        else if (previousWeekday != 0 && wd != previousWeekday % 7 + 1) mismatch = Describe(j, ymd, "weekday sequence");
        previousWeekday = wd;
        ++checked;
    }
    EXPECT_EQ(mismatch, "");
    if (mismatch.empty()) {
        // Shows that the loop really reached its end and did not pass by checking nothing. The
        // extra one is Julian Day 0.
        EXPECT_EQ(checked, static_cast<std::int64_t>(lastJulianDay) + 1);
    }
}

TEST(DayNumberTest, RangeEndsAreTheDocumentedDays) {
    EXPECT_EQ(D(24, 11, -4713) + kDayNumberOffset, 0);
    EXPECT_EQ(DayNumberOfDate(24, 11, -4713), -2400001);
    EXPECT_EQ(JulianDayOfDate(24, 11, -4713), 0);
    // The parentheses around the braces keep the macro from taking their commas as separators of
    // its own arguments.
    EXPECT_EQ(DateOfDayNumber(-2400001), (CivilDate{24, 11, -4713}));
    EXPECT_EQ(DateOfDayNumber(DayNumberOfDate(31, 12, 9999)), (CivilDate{31, 12, 9999}));
}

struct KnownDay {
    std::int16_t day, month, year;
    DayNumber number;
    int weekday;
};

TEST(DayNumberTest, KnownDays) {
    // The rows cover both sides of day 0 and of the change from year 0 to year 1: 31 December 0 is
    // -678576 and 1 January 1 follows as -678575.
    const KnownDay cases[] = {
        {17, 11, 1858, 0, 3},        {16, 11, 1858, -1, 2},       {1, 1, 2000, 51544, 6},
        {1, 1, 1901, 15385, 2},      {31, 12, 2301, 161846, 2},   {1, 1, 1700, -58028, 5},
        {29, 2, 2000, 51603, 2},     {1, 3, 1900, 15079, 4},      {1, 1, 1, -678575, 1},
        {31, 12, 0, -678576, 7},
    };
    for (const KnownDay& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year);
        EXPECT_EQ(DayNumberOfDate(c.day, c.month, c.year), c.number);
        EXPECT_EQ(DateOfDayNumber(c.number), (CivilDate{c.day, c.month, c.year}));
        EXPECT_EQ(WeekdayOfDayNumber(c.number), c.weekday);
        EXPECT_EQ(WeekdayOfDate(c.day, c.month, c.year), c.weekday);
    }
    EXPECT_EQ(JulianDayOfDate(1, 1, 2000), 2451545);
    EXPECT_EQ(WeekdayOfJulianDay(0), 1);  // a Julian Day divisible by 7 is a Monday
    EXPECT_EQ(WeekdayOfJulianDay(7 * 300000), 1);
}

// The day field is not checked against its month; it runs on linearly.
TEST(DayNumberTest, DayOutsideItsMonthContinuesIntoTheNeighbouringMonths) {
    EXPECT_EQ(DayNumberOfDate(31, 2, 1997), DayNumberOfDate(3, 3, 1997));
    EXPECT_EQ(DayNumberOfDate(0, 3, 1997), DayNumberOfDate(28, 2, 1997));
    EXPECT_EQ(DayNumberOfDate(0, 3, 2000), DayNumberOfDate(29, 2, 2000));
    EXPECT_EQ(DayNumberOfDate(29, 2, 1900), DayNumberOfDate(1, 3, 1900));
    EXPECT_EQ(DayNumberOfDate(32, 12, 1999), DayNumberOfDate(1, 1, 2000));

    // Common years, a leap year and a century year without a leap day, one year before year 0, and
    // the last year of the exact range.
    for (int year : {1900, 1997, 2000, -1, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            const sys_days first{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1};
            // The days reach at least a month's length to either side. Day 62 of December 9999 is
            // 31 January 10000, so the linear rule is tested past that year too.
            for (int day = -31; day <= 62; ++day) {
                // Day 1 is the first itself, so day 0 becomes the last day of the month before.
                const DayNumber expected = test::ToDayNumber(first + days{day - 1});
                const DayNumber got = DayNumberOfDate(static_cast<std::int16_t>(day),
                                                      static_cast<std::int16_t>(month),
                                                      static_cast<std::int16_t>(year));
                if (got != expected) {
                    ADD_FAILURE() << "day " << day << " of month " << month << " year " << year;
                    // One wrong day usually means many, so the test ends with the first.
                    return;
                }
            }
        }
    }
}

TEST(DayNumberTest, DateTexts) {
    // Day and month are padded with spaces to two places and the year to four. A year of 0 or less
    // is written as 1 - year with the suffix: -43 gives 44. For -32768 that is 32769, more than 16
    // bits with a sign can hold, so the subtraction needs a wider type.
    EXPECT_EQ(DateTextOfDayNumber(0), "17.11.1858");
    EXPECT_EQ(DateText(5, 3, 1997), " 5. 3.1997");
    EXPECT_EQ(DateText(24, 12, 2000), "24.12.2000");
    EXPECT_EQ(DateTextOfDayNumber(D(5, 3, 1997)), " 5. 3.1997");
    EXPECT_EQ(DateText(1, 1, 999), " 1. 1. 999");
    EXPECT_EQ(DateText(1, 1, 1), " 1. 1.   1");
    EXPECT_EQ(DateText(1, 1, 0), " 1. 1.   1 pr.n.l.");
    EXPECT_EQ(DateText(15, 3, -43), "15. 3.  44 pr.n.l.");
    EXPECT_EQ(DateTextOfDayNumber(D(15, 3, -43)), "15. 3.  44 pr.n.l.");
    EXPECT_EQ(DateTextOfDayNumber(-2400001), "24.11.4714 pr.n.l.");
    // Wider numbers are written in full.
    EXPECT_EQ(DateText(1, 1, 12345), " 1. 1.12345");
    EXPECT_EQ(DateText(1, 1, -9999), " 1. 1.10000 pr.n.l.");
    EXPECT_EQ(DateText(100, 123, 2000), "100.123.2000");
    EXPECT_EQ(DateText(1, 1, -32768), " 1. 1.32769 pr.n.l.");
}

TEST(DayNumberTest, DateTextIsTenCharactersForFourDigitYears) {
    std::string bad;
    // A step of 13 days is shorter than half of any month, so every month of these years is
    // sampled at least twice.
    for (DayNumber n = D(1, 1, 1000); n <= D(31, 12, 9999) && bad.empty(); n += 13)
        if (DateTextOfDayNumber(n).size() != 10) bad = DateTextOfDayNumber(n);
    EXPECT_EQ(bad, "");
}

TEST(DayNumberTest, WeekdayTextsOfTheWeekFromMonday1January2024) {
    // Each text is padded to eight characters, which leaves a space even after the longest names,
    // of seven letters.
    const char* expected[7] = {"pondeli ", "utery   ", "streda  ", "ctvrtek ",
                               "patek   ", "sobota  ", "nedele  "};
    const DayNumber monday = D(1, 1, 2024);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(WeekdayOfDayNumber(monday + k), k + 1);
        EXPECT_EQ(WeekdayText(monday + k), expected[k]);
        EXPECT_EQ(WeekdayText(monday + k + 7 * 1000), expected[k]);
        EXPECT_EQ(WeekdayText(monday + k - 7 * 100000), expected[k]);  // negative day numbers
        // WeekdayNames holds the names without padding and is indexed by the weekday number, hence
        // k + 1.
        EXPECT_EQ(std::string(WeekdayNames[k + 1]) + std::string(8 - std::string(WeekdayNames[k + 1]).size(), ' '),
                  expected[k]);
    }
}

// The quotient is rounded down, and the remainder takes the sign of the divisor: 7 = -4 * -2 - 1.
// The plain % operator of C++ would give -1 for -1 and 7, which is no use as a weekday index.
TEST(DayNumberTest, FloorHelpersGiveARemainderInRange) {
    EXPECT_EQ(FloorMod(-1, 7), 6);
    EXPECT_EQ(FloorMod(-7, 7), 0);
    EXPECT_EQ(FloorMod(13, 7), 6);
    EXPECT_EQ(FloorDiv(-1, 7), -1);
    EXPECT_EQ(FloorDiv(-7, 7), -1);
    EXPECT_EQ(FloorDiv(-8, 7), -2);
    EXPECT_EQ(FloorDiv(8, 7), 1);
    EXPECT_EQ(FloorDiv(7, -2), -4);
    EXPECT_EQ(FloorMod(7, -2), -1);
}

TEST(DayNumberTest, SystemClockGivesTheLocalDate) {
    // Works out the local date apart from the class under test; tm counts months from 0 and years
    // from 1900.
    auto localDay = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return D(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    };
    const SystemClock clock;
    // The local date is taken before and after the call, so a midnight between them does not fail
    // the test.
    const DayNumber before = localDay();
    const CivilDate date = clock.today();
    const DayNumber after = localDay();
    const DayNumber today = DayNumberOfDate(date.day, date.month, date.year);
    EXPECT_TRUE(today == before || today == after) << today;
    EXPECT_EQ(DateOfDayNumber(today), date);

    // The seconds are enclosed between two readings in the same way, as time may pass between the
    // calls.
    const std::int64_t first = std::time(nullptr);
    const std::int64_t now = clock.utcSeconds();
    EXPECT_GE(now, first);
    EXPECT_LE(now, static_cast<std::int64_t>(std::time(nullptr)));
}

TEST(DayNumberTest, TodayIsTheDayOfTheClocksDate) {
    // A clock whose date the test sets by hand, so the result does not depend on the day of the
    // run. The seconds are defined because Clock requires them.
    struct FixedClock final : Clock {
        CivilDate date;
        CivilDate today() const override { return date; }
        std::int64_t utcSeconds() const override { return 0; }
    } clock;
    clock.date = {29, 2, 2000};
    EXPECT_EQ(TodayDayNumber(clock), 51603);
    clock.date = {1, 1, 1700};
    EXPECT_EQ(TodayDayNumber(clock), -58028);
}

}  // namespace
}  // namespace kal
