#pragma once
// The liturgical information of one day.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/day_number.h"

namespace kal {

// All texts are single-byte code-page strings: comments in code page 852,
// LITURDEN's feast names in 1250, LITURDOS's in plain ASCII.
struct DayRecord {
    std::string weekdayName;
    std::string dateText;
    std::string psalterWeek;
    std::string sundayLabel;
    std::string seasonCode;
    std::string movableFeast;
    std::string fixedFeast;
    std::string comment;
    // Where the lookup keeps fixedFeast when it is the user's feast as
    // feastFor gave it, else null. A caller whose lookup keeps each text
    // unchanged in one place may know the text by it.
    const char* fixedFeastAt = nullptr;
};

// The celebrations that a row's built-in texts already name (its movable
// feast), so that a calendar's name for the day does not say them again.
enum class RowFeast : std::uint8_t {
    None,
    BaptismOfTheLord,
    HolyFamily,
    Easter,
    Ascension,
    Pentecost,
    Trinity,
    CorpusChristi,
    SacredHeart,
    ChristTheKing,
    // LITURDOS's dated ones
    Transfiguration,
    Wenceslaus,
    AllSaints,
    Christmas,
    MotherOfGod,
    Assumption,
    Epiphany,
    Presentation,
    Joseph,
    Annunciation,
    ImmaculateConception,
    JohnBaptistBirth,
    PeterPaul,
};

// The comment and feast lookups the computation asks; the data library
// implements them over its stores, tests over whatever they like.
class DayLookup {
public:
    virtual ~DayLookup() = default;
    virtual std::string_view commentFor(DayNumber day) const = 0;
    virtual std::string_view feastFor(std::int16_t day, std::int16_t month) const = 0;
    // The computed calendar's short name for the day, asked where the user's
    // file has no entry; null: the files leave the computed calendar off, and
    // the row keeps its built-in texts as they always were.
    virtual const std::string* calendarFeastFor(DayNumber /*day*/, RowFeast /*shown*/) const { return nullptr; }
};

enum class Program { Liturden, Liturdos };

struct DayContext {
    Program program = Program::Liturden;
    bool catholicMode = true;  // read by LITURDEN only
    const DayLookup* lookup = nullptr;  // none: no comments, no feasts
};

// The reference days of a year.
struct YearReferences {
    DayNumber easterDay;            // E
    DayNumber christmasEve;         // X
    DayNumber christTheKingSunday;  // K
    DayNumber baptismSunday;        // B
    DayNumber holyFamilyDay;        // H
};

YearReferences ComputeYearReferences(std::int16_t year);

enum class Season { Ordinary, Advent, Christmas, Lent, Easter };
const char* SeasonCode(Season s);  // "MEZ", "ADV", "VAN", "POS", "VEL"
// The season of day n of the civil year refs are of, without the rest of the
// day: cheap for every day of a year.
Season SeasonOfDay(DayNumber n, const YearReferences& refs);

// The season rule day n falls under. The seven from Lent on are tested in
// this order, a later match replacing an earlier one; each gives the season
// (Ordinary Time where none is named) and the week value W = (n - R) / 7 + s.
enum class SeasonRule {
    ChristTheKingWeek,            // K .. K+6 match no rule: W is 0
    Lent,                         // E-46 <= n < E:   R = E-49
    EasterSeason,                 // E <= n <= E+49:  R = E-7
    Advent,                       // K+7 <= n <= X:   R = K
    ChristmasInDecember,          // X < n:           R = K
    ChristmasInJanuary,           // n <= B:          R = B, s = 3
    OrdinaryTimeFromBaptism,      // B < n < E-46:    R = B, s = 1
    OrdinaryTimeToChristTheKing,  // E+49 < n < K:    R = K, s = 34
};

// Everything of one day except its texts.
struct LiturgicalDay {
    DayNumber dayNumber;
    CivilDate date;
    int weekday;            // 1..7
    YearReferences refs;
    Season season;
    SeasonRule seasonRule;
    std::int64_t weekSevenths;  // W x 7 after the season rules (W is a whole number on Sundays)
    int psalterWeek;        // 1..4, or 0 for none
    int readingCycle;       // 1..3 (A, B, C), the label's letter: changes the Monday after K
    int sundayNumber;       // the label's number on Sundays, else 0
    // The liturgical year begins on the First Sunday of Advent (K + 7) and is
    // named after the civil year it ends in; both cycles follow it.
    int liturgicalYear;
    int sundayCycle;        // 1..3 (A, B, C)
    int weekdayCycle;       // 1 (I) in odd liturgical years, 2 (II) in even ones
};

LiturgicalDay ComputeLiturgicalDay(DayNumber n);

// LITURDEN's movable feasts, in the order in which a later one wins.
enum class MovableFeast {
    None,
    BaptismOfTheLord,
    HolyFamily,
    AshWednesday,
    PalmSunday,
    MaundyThursday,
    GoodFriday,
    HolySaturday,
    Easter,
    Ascension,
    Pentecost,
    Trinity,
    CorpusChristi,
    SacredHeart,
    ChristTheKing,
};
// The feast LITURDEN shows on the day; the Catholic-only ones only in catholicMode.
MovableFeast LiturdenMovableFeast(const LiturgicalDay& day, bool catholicMode);

// Fills rec for day n; the record is overwritten completely.
void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx);
// The same, giving the weekday index (1..7) as well.
int ComputeDayRecordWeekday(DayNumber n, DayRecord& rec, const DayContext& ctx);
// Eight bytes of weekday text for each weekday 1..7 (row 0 unused).
using WeekdayForms = char[8][8];
// The same with rec.weekdayName from forms instead of the plain texts.
int ComputeDayRecordWeekday(DayNumber n, DayRecord& rec, const DayContext& ctx, const WeekdayForms& forms);
// The same, keeping the day's computed values for a caller that needs more than the texts.
void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay& day);

}  // namespace kal
