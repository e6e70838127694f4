#pragma once
// Day numbers, civil dates, weekdays and the two fixed texts of a day.
//
// Every function is defined for every 32-bit input; results are exact from
// Julian Day 0 (24 November -4713) to 31 December 9999. Outside that range the
// 16-bit civil fields wrap, which keeps the programs running on any paging.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/fixed_text.h"

namespace kal {

using DayNumber = std::int32_t;

// The Julian Day Number of DayNumber 0 (17 November 1858).
inline constexpr std::int32_t kDayNumberOffset = 2400001;

struct CivilDate {
    std::int16_t day = 1;
    std::int16_t month = 1;
    std::int16_t year = 1;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

std::int32_t JulianDayOfDate(std::int16_t day, std::int16_t month, std::int16_t year);
void DateOfJulianDay(std::int32_t julianDay, std::int16_t& day, std::int16_t& month,
                     std::int16_t& year);
// 1 Monday .. 7 Sunday.
int WeekdayOfJulianDay(std::int32_t julianDay);
int WeekdayOfDate(std::int16_t day, std::int16_t month, std::int16_t year);

DayNumber DayNumberOfDate(std::int16_t day, std::int16_t month, std::int16_t year);
void DateOfDayNumber(DayNumber n, std::int16_t& day, std::int16_t& month, std::int16_t& year);
CivilDate DateOfDayNumber(DayNumber n);
int WeekdayOfDayNumber(DayNumber n);

// The Sunday on or before d; d itself when it is a Sunday.
DayNumber SundayOnOrBefore(DayNumber d);

// " 5. 3.1997", "15. 3.  44 pr.n.l." for year -43: plain ASCII.
std::string DateText(std::int16_t day, std::int16_t month, std::int16_t year);
std::string DateTextOfDayNumber(DayNumber n);
// Eight characters, plain ASCII: "pondeli " .. "nedele  ".
std::string WeekdayText(DayNumber n);
// Index 1..7; entry 0 is unused.
extern const char* const WeekdayNames[8];

// The same texts written over out: a day list rewrites its texts for every
// day, and keeping the strings' storage keeps that cheap. This one writes any
// date; AssignDateText (below) the usual ones inline and the others with it.
void AssignDateTextInFull(std::string& out, std::int16_t day, std::int16_t month, std::int16_t year);
void AssignWeekdayText(std::string& out, int weekday);  // weekday 1..7

// A day list's dates, of the years 1000 to 9999, over the last day's of the
// same length: written in place from the table, inline in the day's loop.
inline void AssignDateText(std::string& out, std::int16_t day, std::int16_t month, std::int16_t year) {
    if (out.size() == 10 && day >= 0 && day < 100 && month >= 0 && month < 100 && year >= 1000 && year <= 9999) {
        char* p = out.data();
        const auto y = static_cast<std::uint32_t>(year);
        std::memcpy(p, kTwoDigits.blank[day], 2);
        p[2] = '.';
        std::memcpy(p + 3, kTwoDigits.blank[month], 2);
        p[5] = '.';
        std::memcpy(p + 6, kTwoDigits.zero[y / 100], 2);
        std::memcpy(p + 8, kTwoDigits.zero[y % 100], 2);
        return;
    }
    AssignDateTextInFull(out, day, month, year);
}

// Where the programs learn what day it is. Each reads it once at start and
// passes the day on as a value, so a program left running past midnight keeps
// its first day; tests give a day of their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual CivilDate today() const = 0;  // the local calendar date
    // The instant, in seconds since 1970-01-01 00:00 UTC: what an export
    // stamps as the time it was made.
    virtual std::int64_t utcSeconds() const = 0;
};

// The system's clock in the local time zone.
class SystemClock final : public Clock {
public:
    CivilDate today() const override;
    std::int64_t utcSeconds() const override;
};

DayNumber TodayDayNumber(const Clock& clock);

// Floor division and modulo for the places that need a remainder in 0..d-1.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t d) {
    std::int64_t q = a / d;
    return (a % d != 0 && ((a < 0) != (d < 0))) ? q - 1 : q;
}
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t d) { return a - FloorDiv(a, d) * d; }

}  // namespace kal
