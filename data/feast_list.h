#pragma once
// The user's fixed-date feasts: liturden.sva (LITURDEN) and svatky.dat (LITURDOS).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "celebration/calendar_table.h"

namespace kal {

enum class FeastFileKind {
    Liturden,  // code page 1250, 35-byte texts, 400 entries, the switch line
    Liturdos,  // code page 852, 10-byte texts, 366 entries
};

inline constexpr int maxFeastsLiturden = 400;
inline constexpr int maxFeastsLiturdos = 366;
// The switch line that turns the computed calendar on, followed by a layer's
// name ("cz", "brno", ...).
inline constexpr std::string_view kCalendarSwitch = "KALENDAR=";

double feastKey(int day, int month);

struct FeastEntry {
    double key = 0;
    std::string text;
};

struct FeastParseResult {
    std::vector<FeastEntry> entries;
    bool catholicModeOff = false;  // a switch line "KATOL=0" was read
    // The switch line "KALENDAR=name" (both files; the last one counts):
    // the computed calendar of that layer names the days the file leaves free.
    std::optional<CalendarLayer> calendar;
    int unknownCalendarLine = 0;   // the line of a switch naming no layer (1-based), else 0
    std::string unknownCalendarName;
    bool tooMany = false;          // the limit was reached with more to read
};

// Reads a feast file's bytes. A file without any CR ends its lines at LF; a
// file that is valid UTF-8 with non-ASCII bytes is converted to the kind's
// code page first. Never throws.
FeastParseResult ParseFeasts(std::string_view bytes, FeastFileKind kind);

// Reads one 3-column field as the run time's string-to-integer conversion does:
// leading blanks, a sign, decimal digits or "$" and hex digits; 0 otherwise.
int ParseFeastField(std::string_view field);

class FeastList {
public:
    enum class LoadResult { Ok, Missing, TooMany };

    explicit FeastList(FeastFileKind kind = FeastFileKind::Liturden) : kind_(kind) { onDate_.fill(-1); }

    // Reads the file once. A missing file leaves the list empty. catholicMode
    // is switched off by the switch line (LITURDEN). TooMany: the limit was
    // hit; the program shows its message and ends. Throws DataFileError when
    // the file exists but cannot be read.
    LoadResult loadFeasts(const std::filesystem::path& file, bool& catholicMode);

    // Inline for the dates of the calendar: the day list asks it for every row.
    std::string_view feastFor(std::int16_t day, std::int16_t month) const {
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12) {
            const auto slot = static_cast<std::size_t>(month * 32 + day);
            return std::string_view(dateTexts_.data() + dateTextAt_[slot], dateTextLength_[slot]);
        }
        return feastOutsideCalendar(day, month);
    }
    // The layer the switch line turns the computed calendar on with.
    std::optional<CalendarLayer> calendar() const { return calendar_; }
    // For a switch line naming no layer (the calendar stays off): the message
    // that says so, naming the file and the line; empty otherwise. UTF-8.
    std::string switchProblem(std::string_view fileName) const;

    FeastFileKind kind() const { return kind_; }
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<FeastEntry>& entries() const { return entries_; }
    void assignEntries(std::vector<FeastEntry> entries);

private:
    FeastFileKind kind_;
    std::vector<FeastEntry> entries_;
    std::optional<CalendarLayer> calendar_;
    int unknownCalendarLine_ = 0;
    std::string unknownCalendarName_;
    // For every day 1..31 of every month 1..12, the position of its feast
    // (-1: none), made from the entries by the matching rule itself.
    std::array<std::int16_t, 13 * 32> onDate_{};  // month x 32 + day
    // The texts of those feasts one after another in date order, where a day
    // list going through the days finds them in turn: where each begins and
    // how long it is (0: none).
    std::string dateTexts_;
    std::array<std::uint32_t, 13 * 32> dateTextAt_{};
    std::array<std::uint32_t, 13 * 32> dateTextLength_{};
    std::string_view feastOutsideCalendar(std::int16_t day, std::int16_t month) const;
};

}  // namespace kal
