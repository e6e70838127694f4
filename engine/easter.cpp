/*
 * Turns a year into the day number of its Easter Sunday. Both computations yield a day and a
 * month, March or April, which DayNumberOfDate then converts; no state is kept between calls.
 */
#include "engine/easter.h"

namespace kal {

namespace {

// Gauss's Easter for 1700..2199 as day and month; false for other years.
bool GaussEaster(std::int16_t year, int& day, int& month) {
    int m;
    int n;
    if (year >= 1700 && year <= 1799) {
        m = 23, n = 3;
    } else if (year >= 1800 && year <= 1899) {
        m = 23, n = 4;
    } else if (year >= 1900 && year <= 2099) {
        m = 24, n = 5;
    } else if (year >= 2100 && year <= 2199) {
        m = 24, n = 6;
    } else {
        // day and month stay unset here, so the caller must fill them another way.
        return false;
    }
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int d = (19 * a + m) % 30;
    const int e = (2 * b + 4 * c + 6 * d + n) % 7;
    std::int32_t t = d + e - 9;
    if (t > 0) {
        // 1981 gives d = 29, e = 6 and t = 26, which becomes 19 April.
        if (t == 26) t = 19;
        // 1954 has a = 16, d = 28, e = 6: t = 25 becomes 18 April.
        if (t == 25 && d == 28 && a > 10) t = 18;
        day = t, month = 4;
        return true;
    }
    // Here d + e is at most 9: 2024 has d = 4, e = 5, so 31 March.
    day = d + e + 22, month = 3;
    return true;
}

void GregorianEaster(std::int16_t year, int& day, int& month) {
    // The anonymous Gregorian computus, with floor arithmetic so that it holds
    // for years before 1 and after 9999 as well.
    const std::int64_t y = year;
    const std::int64_t a = FloorMod(y, 19);
    const std::int64_t b = FloorDiv(y, 100);
    const std::int64_t c = FloorMod(y, 100);
    const std::int64_t d = FloorDiv(b, 4);
    const std::int64_t e = FloorMod(b, 4);
    const std::int64_t f = FloorDiv(b + 8, 25);
    const std::int64_t g = FloorDiv(b - f + 1, 3);
    const std::int64_t h = FloorMod(19 * a + b - d - g + 15, 30);
    const std::int64_t i = FloorDiv(c, 4);
    const std::int64_t k = FloorMod(c, 4);
    const std::int64_t l = FloorMod(32 + 2 * e + 2 * i - h - k, 7);
    // m is 0 or 1; 1 takes the date back a week.
    const std::int64_t m = FloorDiv(a + 11 * h + 22 * l, 451);
    // 114 is 3 * 31 + 21, so h = l = 0 gives 22 March, the earliest date.
    month = static_cast<int>(FloorDiv(h + l - 7 * m + 114, 31));
    day = static_cast<int>(FloorMod(h + l - 7 * m + 114, 31)) + 1;
}

}  // namespace

DayNumber GregorianEasterDayNumber(std::int16_t year) {
    int day, month;
    GregorianEaster(year, day, month);
    return DayNumberOfDate(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month), year);
}

DayNumber EasterDayNumber(std::int16_t year) {
    int day, month;
    // The fallback sets both values whenever GaussEaster returns false.
    if (!GaussEaster(year, day, month)) GregorianEaster(year, day, month);
    return DayNumberOfDate(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month), year);
}

}  // namespace kal
