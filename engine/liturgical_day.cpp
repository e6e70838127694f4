#include "engine/liturgical_day.h"

#include <array>
#include <cstddef>

#include "engine/easter.h"
#include "engine/fixed_text.h"

namespace kal {

namespace {

// The days of a year that the rules and the feasts count from.
enum class Reference { Easter, ChristmasEve, ChristTheKing, Baptism, HolyFamily };

using ReferenceDays = std::array<std::int64_t, 5>;  // indexed by Reference

ReferenceDays DaysOf(const YearReferences& r) {
    return {r.easterDay, r.christmasEve, r.christTheKingSunday, r.baptismSunday, r.holyFamilyDay};
}

std::int64_t DayOf(const ReferenceDays& days, Reference from, int offset) {
    return days[static_cast<std::size_t>(from)] + offset;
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

SeasonRule RuleOf(std::int64_t n, const ReferenceDays& days) {
    const std::int64_t e = days[static_cast<std::size_t>(Reference::Easter)];
    const std::int64_t x = days[static_cast<std::size_t>(Reference::ChristmasEve)];
    const std::int64_t k = days[static_cast<std::size_t>(Reference::ChristTheKing)];
    const std::int64_t b = days[static_cast<std::size_t>(Reference::Baptism)];
    SeasonRule rule = SeasonRule::ChristTheKingWeek;
    if (e - 46 <= n && n < e) rule = SeasonRule::Lent;
    if (e <= n && n <= e + 49) rule = SeasonRule::EasterSeason;
    if (k + 7 <= n && n <= x) rule = SeasonRule::Advent;
    if (x < n) rule = SeasonRule::ChristmasInDecember;
    if (n <= b) rule = SeasonRule::ChristmasInJanuary;
    if (b < n && n < e - 46) rule = SeasonRule::OrdinaryTimeFromBaptism;
    if (e + 49 < n && n < k) rule = SeasonRule::OrdinaryTimeToChristTheKing;
    return rule;
}

// The season, the week value, the psalter week, the cycle and the Sunday's
// number of out's day, whose date, weekday and reference days are set. In 64
// bits: outside the exact range the day and its year's reference days can lie
// far apart.
void ApplyRules(LiturgicalDay& out) {
    const std::int64_t n = out.dayNumber;
    const ReferenceDays days = DaysOf(out.refs);
    const std::int64_t e = out.refs.easterDay;
    const std::int64_t x = out.refs.christmasEve;
    const std::int64_t k = out.refs.christTheKingSunday;

    const SeasonRule rule = RuleOf(n, days);
    const RuleWeek& week = kRuleWeeks[static_cast<std::size_t>(rule)];
    out.season = week.season;
    out.seasonRule = rule;
    // W kept as sevenths, so that it stays exact.
    const std::int64_t sevenths =
        rule == SeasonRule::ChristTheKingWeek ? 0 : n - DayOf(days, week.from, week.offset) + 7 * week.add;
    out.weekSevenths = sevenths;

    // The psalter follows the 34th week of Ordinary Time on K..K+6, and in a
    // January whose Baptism falls on the 7th one Sunday after Christmas is
    // missing, so the weeks before it start one lower.
    std::int64_t psalterSevenths = sevenths;
    if (rule == SeasonRule::ChristTheKingWeek) psalterSevenths = 34 * 7;
    if (rule == SeasonRule::ChristmasInJanuary && DateOfDayNumber(out.refs.baptismSunday).day == 7)
        psalterSevenths -= 7;
    const std::int64_t trunc = (psalterSevenths + 21) / 7;  // Trunc(W + 3)
    int p = static_cast<int>(FloorMod(trunc, 4)) + 1;
    if (n > x) p = 1;
    if (e - 2 <= n && n < e + 7) p = 0;
    out.psalterWeek = p;

    const std::int64_t year = out.date.year;
    out.readingCycle = static_cast<int>(FloorMod(n > k ? year : year + 2, 3)) + 1;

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

void ComputeDay(DayNumber n, LiturgicalDay& out) {
    out.dayNumber = n;
    out.date = DateOfDayNumber(n);
    out.weekday = WeekdayOfDayNumber(n);
    out.refs = ComputeYearReferences(out.date.year);
    ApplyRules(out);
}

// LITURDEN's movable feasts in the order in which a later one wins (no two
// fall on one day in a year), in the order of MovableFeast. Code page 1250.
struct LiturdenFeast {
    MovableFeast feast;
    Reference from;
    int offset;
    const char* text;  // 10 characters
    bool catholicOnly;
};
constexpr LiturdenFeast kLiturdenFeasts[] = {
    {MovableFeast::BaptismOfTheLord, Reference::Baptism, 0, "K\xF8tu P\xE1n\xEC ", true},
    {MovableFeast::HolyFamily, Reference::HolyFamily, 0, "Sv. Rodiny", true},
    {MovableFeast::AshWednesday, Reference::Easter, -46, "Popele\xE8n\xED ", false},
    {MovableFeast::PalmSunday, Reference::Easter, -7, "Kv\xECtn\xE1 ne.", false},
    {MovableFeast::MaundyThursday, Reference::Easter, -3, "Zelen\xFD \xE8t.", false},
    {MovableFeast::GoodFriday, Reference::Easter, -2, "Velk\xFD p\xE1t.", false},
    {MovableFeast::HolySaturday, Reference::Easter, -1, "B\xEDl\xE1  sob.", false},
    {MovableFeast::Easter, Reference::Easter, 0, "VELIKONOCE", false},
    {MovableFeast::Ascension, Reference::Easter, 39, "Nanebevst.", false},
    {MovableFeast::Pentecost, Reference::Easter, 49, "Letnice   ", false},
    {MovableFeast::Trinity, Reference::Easter, 56, "Trojice   ", true},
    {MovableFeast::CorpusChristi, Reference::Easter, 60, "T\xECla P\xE1n\xEC ", true},
    {MovableFeast::SacredHeart, Reference::Easter, 68, "Srdce J.  ", true},
    {MovableFeast::ChristTheKing, Reference::ChristTheKing, 0, "J. Kr\xE1le  ", true},
};

constexpr bool InFeastOrder() {
    for (std::size_t i = 0; i < std::size(kLiturdenFeasts); ++i)
        if (kLiturdenFeasts[i].feast != static_cast<MovableFeast>(i + 1)) return false;
    return std::size(kLiturdenFeasts) == static_cast<std::size_t>(MovableFeast::ChristTheKing);
}
static_assert(InFeastOrder());

const LiturdenFeast* FindLiturdenFeast(const LiturgicalDay& ld, bool catholicMode) {
    const ReferenceDays days = DaysOf(ld.refs);
    const LiturdenFeast* found = nullptr;
    for (const LiturdenFeast& f : kLiturdenFeasts)
        if ((catholicMode || !f.catholicOnly) && ld.dayNumber == DayOf(days, f.from, f.offset)) found = &f;
    return found;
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
};
constexpr LiturdosFeast OnDate(int day, int month, const char* text, bool fixedAroundEaster = false) {
    return {day, month, Reference::Easter, 0, text, fixedAroundEaster};
}
constexpr LiturdosFeast Counted(Reference from, int offset, const char* text) {
    return {0, 0, from, offset, text, false};
}
constexpr LiturdosFeast kLiturdosFeasts[] = {
    OnDate(6, 8, "Prom. Pane"),
    OnDate(28, 9, "Vaclav    "),
    OnDate(1, 11, "Vsech sv. "),
    Counted(Reference::Baptism, 0, "Krtu P.   "),
    Counted(Reference::ChristmasEve, 1, "Vanoce    "),
    Counted(Reference::HolyFamily, 0, "Rodiny    "),
    OnDate(1, 1, "P. Marie  "),
    OnDate(15, 8, "Naneb.P.M."),
    OnDate(6, 1, "Zjeveni P."),
    OnDate(2, 2, "Obetov. P."),
    OnDate(19, 3, "Josef     ", true),
    OnDate(25, 3, "Zvestovani", true),
    OnDate(8, 12, "Nep.p.P.M.", true),
    OnDate(24, 6, "Jan Krtit."),
    OnDate(29, 6, "Petr Pavel"),
    Counted(Reference::Easter, -46, "Popelecni "),
    Counted(Reference::Easter, -7, "Kvetna ne."),
    Counted(Reference::Easter, -3, "Zeleny ct."),
    Counted(Reference::Easter, -2, "Velky pat."),
    Counted(Reference::Easter, -1, "Bila  sob."),
    Counted(Reference::Easter, 0, "VELKONOCE "),
    Counted(Reference::Easter, 39, "Nanebevsto"),
    Counted(Reference::Easter, 49, "Letnice   "),
    Counted(Reference::Easter, 56, "Trojice   "),
    Counted(Reference::Easter, 60, "Tela  P.  "),
    Counted(Reference::Easter, 68, "Srdce P.  "),
    Counted(Reference::ChristTheKing, 0, "J. Krale  "),
};

void FindLiturdosFeasts(const LiturgicalDay& ld, const char*& movable, const char*& fixed) {
    const ReferenceDays days = DaysOf(ld.refs);
    const std::int64_t n = ld.dayNumber;
    const std::int64_t e = ld.refs.easterDay;
    const bool sundayOrEasterWeeks = ld.weekday == 7 || (e - 7 < n && n < e + 7);
    for (const LiturdosFeast& f : kLiturdosFeasts) {
        const bool match =
            f.day != 0 ? ld.date.day == f.day && ld.date.month == f.month : n == DayOf(days, f.from, f.offset);
        if (match) (f.fixedAroundEaster && sundayOrEasterWeeks ? fixed : movable) = f.text;
    }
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

LiturgicalDay ComputeLiturgicalDay(DayNumber n) {
    LiturgicalDay out{};
    ComputeDay(n, out);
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
template <bool Keep>
int FillRecord(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay* out) {
    LiturgicalDay ld;
    ComputeDay(n, ld);

    rec.sundayLabel.clear();
    rec.comment.clear();
    rec.psalterWeek.clear();
    rec.movableFeast.clear();
    rec.fixedFeast.clear();
    OverwriteText(rec.seasonCode, SeasonCode(ld.season), 3);
    if (ctx.lookup) {
        const std::string_view comment = ctx.lookup->commentFor(n);
        if (!comment.empty()) rec.comment.assign(comment);
    }
    AssignWeekdayText(rec.weekdayName, ld.weekday);
    AssignDateText(rec.dateText, ld.date.day, ld.date.month, ld.date.year);
    if (ld.psalterWeek != 0) rec.psalterWeek.push_back(static_cast<char>('0' + ld.psalterWeek));
    if (ld.weekday == 7) {
        char label[24];
        label[0] = "ABC"[ld.readingCycle - 1];
        label[1] = ' ';
        char* end = PutRightAligned(label + 2, ld.sundayNumber, 2);
        *end++ = '.';
        OverwriteText(rec.sundayLabel, label, static_cast<std::size_t>(end - label));
    }

    if (ctx.program == Program::Liturden) {
        if (const LiturdenFeast* f = FindLiturdenFeast(ld, ctx.catholicMode)) OverwriteText(rec.movableFeast, f->text, 10);
    } else {
        const char* movable = nullptr;
        const char* fixed = nullptr;
        FindLiturdosFeasts(ld, movable, fixed);
        if (movable) OverwriteText(rec.movableFeast, movable, 10);
        if (fixed) OverwriteText(rec.fixedFeast, fixed, 10);
    }

    if (ctx.lookup) {
        const std::string_view feast = ctx.lookup->feastFor(ld.date.day, ld.date.month);
        // LITURDOS keeps its built-in text where the user has none.
        if (!feast.empty()) rec.fixedFeast.assign(feast);
    }
    if constexpr (Keep) {
        SetCycles(ld);
        *out = ld;
    }
    return ld.weekday;
}

}  // namespace

int ComputeDayRecordWeekday(DayNumber n, DayRecord& rec, const DayContext& ctx) {
    return FillRecord<false>(n, rec, ctx, nullptr);
}

void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx) { ComputeDayRecordWeekday(n, rec, ctx); }

void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx, LiturgicalDay& day) {
    FillRecord<true>(n, rec, ctx, &day);
}

}  // namespace kal
