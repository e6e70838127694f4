#include "engine/day_number.h"

#include <cstring>
#include <ctime>

#include "engine/fixed_text.h"

namespace kal {

namespace {

// The 16-bit civil fields of the old programs; wider values wrap.
std::int16_t To16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

void DateOfJulianDay64(std::int64_t j, std::int16_t& day, std::int16_t& month, std::int16_t& year) {
    // Fliegel and Van Flandern; each division truncates before the next step.
    // Only the 400-year cycles n need 64 bits: after them |l| < 36525 and
    // |n| < 59000, so the rest fits in 32.
    const std::int64_t l0 = j + 68569;
    const auto n = static_cast<std::int32_t>((4 * l0) / 146097);
    auto l = static_cast<std::int32_t>(l0 - (146097 * static_cast<std::int64_t>(n) + 3) / 4);
    const std::int32_t i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const std::int32_t k = (80 * l) / 2447;
    day = To16(l - (2447 * k) / 80);
    l = k / 11;
    month = To16(k + 2 - 12 * l);
    year = To16(100 * (n - 49) + i + l);
}

// A remainder in 0..6 of any 32-bit value.
int Mod7(std::int32_t v) {
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

constexpr const char* kWeekdayNames[8] = {"", "pondeli", "utery", "streda", "ctvrtek", "patek", "sobota", "nedele"};

// The names padded to the eight columns of the weekday text, made from the
// names when compiling.
struct PaddedNames {
    char text[8][8];
    constexpr PaddedNames() : text() {
        for (int k = 0; k < 8; ++k) {
            int i = 0;
            for (; kWeekdayNames[k][i] != '\0'; ++i) text[k][i] = kWeekdayNames[k][i];
            for (; i < 8; ++i) text[k][i] = ' ';
        }
    }
};
constexpr PaddedNames kWeekdayTexts;

}  // namespace

const char* const WeekdayNames[8] = {kWeekdayNames[0], kWeekdayNames[1], kWeekdayNames[2], kWeekdayNames[3],
                                     kWeekdayNames[4], kWeekdayNames[5], kWeekdayNames[6], kWeekdayNames[7]};

std::int32_t JulianDayOfDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    // With 16-bit fields every step stays below 2^27.
    const std::int32_t a = (month - 14) / 12;
    const std::int32_t t1 = (1461 * (year + 4800 + a)) / 4;
    const std::int32_t t2 = (367 * (month - 2 - 12 * a)) / 12;
    const std::int32_t t3 = (3 * ((year + 4900 + a) / 100)) / 4;
    return day - 32075 + t1 + t2 - t3;
}

void DateOfJulianDay(std::int32_t julianDay, std::int16_t& day, std::int16_t& month,
                     std::int16_t& year) {
    DateOfJulianDay64(julianDay, day, month, year);
}

int WeekdayOfJulianDay(std::int32_t julianDay) {
    // A remainder in 0..6 keeps days before Julian Day 0 on the right weekday too.
    return Mod7(julianDay) + 1;
}

int WeekdayOfDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    return WeekdayOfJulianDay(JulianDayOfDate(day, month, year));
}

DayNumber DayNumberOfDate(std::int16_t day, std::int16_t month, std::int16_t year) {
    return JulianDayOfDate(day, month, year) - kDayNumberOffset;
}

void DateOfDayNumber(DayNumber n, std::int16_t& day, std::int16_t& month, std::int16_t& year) {
    DateOfJulianDay64(static_cast<std::int64_t>(n) + kDayNumberOffset, day, month, year);
}

CivilDate DateOfDayNumber(DayNumber n) {
    CivilDate d;
    DateOfDayNumber(n, d.day, d.month, d.year);
    return d;
}

// v + shift in 0..6 for any 32-bit v: a multiple of 7 above 2^31 keeps the
// sum positive, so that one unsigned remainder gives it.
int Mod7Shifted(std::int32_t v, int shift) {
    constexpr std::int64_t kSevens = std::int64_t{7} << 29;
    return static_cast<int>(static_cast<std::uint64_t>(std::int64_t{v} + shift + kSevens) % 7);
}

int WeekdayOfDayNumber(DayNumber n) { return Mod7Shifted(n, kDayNumberOffset % 7) + 1; }

DayNumber SundayOnOrBefore(DayNumber d) {
    // Day 4 is a Sunday. Below the lowest Sunday the result wraps, as the
    // 32-bit day count always has.
    const int back = Mod7Shifted(d, 3);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) - static_cast<std::uint32_t>(back));
}

void AssignDateTextInFull(std::string& out, std::int16_t day, std::int16_t month, std::int16_t year) {
    char buf[32];  // "-32768.-32768.32769 pr.n.l." at most
    char* p = PutTwoColumns(buf, day);
    *p++ = '.';
    p = PutTwoColumns(p, month);
    *p++ = '.';
    if (year > 0) {
        p = PutFourColumns(p, year);
    } else {
        p = PutRightAligned(p, 1 - static_cast<std::int64_t>(year), 4);
        std::memcpy(p, " pr.n.l.", 8);
        p += 8;
    }
    const auto n = static_cast<std::size_t>(p - buf);
    // The years 1000 to 9999 give 10 characters: a copy of known length.
    if (n == 10) OverwriteText(out, buf, 10);
    else out.assign(buf, n);
}

void AssignWeekdayText(std::string& out, int weekday) { OverwriteText(out, kWeekdayTexts.text[weekday], 8); }

std::string DateText(std::int16_t day, std::int16_t month, std::int16_t year) {
    std::string out;
    AssignDateText(out, day, month, year);
    return out;
}

std::string DateTextOfDayNumber(DayNumber n) {
    const CivilDate d = DateOfDayNumber(n);
    return DateText(d.day, d.month, d.year);
}

std::string WeekdayText(DayNumber n) {
    std::string text;
    AssignWeekdayText(text, WeekdayOfDayNumber(n));
    return text;
}

CivilDate SystemClock::today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{To16(local.tm_mday), To16(local.tm_mon + 1), To16(local.tm_year + 1900)};
}

std::int64_t SystemClock::utcSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

DayNumber TodayDayNumber(const Clock& clock) {
    const CivilDate d = clock.today();
    return DayNumberOfDate(d.day, d.month, d.year);
}

}  // namespace kal
