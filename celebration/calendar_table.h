#pragma once
// The calendar of celebrations as written in the books: the General Roman
// Calendar as kept in the Czech dioceses, the Czech national proper, the
// proper of Bohemia and of Moravia and of the eight dioceses. Each entry is
// one line of calendar_table.inc; the rules that place them on the days of a
// year are in celebrations.h.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kal {

// The calendars one can choose. Each proper calendar is its parent's with its
// own entries added or put in place of the parent's entry of the same key.
enum class CalendarLayer : std::uint8_t {
    General,  // the General Roman Calendar alone
    Czech,    // the national calendar of the Czech dioceses
    Cechy,
    Morava,
    Praha,
    Litomerice,
    HradecKralove,
    CeskeBudejovice,
    Plzen,
    Brno,
    Olomouc,
    OstravaOpava,
};
inline constexpr int kCalendarLayerCount = 12;

// None for General.
std::optional<CalendarLayer> ParentLayer(CalendarLayer layer);
// Whether `ancestor` is `layer` or one of its parents.
bool LayerIncludes(CalendarLayer layer, CalendarLayer ancestor);
// "general", "cz", "cechy", "morava", "praha", "litomerice", "hradec",
// "budejovice", "plzen", "brno", "olomouc", "ostrava".
std::string_view LayerName(CalendarLayer layer);
std::optional<CalendarLayer> LayerByName(std::string_view name);

enum class Colour : std::uint8_t { White, Red, Green, Violet, Rose, Black };
// "white", "red", "green", "violet", "rose", "black".
std::string_view ColourName(Colour c);

enum class Grade : std::uint8_t {
    Solemnity,
    Feast,
    Memorial,
    OptionalMemorial,
    AllSouls,  // ranked with the solemnities, but none
    Removed,   // the parent's entry of this key is not kept here
};

// Days that move from year to year.
enum class Movable : std::uint8_t {
    None,
    BaptismOfTheLord,          // the Sunday after 6 January
    HolyFamily,                // the Sunday in the octave of Christmas, else 30 December
    Ascension,                 // Easter + 39
    Pentecost,                 // Easter + 49
    MaryMotherOfTheChurch,     // Monday after Pentecost
    JesusHighPriest,           // Thursday after Pentecost
    Trinity,                   // Sunday after Pentecost
    CorpusChristi,             // Thursday after Trinity
    SacredHeart,               // Friday after the second Sunday after Pentecost
    ImmaculateHeart,           // the Saturday after it
    ChristTheKing,             // the last Sunday before Advent
};

struct EntryDate {
    std::int8_t day = 0;    // 0 for a movable entry
    std::int8_t month = 0;
    Movable movable = Movable::None;
};
constexpr EntryDate On(int day, int month) {
    return {static_cast<std::int8_t>(day), static_cast<std::int8_t>(month), Movable::None};
}
constexpr EntryDate Moving(Movable m) { return {0, 0, m}; }

enum EntryFlag : std::uint8_t {
    kNoFlag = 0,
    kOfTheLord = 1,     // a feast of the Lord replaces a Sunday of the year
    kPrivileged = 2,    // Christmas, Epiphany, Ascension, Pentecost: rank 2
    kBlackAllowed = 4,  // All Souls
    kGeneralRank = 8,   // moved in a proper calendar, ranked still as in the general one
};

struct CalendarEntry {
    const char* key;  // the same key in a proper calendar replaces the parent's entry
    CalendarLayer layer;
    EntryDate date;
    Grade grade;
    std::uint8_t flags;
    Colour colour;
    std::int16_t fromYear;   // first year kept
    std::int16_t untilYear;  // last year kept; 0 for still kept
    const char* title;       // UTF-8, as the Czech missal names it
    const char* short35;     // at most 35 bytes in code page 1250; empty: the title fits
    const char* short10;     // at most 10 bytes in code page 852; empty for optional memorials
};

std::span<const CalendarEntry> CalendarEntries();

// The table's entries by key, made when compiling: each key's entries
// together, the nearest calendar's first (a proper calendar's before its
// parent's), then in the table's order. Indices into CalendarEntries().
struct KeyedEntry {
    std::uint16_t index;
    bool firstOfKey;
};
std::span<const KeyedEntry> EntriesByKey();
// Every entry in the order of precedence, made when compiling: by rank, the
// feasts of the Lord and then the movable days first among equal ranks, then
// in the table's order. Indices into CalendarEntries().
std::span<const std::uint16_t> EntriesByPrecedence();

// The rank of the entry in the table of liturgical days (1..13).
int EntryRank(const CalendarEntry& e);
// The title in at most 35 (LITURDEN) or 10 (LITURDOS) code-page bytes, UTF-8.
std::string_view ShortTitle35(const CalendarEntry& e);
std::string_view ShortTitle10(const CalendarEntry& e);

}  // namespace kal
