#include "engine/liturgical_day.h"

#include <array>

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

void SetDateText(std::string& out, const CivilDate& d) {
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

struct MovableFeast {
    int offset;  // from the reference day
    char ref;    // 'E', 'B', 'H', 'K'
    const char* name;
    bool catholicOnly;
};

// LITURDEN's movable feasts, code page 1250, in the order they are tested.
constexpr std::array<MovableFeast, 14> kLiturdenFeasts = {{
    {0, 'B', "K\xF8tu P\xE1n\xEC ", true},
    {0, 'H', "Sv. Rodiny", true},
    {-46, 'E', "Popele\xE8n\xED ", false},
    {-7, 'E', "Kv\xECtn\xE1 ne.", false},
    {-3, 'E', "Zelen\xFD \xE8t.", false},
    {-2, 'E', "Velk\xFD p\xE1t.", false},
    {-1, 'E', "B\xEDl\xE1  sob.", false},
    {0, 'E', "VELIKONOCE", false},
    {39, 'E', "Nanebevst.", false},
    {49, 'E', "Letnice   ", false},
    {56, 'E', "Trojice   ", true},
    {60, 'E', "T\xECla P\xE1n\xEC ", true},
    {68, 'E', "Srdce J.  ", true},
    {0, 'K', "J. Kr\xE1le  ", true},
}};

enum class Field { Movable, Fixed, SeeBelow };

struct DosFeast {
    char kind;  // 'D' a fixed date, or a reference day letter
    int a;      // day of month, or the offset
    int b;      // month
    const char* name;
    Field field;
};

// LITURDOS's built-in feasts, in the order they are tested; later ones win.
constexpr std::array<DosFeast, 27> kLiturdosFeasts = {{
    {'D', 6, 8, "Prom. Pane", Field::Movable},
    {'D', 28, 9, "Vaclav    ", Field::Movable},
    {'D', 1, 11, "Vsech sv. ", Field::Movable},
    {'B', 0, 0, "Krtu P.   ", Field::Movable},
    {'X', 1, 0, "Vanoce    ", Field::Movable},
    {'H', 0, 0, "Rodiny    ", Field::Movable},
    {'D', 1, 1, "P. Marie  ", Field::Movable},
    {'D', 15, 8, "Naneb.P.M.", Field::Movable},
    {'D', 6, 1, "Zjeveni P.", Field::Movable},
    {'D', 2, 2, "Obetov. P.", Field::Movable},
    {'D', 19, 3, "Josef     ", Field::SeeBelow},
    {'D', 25, 3, "Zvestovani", Field::SeeBelow},
    {'D', 8, 12, "Nep.p.P.M.", Field::SeeBelow},
    {'D', 24, 6, "Jan Krtit.", Field::Movable},
    {'D', 29, 6, "Petr Pavel", Field::Movable},
    {'E', -46, 0, "Popelecni ", Field::Movable},
    {'E', -7, 0, "Kvetna ne.", Field::Movable},
    {'E', -3, 0, "Zeleny ct.", Field::Movable},
    {'E', -2, 0, "Velky pat.", Field::Movable},
    {'E', -1, 0, "Bila  sob.", Field::Movable},
    {'E', 0, 0, "VELKONOCE ", Field::Movable},
    {'E', 39, 0, "Nanebevsto", Field::Movable},
    {'E', 49, 0, "Letnice   ", Field::Movable},
    {'E', 56, 0, "Trojice   ", Field::Movable},
    {'E', 60, 0, "Tela  P.  ", Field::Movable},
    {'E', 68, 0, "Srdce P.  ", Field::Movable},
    {'K', 0, 0, "J. Krale  ", Field::Movable},
}};

std::int64_t RefDay(const YearReferences& r, char ref) {
    switch (ref) {
        case 'E': return r.easterDay;
        case 'B': return r.baptismSunday;
        case 'H': return r.holyFamilyDay;
        case 'K': return r.christTheKingSunday;
        default: return r.christmasEve;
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

LiturgicalDay ComputeLiturgicalDay(DayNumber day) {
    LiturgicalDay out{};
    out.date = DateOfDayNumber(day);
    out.weekday = WeekdayOfDayNumber(day);
    out.refs = ComputeYearReferences(out.date.year);

    const std::int64_t n = day;
    const std::int64_t e = out.refs.easterDay;
    const std::int64_t x = out.refs.christmasEve;
    const std::int64_t k = out.refs.christTheKingSunday;
    const std::int64_t b = out.refs.baptismSunday;

    // W = (n - ref) / 7 + s, kept as sevenths so that it stays exact.
    Season season = Season::Ordinary;
    int rule = 0;
    std::int64_t ref = 0;
    std::int64_t s = 0;
    auto set = [&](int r, std::int64_t rd, std::int64_t add) { rule = r, ref = rd, s = add; };
    if (e - 46 <= n && n < e) season = Season::Lent, set(1, e - 49, 0);
    if (e <= n && n <= e + 49) season = Season::Easter, set(2, e - 7, 0);
    if (k + 7 <= n && n <= x) season = Season::Advent, set(3, k, 0);
    if (x < n) season = Season::Christmas, set(4, k, 0);
    if (n <= b) season = Season::Christmas, set(5, b, 3);
    if (b < n && n < e - 46) set(6, b, 1);
    if (e + 49 < n && n < k) set(7, k, 34);
    out.season = season;
    out.seasonRule = rule;
    out.weekSevenths = rule == 0 ? 0 : (n - ref) + 7 * s;

    // The psalter follows the week of Ordinary Time on K..K+6 (the 34th week),
    // and in a January whose Baptism falls on the 7th one Sunday after
    // Christmas is missing, so the weeks before it start one lower.
    std::int64_t psalterSevenths = out.weekSevenths;
    if (rule == 0 && k <= n && n <= k + 6) psalterSevenths = 34 * 7;
    if (rule == 5 && DateOfDayNumber(out.refs.baptismSunday).day == 7) psalterSevenths -= 7;
    const std::int64_t trunc = (psalterSevenths + 21) / 7;  // Trunc(W + 3)
    int p = static_cast<int>(FloorMod(trunc, 4)) + 1;
    if (n > x) p = 1;
    if (e - 2 <= n && n < e + 7) p = 0;
    out.psalterWeek = p;

    std::int64_t c = FloorMod(static_cast<std::int64_t>(out.date.year) + 2, 3);
    if (n > k) c = FloorMod(out.date.year, 3);
    out.readingCycle = static_cast<int>(c) + 1;

    if (out.weekday == 7) {
        std::int64_t w = FloorDiv(2 * out.weekSevenths + 7, 14);  // W rounded
        if (season == Season::Christmas && w == 5) w = 1;
        if (season == Season::Ordinary && w == 0) w = 34;
        out.sundayNumber = static_cast<int>(w);
    }
    return out;
}

void ComputeDayRecord(DayNumber n, DayRecord& rec, const DayContext& ctx) {
    const LiturgicalDay ld = ComputeLiturgicalDay(n);

    rec.sundayLabel.clear();
    rec.comment.clear();
    rec.psalterWeek.clear();
    rec.movableFeast.clear();
    rec.fixedFeast.clear();
    rec.seasonCode.assign(SeasonCode(ld.season));
    if (ctx.lookup) rec.comment.assign(ctx.lookup->commentFor(n));
    rec.weekdayName.assign(kWeekdayTexts[ld.weekday]);
    SetDateText(rec.dateText, ld.date);
    if (ld.psalterWeek != 0) rec.psalterWeek.assign(1, static_cast<char>('0' + ld.psalterWeek));
    if (ld.weekday == 7) {
        rec.sundayLabel.assign(1, "ABC"[ld.readingCycle - 1]);
        rec.sundayLabel += ' ';
        AppendNumber(rec.sundayLabel, ld.sundayNumber, 2);
        rec.sundayLabel += '.';
    }

    const std::int64_t d = n;
    if (ctx.program == Program::Liturden) {
        for (const MovableFeast& f : kLiturdenFeasts) {
            if (d == RefDay(ld.refs, f.ref) + f.offset && (ctx.catholicMode || !f.catholicOnly))
                rec.movableFeast.assign(f.name);
        }
    } else {
        const std::int64_t e = ld.refs.easterDay;
        const bool sundayOrEasterWeeks = ld.weekday == 7 || (e - 7 < d && d < e + 7);
        for (const DosFeast& f : kLiturdosFeasts) {
            const bool match = f.kind == 'D' ? (ld.date.day == f.a && ld.date.month == f.b)
                                             : d == RefDay(ld.refs, f.kind) + f.a;
            if (!match) continue;
            if (f.field == Field::SeeBelow && sundayOrEasterWeeks)
                rec.fixedFeast.assign(f.name);
            else
                rec.movableFeast.assign(f.name);
        }
    }

    if (ctx.lookup) {
        const std::string_view feast = ctx.lookup->feastFor(ld.date.day, ld.date.month);
        // LITURDOS keeps its built-in text where the user has none.
        if (ctx.program == Program::Liturden || !feast.empty()) rec.fixedFeast.assign(feast);
    }
}

}  // namespace kal
