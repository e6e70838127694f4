#include "engine/day_name.h"

#include <charconv>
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

// A name built in one string: a year's celebrations name most of its days.
// WEEKDAY N. REST, or N. REST without a weekday.
std::string WithOrdinal(const char* weekday, std::int64_t n, const char* rest) {
    std::string s;
    s.reserve(48);
    if (weekday != nullptr) {
        s += weekday;
        s += ' ';
    }
    char digits[24];
    s.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    s += ". ";
    s += rest;
    return s;
}

std::string Joined(const char* weekday, const char* rest) {
    std::string s;
    s.reserve(40);
    s += weekday;
    s += rest;
    return s;
}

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
        if (!sunday) return Joined(kWeekdays[d.weekday], " v době vánoční");
        // Without the Baptism of the Lord its Sunday, always 7 to 13 January,
        // is the first after Epiphany; the Sundays before it count from
        // Christmas Day (the label's number counts back from the Baptism).
        if (d.dayNumber == d.refs.baptismSunday) return "1. neděle po Zjevení Páně";
        const auto year = static_cast<std::int16_t>(month == 12 ? d.date.year : d.date.year - 1);
        return WithOrdinal(nullptr, (d.dayNumber - DayNumberOfDate(25, 12, year) + 6) / 7, "neděle po Narození Páně");
    }
    if (month == 12) return WithOrdinal(nullptr, day - 24, "den v oktávu Narození Páně");
    if (day == 1) return "Slavnost Matky Boží, Panny Marie";
    if (day == 6) return "Slavnost Zjevení Páně";
    if (sunday) return "2. neděle po Narození Páně";
    return Joined(kWeekdays[d.weekday], day < 6 ? " v době vánoční" : " po Zjevení Páně");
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
    const char* weekday = kWeekdays[d.weekday];
    const std::int64_t week = WeekOf(d);
    switch (d.season) {
        case Season::Advent:
            if (sunday) return WithOrdinal(nullptr, d.sundayNumber, "neděle adventní");
            return WithOrdinal(weekday, week, "adventního týdne");
        case Season::Christmas:
            return ChristmasName(d, catholicMode);
        case Season::Lent:
            if (sunday) return WithOrdinal(nullptr, d.sundayNumber, "neděle postní");
            if (week == 0) return Joined(weekday, " po Popeleční středě");
            if (week == 6) return Joined(weekday, " Svatého týdne");
            return WithOrdinal(weekday, week, "postního týdne");
        case Season::Easter:
            if (sunday) return WithOrdinal(nullptr, d.sundayNumber, "neděle velikonoční");
            if (week == 1) return Joined(weekday, " v oktávu velikonočním");
            return WithOrdinal(weekday, week, "velikonočního týdne");
        case Season::Ordinary:
            break;
    }
    if (sunday) return WithOrdinal(nullptr, d.sundayNumber, "neděle v mezidobí");
    return WithOrdinal(weekday, week, "týdne v mezidobí");
}

}  // namespace kal
