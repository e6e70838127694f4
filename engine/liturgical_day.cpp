#include "engine/liturgical_day.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "engine/easter.h"

namespace kal {

namespace {

std::int32_t To32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The eight-character weekday texts, indexed 1..7.
constexpr std::array<const char*, 8> kWeekdayTexts = {
    "", "pondeli ", "utery   ", "streda  ", "ctvrtek ", "patek   ", "sobota  ", "nedele  "};

void AppendNumber(std::string& out, std::int64_t value, std::size_t width) {
    char buf[24];
    std::size_t len = 0;
    const bool negative = value < 0;
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        buf[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (negative) buf[len++] = '-';
    if (len < width) out.append(width - len, ' ');
    while (len > 0) out += buf[--len];
}

// Field texts are overwritten for every day; keeping their length avoids the
// general string paths on the hot path.
inline void SetText(std::string& s, const char* p, std::size_t n) {
    if (s.size() == n)
        std::memcpy(s.data(), p, n);
    else
        s.assign(p, n);
}

// "00" to "99", for writing two digits at once.
struct TwoDigits {
    char d[100][2];
    constexpr TwoDigits() : d() {
        for (int v = 0; v < 100; ++v) {
            d[v][0] = static_cast<char>('0' + v / 10);
            d[v][1] = static_cast<char>('0' + v % 10);
        }
    }
};
constexpr TwoDigits kTwoDigits;

// v in 0..99, a leading zero written as `lead`.
void Put2(char* p, int v, char lead) {
    std::memcpy(p, kTwoDigits.d[v], 2);
    if (v < 10) p[0] = lead;
}

void SetDateText(std::string& out, const CivilDate& d) {
    if (d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 && d.year >= 1000 && d.year <= 9999) {
        char buf[10];
        Put2(buf, d.day, ' ');
        buf[2] = '.';
        Put2(buf + 3, d.month, ' ');
        buf[5] = '.';
        Put2(buf + 6, d.year / 100, ' ');
        Put2(buf + 8, d.year % 100, '0');
        SetText(out, buf, 10);
        return;
    }
    out.clear();
    AppendNumber(out, d.day, 2);
    out += '.';
    AppendNumber(out, d.month, 2);
    out += '.';
    if (d.year > 0) {
        AppendNumber(out, d.year, 4);
    } else {
        AppendNumber(out, 1 - static_cast<std::int64_t>(d.year), 4);
        out += " pr.n.l.";
    }
}

// Indexed by MovableFeast, None excluded.
constexpr const char* kLiturden[] = {
    "K\xF8tu P\xE1n\xEC ",  // B
    "Sv. Rodiny",              // H
    "Popele\xE8n\xED ",      // E - 46
    "Kv\xECtn\xE1 ne.",      // E - 7
    "Zelen\xFD \xE8t.",      // E - 3
    "Velk\xFD p\xE1t.",      // E - 2
    "B\xEDl\xE1  sob.",      // E - 1
    "VELIKONOCE",              // E
    "Nanebevst.",              // E + 39
    "Letnice   ",              // E + 49
    "Trojice   ",              // E + 56
    "T\xECla P\xE1n\xEC ",  // E + 60
    "Srdce J.  ",              // E + 68
    "J. Kr\xE1le  ",          // K
};

// Days from 1 January to the first of each month in a common year.
constexpr int kMonthStart[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

template <class T>
constexpr T Mod(T a, T d) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        // In the exact range every value lies above -2,800,000: a bias that
        // is a multiple of 7, 4 and 3 makes it positive, and the remainder
        // cheap.
        constexpr std::uint32_t kBias = 2'800'476;  // 84 x 33,339
        return static_cast<T>((static_cast<std::uint32_t>(a) + kBias) % static_cast<std::uint32_t>(d));
    } else {
        const T m = a % d;
        return m < 0 ? m + d : m;
    }
}

template <class T>
constexpr T SundayOnOrBeforeT(T d) {
    return d - Mod<T>(d - 4, 7);
}

// Where Julian Day 0 .. 31 December 9999 the calendar arithmetic is exact,
// every value fits 32 bits and the reference days follow from the day's place
// in its year; elsewhere the general conversions serve, in 64 bits.
const std::int64_t kFirstExact = -static_cast<std::int64_t>(kDayNumberOffset);
const std::int64_t kLastExact = DayNumberOfDate(31, 12, 9999);

// The date of a day of the exact range (the conversion of the day numbers,
// in 32-bit arithmetic).
void ExactDate(std::int32_t n, CivilDate& d) {
    std::int32_t l = n + kDayNumberOffset + 68569;
    const std::int32_t c = (4 * l) / 146097;
    l = l - (146097 * c + 3) / 4;
    const std::int32_t i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const std::int32_t k = (80 * l) / 2447;
    d.day = static_cast<std::int16_t>(l - (2447 * k) / 80);
    l = k / 11;
    d.month = static_cast<std::int16_t>(k + 2 - 12 * l);
    d.year = static_cast<std::int16_t>(100 * (c - 49) + i + l);
}

// The season rules, the week value, the psalter week, the cycle and the
// Sunday's number; T is the integer type the day's values fit in.
template <class T>
void ApplyRules(T n, bool baptismOnThe7th, LiturgicalDay& out) {
    const T e = out.refs.easterDay;
    const T x = out.refs.christmasEve;
    const T k = out.refs.christTheKingSunday;
    const T b = out.refs.baptismSunday;

    // W = (n - ref) / 7 + s, kept as sevenths so that it stays exact.
    Season season = Season::Ordinary;
    int rule = 0;
    T ref = 0;
    T s = 0;
    auto set = [&](int r, T rd, T add) { rule = r, ref = rd, s = add; };
    if (e - 46 <= n && n < e) season = Season::Lent, set(1, e - 49, 0);
    if (e <= n && n <= e + 49) season = Season::Easter, set(2, e - 7, 0);
    if (k + 7 <= n && n <= x) season = Season::Advent, set(3, k, 0);
    if (x < n) season = Season::Christmas, set(4, k, 0);
    if (n <= b) season = Season::Christmas, set(5, b, 3);
    if (b < n && n < e - 46) set(6, b, 1);
    if (e + 49 < n && n < k) set(7, k, 34);
    out.season = season;
    out.seasonRule = rule;
    const T sevenths = rule == 0 ? 0 : (n - ref) + 7 * s;
    out.weekSevenths = sevenths;

    // The psalter follows the week of Ordinary Time on K..K+6 (the 34th week),
    // and in a January whose Baptism falls on the 7th one Sunday after
    // Christmas is missing, so the weeks before it start one lower.
    T psalterSevenths = sevenths;
    if (rule == 0 && k <= n && n <= k + 6) psalterSevenths = 34 * 7;
    if (rule == 5 && baptismOnThe7th) psalterSevenths -= 7;
    const T trunc = (psalterSevenths + 21) / 7;  // Trunc(W + 3)
    int p = static_cast<int>(Mod<T>(trunc, 4)) + 1;
    if (n > x) p = 1;
    if (e - 2 <= n && n < e + 7) p = 0;
    out.psalterWeek = p;

    const T year = out.date.year;
    out.readingCycle = static_cast<int>(Mod<T>(n > k ? year : year + 2, 3)) + 1;

    out.sundayNumber = 0;
    if (out.weekday == 7) {
        std::int64_t w = FloorDiv(2 * static_cast<std::int64_t>(sevenths) + 7, 14);  // W rounded
        if (season == Season::Christmas && w == 5) w = 1;
        if (season == Season::Ordinary && w == 0) w = 34;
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

void ComputeDay(DayNumber day, LiturgicalDay& out) {
    out.dayNumber = day;
    const std::int64_t n = day;
    if (n >= kFirstExact && n <= kLastExact) {
        CivilDate& dt = out.date;
        ExactDate(day, dt);
        out.weekday = static_cast<int>(Mod<std::int32_t>(day + kDayNumberOffset, 7)) + 1;
        const int leap = IsLeap(dt.year) ? 1 : 0;
        const std::int32_t jan1 = day - (kMonthStart[dt.month] + dt.day - 1 + (dt.month > 2 ? leap : 0));
        YearReferences& r = out.refs;
        r.easterDay = jan1 + EasterDayOfYear(dt.year, leap != 0);
        r.christmasEve = jan1 + 357 + leap;
        r.christTheKingSunday = SundayOnOrBeforeT<std::int32_t>(r.christmasEve) - 28;
        r.baptismSunday = SundayOnOrBeforeT<std::int32_t>(jan1 + 12);
        r.holyFamilyDay = r.christTheKingSunday + 35;
        if (r.christmasEve + 1 == r.christTheKingSunday + 35) r.holyFamilyDay = r.christmasEve + 6;
        ApplyRules<std::int32_t>(day, r.baptismSunday - jan1 == 6, out);
    } else {
        out.date = DateOfDayNumber(day);
        out.weekday = WeekdayOfDayNumber(day);
        out.refs = ComputeYearReferences(out.date.year);
        ApplyRules<std::int64_t>(n, DateOfDayNumber(out.refs.baptismSunday).day == 7, out);
    }
}

MovableFeast LiturdenFeast(const LiturgicalDay& ld, std::int64_t n, bool catholicMode) {
    // Tested in this order, the last match wins.
    MovableFeast f = MovableFeast::None;
    if (catholicMode && n == ld.refs.baptismSunday) f = MovableFeast::BaptismOfTheLord;
    if (catholicMode && n == ld.refs.holyFamilyDay) f = MovableFeast::HolyFamily;
    switch (n - ld.refs.easterDay) {
        case -46: f = MovableFeast::AshWednesday; break;
        case -7: f = MovableFeast::PalmSunday; break;
        case -3: f = MovableFeast::MaundyThursday; break;
        case -2: f = MovableFeast::GoodFriday; break;
        case -1: f = MovableFeast::HolySaturday; break;
        case 0: f = MovableFeast::Easter; break;
        case 39: f = MovableFeast::Ascension; break;
        case 49: f = MovableFeast::Pentecost; break;
        case 56: if (catholicMode) f = MovableFeast::Trinity; break;
        case 60: if (catholicMode) f = MovableFeast::CorpusChristi; break;
        case 68: if (catholicMode) f = MovableFeast::SacredHeart; break;
        default: break;
    }
    if (catholicMode && n == ld.refs.christTheKingSunday) f = MovableFeast::ChristTheKing;
    return f;
}

// LITURDOS's built-in feasts. The fixed dates never fall on B, 25 December or
// H, nor the days counted from Easter on K, so testing those groups one after
// the other keeps the order in which a later match wins.
void LiturdosFeasts(const LiturgicalDay& ld, std::int64_t n, const char*& movable, const char*& fixed) {
    const std::int64_t e = ld.refs.easterDay;
    const bool sundayOrEasterWeeks = ld.weekday == 7 || (e - 7 < n && n < e + 7);
    if (n == ld.refs.baptismSunday) movable = "Krtu P.   ";
    if (n == static_cast<std::int64_t>(ld.refs.christmasEve) + 1) movable = "Vanoce    ";
    if (n == ld.refs.holyFamilyDay) movable = "Rodiny    ";
    const char* dated = nullptr;
    bool either = false;  // into fixedFeast on Sundays and around Easter
    switch (ld.date.month * 100 + ld.date.day) {
        case 806: dated = "Prom. Pane"; break;
        case 928: dated = "Vaclav    "; break;
        case 1101: dated = "Vsech sv. "; break;
        case 101: dated = "P. Marie  "; break;
        case 815: dated = "Naneb.P.M."; break;
        case 106: dated = "Zjeveni P."; break;
        case 202: dated = "Obetov. P."; break;
        case 319: dated = "Josef     ", either = true; break;
        case 325: dated = "Zvestovani", either = true; break;
        case 1208: dated = "Nep.p.P.M.", either = true; break;
        case 624: dated = "Jan Krtit."; break;
        case 629: dated = "Petr Pavel"; break;
        default: break;
    }
    if (dated) (either && sundayOrEasterWeeks ? fixed : movable) = dated;
    switch (n - e) {
        case -46: movable = "Popelecni "; break;
        case -7: movable = "Kvetna ne."; break;
        case -3: movable = "Zeleny ct."; break;
        case -2: movable = "Velky pat."; break;
        case -1: movable = "Bila  sob."; break;
        case 0: movable = "VELKONOCE "; break;
        case 39: movable = "Nanebevsto"; break;
        case 49: movable = "Letnice   "; break;
        case 56: movable = "Trojice   "; break;
        case 60: movable = "Tela  P.  "; break;
        case 68: movable = "Srdce P.  "; break;
        default: break;
    }
    if (n == ld.refs.christTheKingSunday) movable = "J. Krale  ";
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

DayNumber SundayOnOrBefore(DayNumber d) {
    return To32(static_cast<std::int64_t>(d) - FloorMod(static_cast<std::int64_t>(d) - 4, 7));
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
    return LiturdenFeast(day, day.dayNumber, catholicMode);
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
    SetText(rec.seasonCode, SeasonCode(ld.season), 3);
    if (ctx.lookup) {
        const std::string_view comment = ctx.lookup->commentFor(n);
        if (!comment.empty()) rec.comment.assign(comment);
    }
    SetText(rec.weekdayName, kWeekdayTexts[static_cast<std::size_t>(ld.weekday)], 8);
    SetDateText(rec.dateText, ld.date);
    if (ld.psalterWeek != 0) rec.psalterWeek.assign(1, static_cast<char>('0' + ld.psalterWeek));
    if (ld.weekday == 7) {
        if (ld.sundayNumber >= 0 && ld.sundayNumber <= 99) {
            char label[5] = {"ABC"[ld.readingCycle - 1], ' ', ' ', ' ', '.'};
            Put2(label + 2, ld.sundayNumber, ' ');
            SetText(rec.sundayLabel, label, 5);
        } else {
            rec.sundayLabel.assign(1, "ABC"[ld.readingCycle - 1]);
            rec.sundayLabel += ' ';
            AppendNumber(rec.sundayLabel, ld.sundayNumber, 2);
            rec.sundayLabel += '.';
        }
    }

    if (ctx.program == Program::Liturden) {
        const MovableFeast f = LiturdenFeast(ld, n, ctx.catholicMode);
        if (f != MovableFeast::None) SetText(rec.movableFeast, kLiturden[static_cast<int>(f) - 1], 10);
    } else {
        const char* movable = nullptr;
        const char* fixed = nullptr;
        LiturdosFeasts(ld, n, movable, fixed);
        if (movable) SetText(rec.movableFeast, movable, 10);
        if (fixed) SetText(rec.fixedFeast, fixed, 10);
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
