#include "engine/day_name.h"

#include <cstdint>

namespace kal {

namespace {

constexpr const char* kWeekdays[8] = {"", "pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"};

// Indexed by MovableFeast.
constexpr const char* kFeastNames[] = {
    "",
    "Svátek Křtu Páně",
    "Svátek Svaté rodiny Ježíše, Marie a Josefa",
    "Popeleční středa",
    "Květná (pašijová) neděle",
    "Zelený čtvrtek",
    "Velký pátek",
    "Bílá sobota",
    "Velikonoční neděle Zmrtvýchvstání Páně",
    "Slavnost Nanebevstoupení Páně",
    "Slavnost Seslání Ducha Svatého",
    "Slavnost Nejsvětější Trojice",
    "Slavnost Těla a Krve Páně",
    "Slavnost Nejsvětějšího Srdce Ježíšova",
    "Slavnost Ježíše Krista Krále",
};
static_assert(sizeof kFeastNames / sizeof kFeastNames[0] == static_cast<int>(MovableFeast::ChristTheKing) + 1);

std::string Ordinal(std::int64_t n) { return std::to_string(n) + ". "; }

// The week of the season the day lies in: the whole part of W. The days from
// Christ the King to the Saturday after it are the 34th week.
std::int64_t WeekOf(const LiturgicalDay& d) {
    if (d.seasonRule == SeasonRule::ChristTheKingWeek) return 34;
    return FloorDiv(d.weekSevenths, 7);
}

std::string ChristmasName(const LiturgicalDay& d, bool catholicMode) {
    const int day = d.date.day;
    const int month = d.date.month;
    const bool sunday = d.weekday == 7;
    if (month == 12 && day == 25) return catholicMode ? "Slavnost Narození Páně" : "Narození Páně";
    if (!catholicMode) {
        if (!sunday) return std::string(kWeekdays[d.weekday]) + " v době vánoční";
        // Without the Baptism of the Lord its Sunday, always 7 to 13 January,
        // is the first after Epiphany; the Sundays before it count from
        // Christmas Day (the label's number counts back from the Baptism).
        if (d.dayNumber == d.refs.baptismSunday) return "1. neděle po Zjevení Páně";
        const auto year = static_cast<std::int16_t>(month == 12 ? d.date.year : d.date.year - 1);
        return Ordinal((d.dayNumber - DayNumberOfDate(25, 12, year) + 6) / 7) + "neděle po Narození Páně";
    }
    if (month == 12) return Ordinal(day - 24) + "den v oktávu Narození Páně";
    if (day == 1) return "Slavnost Matky Boží, Panny Marie";
    if (day == 6) return "Slavnost Zjevení Páně";
    if (sunday) return "2. neděle po Narození Páně";
    return std::string(kWeekdays[d.weekday]) + (day < 6 ? " v době vánoční" : " po Zjevení Páně");
}

}  // namespace

const char* SeasonName(Season s) {
    switch (s) {
        case Season::Advent: return "doba adventní";
        case Season::Christmas: return "doba vánoční";
        case Season::Lent: return "doba postní";
        case Season::Easter: return "doba velikonoční";
        case Season::Ordinary: break;
    }
    return "mezidobí";
}

const char* CzechWeekdayName(int weekday) { return weekday >= 1 && weekday <= 7 ? kWeekdays[weekday] : ""; }

std::string DayName(const LiturgicalDay& d, bool catholicMode) {
    const MovableFeast feast = LiturdenMovableFeast(d, catholicMode);
    if (feast != MovableFeast::None) return kFeastNames[static_cast<int>(feast)];

    const bool sunday = d.weekday == 7;
    const std::string weekday = kWeekdays[d.weekday];
    const std::int64_t week = WeekOf(d);
    switch (d.season) {
        case Season::Advent:
            if (sunday) return Ordinal(d.sundayNumber) + "neděle adventní";
            return weekday + " " + Ordinal(week) + "adventního týdne";
        case Season::Christmas:
            return ChristmasName(d, catholicMode);
        case Season::Lent:
            if (sunday) return Ordinal(d.sundayNumber) + "neděle postní";
            if (week == 0) return weekday + " po Popeleční středě";
            if (week == 6) return weekday + " Svatého týdne";
            return weekday + " " + Ordinal(week) + "postního týdne";
        case Season::Easter:
            if (sunday) return Ordinal(d.sundayNumber) + "neděle velikonoční";
            if (week == 1) return weekday + " v oktávu velikonočním";
            return weekday + " " + Ordinal(week) + "velikonočního týdne";
        case Season::Ordinary:
            break;
    }
    if (sunday) return Ordinal(d.sundayNumber) + "neděle v mezidobí";
    return weekday + " " + Ordinal(week) + "týdne v mezidobí";
}

}  // namespace kal
