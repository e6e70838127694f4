#include "engine/liturgical_day.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "engine/easter.h"
#include "engine/fixed_text.h"

namespace kal {

namespace {

// The days of a year that the rules and the feasts count from.
enum class Reference { Easter, ChristmasEve, ChristTheKing, Baptism, HolyFamily };

// Reference days come from 16-bit years: they and a few months around them
// lie far inside 32 bits (below 2^27). Each read straight from the year's
// references, in the order of Reference.
constexpr DayNumber YearReferences::*kReferenceDays[] = {
    &YearReferences::easterDay, &YearReferences::christmasEve, &YearReferences::christTheKingSunday,
    &YearReferences::baptismSunday, &YearReferences::holyFamilyDay,
};

DayNumber DayOf(const YearReferences& refs, Reference from, int offset) {
    return refs.*kReferenceDays[static_cast<std::size_t>(from)] + offset;
}

// W = (n - R) / 7 + add with R = the reference day plus offset; indexed by SeasonRule.
struct RuleWeek {
    Season season;
    Reference from;
    int offset;
    int add;
};
constexpr RuleWeek kRuleWeeks[] = {
    {Season::Ordinary, Reference::ChristTheKing, 0, 0},  // not counted: W is 0
    {Season::Lent, Reference::Easter, -49, 0},
    {Season::Easter, Reference::Easter, -7, 0},
    {Season::Advent, Reference::ChristTheKing, 0, 0},
    {Season::Christmas, Reference::ChristTheKing, 0, 0},
    {Season::Christmas, Reference::Baptism, 0, 3},
    {Season::Ordinary, Reference::Baptism, 0, 1},
    {Season::Ordinary, Reference::ChristTheKing, 0, 34},
};
static_assert(std::size(kRuleWeeks) == static_cast<std::size_t>(SeasonRule::OrdinaryTimeToChristTheKing) + 1);

// Inline: with SeasonOfDay as a second caller it would otherwise be a call
// on every day of the rows.
[[gnu::always_inline]] inline SeasonRule RuleOf(DayNumber n, const YearReferences& refs) {
    const DayNumber e = refs.easterDay;
    const DayNumber x = refs.christmasEve;
    const DayNumber k = refs.christTheKingSunday;
    const DayNumber b = refs.baptismSunday;
    // A later rule replacing an earlier one: the last that matches, found by
    // testing from the last (most days are in Ordinary Time, the last two).
    if (e + 49 < n && n < k) return SeasonRule::OrdinaryTimeToChristTheKing;
    if (b < n && n < e - 46) return SeasonRule::OrdinaryTimeFromBaptism;
    if (n <= b) return SeasonRule::ChristmasInJanuary;
    if (x < n) return SeasonRule::ChristmasInDecember;
    if (k + 7 <= n && n <= x) return SeasonRule::Advent;
    if (e <= n && n <= e + 49) return SeasonRule::EasterSeason;
    if (e - 46 <= n && n < e) return SeasonRule::Lent;
    return SeasonRule::ChristTheKingWeek;
}

// The season, the week value, the psalter week, the cycle and the Sunday's
// number of out's day, whose date, weekday and reference days are set.
// Outside the exact range a day can lie far from its year's reference days,
// so the distance to them takes 64 bits. Without AllDays the cycle is left
// to the Sundays, whose label is the only text that shows it.
template <bool AllDays>
[[gnu::always_inline]] inline void ApplyRules(LiturgicalDay& out) {
    const DayNumber n = out.dayNumber;
    const DayNumber e = out.refs.easterDay;
    const DayNumber x = out.refs.christmasEve;
    const DayNumber k = out.refs.christTheKingSunday;

    const SeasonRule rule = RuleOf(n, out.refs);
    const RuleWeek& week = kRuleWeeks[static_cast<std::size_t>(rule)];
    out.season = week.season;
    out.seasonRule = rule;
    // W kept as sevenths, so that it stays exact.
    const std::int64_t sevenths = rule == SeasonRule::ChristTheKingWeek
                                      ? 0
                                      : std::int64_t{n} - DayOf(out.refs, week.from, week.offset) + 7 * week.add;
    out.weekSevenths = sevenths;

    // The psalter follows the 34th week of Ordinary Time on K..K+6, and in a
    // January whose Baptism falls on the 7th one Sunday after Christmas is
    // missing, so the weeks before it start one lower.
    std::int64_t psalterSevenths = sevenths;
    if (rule == SeasonRule::ChristTheKingWeek) psalterSevenths = 34 * 7;
    if (rule == SeasonRule::ChristmasInJanuary && DateOfDayNumber(out.refs.baptismSunday).day == 7)
        psalterSevenths -= 7;
    const std::int64_t trunc = (psalterSevenths + 21) / 7;  // Trunc(W + 3)
    int p = static_cast<int>(trunc & 3) + 1;                // & 3: the remainder in 0..3
    if (n > x) p = 1;
    if (e - 2 <= n && n < e + 7) p = 0;
    out.psalterWeek = p;

    // A multiple of 3 above the lowest 16-bit year keeps the remainder in 0..2.
    out.readingCycle = 0;
    if (AllDays || out.weekday == 7) {
        const auto year = static_cast<unsigned>(out.date.year + (n > k ? 0 : 2) + 3 * 32768);
        out.readingCycle = static_cast<int>(year % 3) + 1;
    }

    out.sundayNumber = 0;
    if (out.weekday == 7) {
        std::int64_t w = FloorDiv(2 * sevenths + 7, 14);  // W rounded
        if (out.season == Season::Christmas && w == 5) w = 1;
        if (out.season == Season::Ordinary && w == 0) w = 34;
        out.sundayNumber = static_cast<int>(w);
    }
}

// The liturgical year and its cycles, which the programs' rows do not need:
// kept off their path.
void SetCycles(LiturgicalDay& d) {
    const std::int64_t firstAdvent = static_cast<std::int64_t>(d.refs.christTheKingSunday) + 7;
    const std::int64_t year = d.date.year + (d.dayNumber >= firstAdvent ? 1 : 0);
    d.liturgicalYear = static_cast<int>(year);
    d.sundayCycle = static_cast<int>(FloorMod(year + 2, 3)) + 1;
    d.weekdayCycle = 2 - static_cast<int>(FloorMod(year, 2));
}

// The date, weekday and reference days of the day computed last, one per
// thread, as the callers may be. Days come mostly in runs: the day after it
// is found by counting on, where that is sure to give what the formulas give
// (a day 1..27 of a month of years 1..9999, whose next day is in the same
// month); its year's reference days are kept for every day of the year.
struct LastDay {
    std::int64_t dayNumber = std::int64_t{1} << 40;  // no day number
    CivilDate date{0, 0, 0};
    int weekday = 0;
    std::int32_t refsYear = 1 << 20;  // no 16-bit year
    YearReferences refs{};
    bool countedOn = false;  // the day was counted on from the one before
    // The date text of textDay, when it has 10 characters: the next day
    // counted on changes only its day's two.
    std::int64_t textDay = std::int64_t{1} << 40;
    char dateText[10] = {};
};

// Gives the thread's last day, now n.
thread_local LastDay tLastDay;

template <bool AllDays>
[[gnu::always_inline]] inline LastDay& ComputeDay(DayNumber n, LiturgicalDay& out) {
    LastDay& last = tLastDay;
    out.dayNumber = n;
    last.countedOn = std::int64_t{n} == last.dayNumber + 1 && last.date.day >= 1 && last.date.day <= 27 &&
                     last.date.year >= 1 && last.date.year <= 9999;
    if (last.countedOn) {
        out.date = {static_cast<std::int16_t>(last.date.day + 1), last.date.month, last.date.year};
        out.weekday = last.weekday == 7 ? 1 : last.weekday + 1;
    } else {
        out.date = DateOfDayNumber(n);
        out.weekday = WeekdayOfDayNumber(n);
        if (out.date.year != last.refsYear) {
            last.refs = ComputeYearReferences(out.date.year);
            last.refsYear = out.date.year;
        }
    }
    out.refs = last.refs;
    last.dayNumber = n;
    last.date = out.date;
    last.weekday = out.weekday;
    ApplyRules<AllDays>(out);
    return last;
}

// LITURDEN's movable feasts in the order in which a later one wins (no two
// fall on one day in a year), in the order of MovableFeast. Code page 1250.
struct LiturdenFeast {
    MovableFeast feast;
    Reference from;
    int offset;
    const char* text;  // 10 characters
    bool catholicOnly;
    RowFeast shown;
};
constexpr LiturdenFeast kLiturdenFeasts[] = {
    {MovableFeast::BaptismOfTheLord, Reference::Baptism, 0, "K\xF8tu P\xE1n\xEC ", true, RowFeast::BaptismOfTheLord},
    {MovableFeast::HolyFamily, Reference::HolyFamily, 0, "Sv. Rodiny", true, RowFeast::HolyFamily},
    {MovableFeast::AshWednesday, Reference::Easter, -46, "Popele\xE8n\xED ", false, RowFeast::None},
    {MovableFeast::PalmSunday, Reference::Easter, -7, "Kv\xECtn\xE1 ne.", false, RowFeast::None},
    {MovableFeast::MaundyThursday, Reference::Easter, -3, "Zelen\xFD \xE8t.", false, RowFeast::None},
    {MovableFeast::GoodFriday, Reference::Easter, -2, "Velk\xFD p\xE1t.", false, RowFeast::None},
    {MovableFeast::HolySaturday, Reference::Easter, -1, "B\xEDl\xE1  sob.", false, RowFeast::None},
    {MovableFeast::Easter, Reference::Easter, 0, "VELIKONOCE", false, RowFeast::Easter},
    {MovableFeast::Ascension, Reference::Easter, 39, "Nanebevst.", false, RowFeast::Ascension},
    {MovableFeast::Pentecost, Reference::Easter, 49, "Letnice   ", false, RowFeast::Pentecost},
    {MovableFeast::Trinity, Reference::Easter, 56, "Trojice   ", true, RowFeast::Trinity},
    {MovableFeast::CorpusChristi, Reference::Easter, 60, "T\xECla P\xE1n\xEC ", true, RowFeast::CorpusChristi},
    {MovableFeast::SacredHeart, Reference::Easter, 68, "Srdce J.  ", true, RowFeast::SacredHeart},
    {MovableFeast::ChristTheKing, Reference::ChristTheKing, 0, "J. Kr\xE1le  ", true, RowFeast::ChristTheKing},
};

constexpr bool InFeastOrder() {
    for (std::size_t i = 0; i < std::size(kLiturdenFeasts); ++i)
        if (kLiturdenFeasts[i].feast != static_cast<MovableFeast>(i + 1)) return false;
    return std::size(kLiturdenFeasts) == static_cast<std::size_t>(MovableFeast::ChristTheKing);
}
static_assert(InFeastOrder());

// Which feasts of a list fall on a day, found without testing each: those
// counted from Easter by their distance to it (Ash Wednesday to the Sacred
// Heart), those counted from another day one by one, the dated ones by their
// date. Every entry of a list has a day of its own (checked when compiling),
// so each table place holds one entry. -1: none.
inline constexpr int kFirstFromEaster = -46;
inline constexpr int kLastFromEaster = 68;
template <std::size_t N>
struct FeastDays {
    std::array<std::int8_t, kLastFromEaster - kFirstFromEaster + 1> fromEaster{};
    std::array<std::int8_t, N> others{};
    int otherCount = 0;
    std::array<std::int8_t, 13 * 32> onDate{};  // month x 32 + day
    bool anyDated = false;
    bool distinct = true;

    // dated(i): the entry's day and month, or {0, 0} when it is counted.
    template <class Entry, class Dated>
    constexpr FeastDays(const Entry (&list)[N], Dated dated) {
        fromEaster.fill(-1);
        onDate.fill(-1);
        for (std::size_t i = 0; i < N; ++i) {
            const auto [day, month] = dated(list[i]);
            if (day != 0) {
                place(onDate, static_cast<std::size_t>(month * 32 + day), i);
                anyDated = true;
            } else if (list[i].from == Reference::Easter) {
                if (list[i].offset < kFirstFromEaster || list[i].offset > kLastFromEaster) distinct = false;
                else place(fromEaster, static_cast<std::size_t>(list[i].offset - kFirstFromEaster), i);
            } else {
                for (int k = 0; k < otherCount; ++k)
                    if (list[others[k]].from == list[i].from && list[others[k]].offset == list[i].offset) distinct = false;
                others[static_cast<std::size_t>(otherCount++)] = static_cast<std::int8_t>(i);
            }
        }
    }

    template <std::size_t M>
    constexpr void place(std::array<std::int8_t, M>& table, std::size_t at, std::size_t entry) {
        if (table[at] >= 0) distinct = false;
        table[at] = static_cast<std::int8_t>(entry);
    }

    // Calls take(i) for each entry on the day.
    template <class Entry, class Take>
    void forEachOn(const Entry (&list)[N], const LiturgicalDay& ld, Take take) const {
        const std::int64_t fromE = std::int64_t{ld.dayNumber} - ld.refs.easterDay;
        if (fromE >= kFirstFromEaster && fromE <= kLastFromEaster)
            if (const int i = fromEaster[static_cast<std::size_t>(fromE - kFirstFromEaster)]; i >= 0) take(i);
        for (int k = 0; k < otherCount; ++k) {
            const Entry& f = list[others[static_cast<std::size_t>(k)]];
            if (ld.dayNumber == DayOf(ld.refs, f.from, f.offset)) take(others[static_cast<std::size_t>(k)]);
        }
        if (anyDated && ld.date.day >= 1 && ld.date.day <= 31 && ld.date.month >= 1 && ld.date.month <= 12)
            if (const int i = onDate[static_cast<std::size_t>(ld.date.month * 32 + ld.date.day)]; i >= 0) take(i);
    }
};

struct DayMonth {
    int day, month;
};

constexpr FeastDays<std::size(kLiturdenFeasts)> kLiturdenFeastDays(kLiturdenFeasts,
                                                                    [](const LiturdenFeast&) { return DayMonth{0, 0}; });
static_assert(kLiturdenFeastDays.distinct);

// The last of the list's feasts on the day: a later one wins.
const LiturdenFeast* FindLiturdenFeast(const LiturgicalDay& ld, bool catholicMode) {
    int found = -1;
    kLiturdenFeastDays.forEachOn(kLiturdenFeasts, ld, [&](int i) {
        if (i > found && (catholicMode || !kLiturdenFeasts[i].catholicOnly)) found = i;
    });
    return found >= 0 ? &kLiturdenFeasts[found] : nullptr;
}

// LITURDOS's built-in feasts, on a date or counted from a reference day, in
// the order in which a later one wins. Plain ASCII.
struct LiturdosFeast {
    int day, month;  // 0: counted
    Reference from;
    int offset;
    const char* text;  // 10 characters
    // Into fixedFeast on Sundays and from Monday of Holy Week to the Saturday
    // after Easter, else into movableFeast like all the others.
    bool fixedAroundEaster;
    RowFeast shown;
};
constexpr LiturdosFeast OnDate(int day, int month, const char* text, RowFeast shown, bool fixedAroundEaster = false) {
    return {day, month, Reference::Easter, 0, text, fixedAroundEaster, shown};
}
constexpr LiturdosFeast Counted(Reference from, int offset, const char* text, RowFeast shown = RowFeast::None) {
    return {0, 0, from, offset, text, false, shown};
}
constexpr LiturdosFeast kLiturdosFeasts[] = {
    OnDate(6, 8, "Prom. Pane", RowFeast::Transfiguration),
    OnDate(28, 9, "Vaclav    ", RowFeast::Wenceslaus),
    OnDate(1, 11, "Vsech sv. ", RowFeast::AllSaints),
    Counted(Reference::Baptism, 0, "Krtu P.   ", RowFeast::BaptismOfTheLord),
    Counted(Reference::ChristmasEve, 1, "Vanoce    ", RowFeast::Christmas),
    Counted(Reference::HolyFamily, 0, "Rodiny    ", RowFeast::HolyFamily),
    OnDate(1, 1, "P. Marie  ", RowFeast::MotherOfGod),
    OnDate(15, 8, "Naneb.P.M.", RowFeast::Assumption),
    OnDate(6, 1, "Zjeveni P.", RowFeast::Epiphany),
    OnDate(2, 2, "Obetov. P.", RowFeast::Presentation),
    OnDate(19, 3, "Josef     ", RowFeast::Joseph, true),
    OnDate(25, 3, "Zvestovani", RowFeast::Annunciation, true),
    OnDate(8, 12, "Nep.p.P.M.", RowFeast::ImmaculateConception, true),
    OnDate(24, 6, "Jan Krtit.", RowFeast::JohnBaptistBirth),
    OnDate(29, 6, "Petr Pavel", RowFeast::PeterPaul),
    Counted(Reference::Easter, -46, "Popelecni "),
    Counted(Reference::Easter, -7, "Kvetna ne."),
    Counted(Reference::Easter, -3, "Zeleny ct."),
    Counted(Reference::Easter, -2, "Velky pat."),
    Counted(Reference::Easter, -1, "Bila  sob."),
    Counted(Reference::Easter, 0, "VELKONOCE ", RowFeast::Easter),
    Counted(Reference::Easter, 39, "Nanebevsto", RowFeast::Ascension),
    Counted(Reference::Easter, 49, "Letnice   ", RowFeast::Pentecost),
    Counted(Reference::Easter, 56, "Trojice   ", RowFeast::Trinity),
    Counted(Reference::Easter, 60, "Tela  P.  ", RowFeast::CorpusChristi),
    Counted(Reference::Easter, 68, "Srdce P.  ", RowFeast::SacredHeart),
    Counted(Reference::ChristTheKing, 0, "J. Krale  ", RowFeast::ChristTheKing),
};

constexpr FeastDays<std::size(kLiturdosFeasts)> kLiturdosFeastDays(
    kLiturdosFeasts, [](const LiturdosFeast& f) { return DayMonth{f.day, f.month}; });
static_assert(kLiturdosFeastDays.distinct);

void FindLiturdosFeasts(const LiturgicalDay& ld, const char*& movable, const char*& fixed, RowFeast& shown) {
    const DayNumber n = ld.dayNumber;
    const DayNumber e = ld.refs.easterDay;
    const bool sundayOrEasterWeeks = ld.weekday == 7 || (e - 7 < n && n < e + 7);
    int lastMovable = -1;
    int lastFixed = -1;
    kLiturdosFeastDays.forEachOn(kLiturdosFeasts, ld, [&](int i) {
        int& last = kLiturdosFeasts[i].fixedAroundEaster && sundayOrEasterWeeks ? lastFixed : lastMovable;
        if (i > last) last = i;
    });
    if (lastMovable >= 0) {
        movable = kLiturdosFeasts[lastMovable].text;
        shown = kLiturdosFeasts[lastMovable].shown;
    }
    if (lastFixed >= 0) fixed = kLiturdosFeasts[lastFixed].text;
}

}  // namespace

const char* SeasonCode(Season s) {
    switch (s) {
        case Season::Advent: return "ADV";
        case Season::Christmas: return "VAN";
        case Season::Lent: return "POS";
        case Season::Easter: return "VEL";
        case Season::Ordinary: break;
    }
    return "MEZ";
}

YearReferences ComputeYearReferences(std::int16_t year) {
    YearReferences r{};
    r.easterDay = EasterDayNumber(year);
    r.christmasEve = DayNumberOfDate(24, 12, year);
    r.christTheKingSunday = SundayOnOrBefore(r.christmasEve) - 28;
    r.baptismSunday = SundayOnOrBefore(DayNumberOfDate(13, 1, year));
    r.holyFamilyDay = r.christTheKingSunday + 35;
    if (r.christmasEve + 1 == r.christTheKingSunday + 35) r.holyFamilyDay = r.christmasEve + 6;
    return r;
}

Season SeasonOfDay(DayNumber n, const YearReferences& refs) {
    return kRuleWeeks[static_cast<std::size_t>(RuleOf(n, refs))].season;
}

LiturgicalDay ComputeLiturgicalDay(DayNumber n) {
    LiturgicalDay out{};
    ComputeDay<true>(n, out);
    SetCycles(out);
    return out;
}

MovableFeast LiturdenMovableFeast(const LiturgicalDay& day, bool catholicMode) {
    const LiturdenFeast* f = FindLiturdenFeast(day, catholicMode);
    return f ? f->feast : MovableFeast::None;
}

namespace {

// Gives the weekday; with Keep the day's values go to *out as well. The
// values stay in a local the lookups cannot reach, so that they can live in
// registers across the lookups' calls.
// forms: the weekday texts to write, else the plain ones.
// Aligned to a cache line: where the linker happened to put the day's loop
// moved its speed by 5 %.
template <bool Keep>
[[gnu::aligned(64)]] int FillRecord(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay* out,
                                    const WeekdayForms* forms) {
    LiturgicalDay ld;
    LastDay& last = ComputeDay<Keep>(n, ld);

    // Each field written once: a text of the same length is copied over the
    // last day's in place.
    OverwriteText(rec.seasonCode, SeasonCode(ld.season), 3);
    const std::string_view comment = ctx.lookup ? ctx.lookup->commentFor(n) : std::string_view();
    if (!comment.empty()) OverwriteText(rec.comment, comment.data(), comment.size());
    else rec.comment.clear();
    if (forms) OverwriteText(rec.weekdayName, (*forms)[ld.weekday], 8);
    else AssignWeekdayText(rec.weekdayName, ld.weekday);
    if (last.countedOn && last.textDay == std::int64_t{n} - 1) {
        std::memcpy(last.dateText, kTwoDigits.blank[ld.date.day], 2);
        last.textDay = n;
        OverwriteText(rec.dateText, last.dateText, 10);
    } else {
        AssignDateText(rec.dateText, ld.date.day, ld.date.month, ld.date.year);
        if (rec.dateText.size() == 10) {
            std::memcpy(last.dateText, rec.dateText.data(), 10);
            last.textDay = n;
        }
    }
    if (ld.psalterWeek != 0) {
        const char digit = static_cast<char>('0' + ld.psalterWeek);
        if (rec.psalterWeek.size() == 1) rec.psalterWeek[0] = digit;
        else rec.psalterWeek.assign(1, digit);
    } else {
        rec.psalterWeek.clear();
    }
    if (ld.weekday == 7) {
        char label[24];
        label[0] = "ABC"[ld.readingCycle - 1];
        label[1] = ' ';
        char* end = PutTwoColumns(label + 2, ld.sundayNumber);
        *end++ = '.';
        const auto length = static_cast<std::size_t>(end - label);
        if (length == 5) OverwriteText(rec.sundayLabel, label, 5);  // a copy of known length
        else rec.sundayLabel.assign(label, length);
    } else {
        rec.sundayLabel.clear();
    }

    const char* movable = nullptr;
    const char* fixed = nullptr;
    RowFeast shown = RowFeast::None;
    if (ctx.program == Program::Liturden) {
        if (const LiturdenFeast* f = FindLiturdenFeast(ld, ctx.catholicMode)) {
            movable = f->text;
            shown = f->shown;
        }
    } else {
        FindLiturdosFeasts(ld, movable, fixed, shown);
    }
    if (movable) OverwriteText(rec.movableFeast, movable, 10);
    else rec.movableFeast.clear();
    std::string_view feast = ctx.lookup ? ctx.lookup->feastFor(ld.date.day, ld.date.month) : std::string_view();
    // Where the user has none: the computed calendar's name when the files
    // turn it on (it is Catholic: KATOL=0 keeps it off), else LITURDOS's
    // built-in text, which the calendar's placing of the day replaces.
    rec.fixedFeastAt = nullptr;
    if (!feast.empty()) {
        rec.fixedFeastAt = feast.data();
    } else if (ctx.lookup && (ctx.program == Program::Liturdos || ctx.catholicMode)) {
        if (const std::string* named = ctx.lookup->calendarFeastFor(n, shown)) {
            feast = *named;
            fixed = nullptr;
        }
    }
    if (!feast.empty()) OverwriteText(rec.fixedFeast, feast.data(), feast.size());
    else if (fixed) OverwriteText(rec.fixedFeast, fixed, 10);
    else rec.fixedFeast.clear();
    if constexpr (Keep) {
        SetCycles(ld);
        *out = ld;
    }
    return ld.weekday;
}

}  // namespace

int ComputeDayRecordWeekday(DayNumber n, DayRecord& rec, const DayContext& ctx) {
    return FillRecord<false>(n, rec, ctx, nullptr, nullptr);
}

int ComputeDayRecordWeekday(DayNumber n, DayRecord& rec, const DayContext& ctx, const WeekdayForms& forms) {
    return FillRecord<false>(n, rec, ctx, nullptr, &forms);
}

void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx) { ComputeDayRecordWeekday(n, rec, ctx); }

void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay& day) {
    FillRecord<true>(n, rec, ctx, &day, nullptr);
}

}  // namespace kal
