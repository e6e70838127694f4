#pragma once
// Helpers shared by the engine tests.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/day_number.h"
#include "engine/liturgical_day.h"

namespace kal::test {

// The day count of std::chrono, which serves as the independent calendar.
inline constexpr std::chrono::sys_days kDayZero =
    std::chrono::sys_days{std::chrono::year{1858} / std::chrono::November / 17};

inline DayNumber ToDayNumber(std::chrono::sys_days d) {
    return static_cast<DayNumber>((d - kDayZero).count());
}
inline std::chrono::sys_days ToSysDays(DayNumber n) { return kDayZero + std::chrono::days{n}; }

// DayNumber of a civil date by chrono, not by the engine.
inline DayNumber D(int day, int month, int year) {
    return ToDayNumber(std::chrono::sys_days{std::chrono::year{year} /
                                             std::chrono::month{static_cast<unsigned>(month)} /
                                             std::chrono::day{static_cast<unsigned>(day)}});
}

// Floor division, so that the oracles below hold for negative years too.
constexpr long long Div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr long long Mod(long long a, long long b) { return a - Div(a, b) * b; }

// Gregorian Easter Sunday by Oudin's algorithm, a different route from the
// engine's computus.
inline std::chrono::sys_days OudinEaster(int year) {
    const long long y = year;
    const long long g = Mod(y, 19);
    const long long c = Div(y, 100);
    const long long h = Mod(c - Div(c, 4) - Div(8 * c + 13, 25) + 19 * g + 15, 30);
    const long long i = h - Div(h, 28) * (1 - Div(29, h + 1) * Div(21 - g, 11));
    const long long j = Mod(y + Div(y, 4) + i + 2 - c + Div(c, 4), 7);
    const long long l = i - j;
    const long long month = 3 + Div(l + 40, 44);
    const long long day = l + 28 - 31 * Div(month, 4);
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                 std::chrono::day{static_cast<unsigned>(day)}};
}

// Comments by day and feasts by day and month, as the data library would give them.
class FakeLookup : public DayLookup {
public:
    std::map<DayNumber, std::string> comments;
    std::map<std::pair<int, int>, std::string> feasts;  // (day, month)

    std::string_view commentFor(DayNumber day) const override {
        auto it = comments.find(day);
        return it == comments.end() ? std::string_view{} : std::string_view{it->second};
    }
    std::string_view feastFor(std::int16_t day, std::int16_t month) const override {
        auto it = feasts.find({day, month});
        return it == feasts.end() ? std::string_view{} : std::string_view{it->second};
    }
};

}  // namespace kal::test
