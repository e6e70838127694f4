// The printer benchmark's yardstick: what `liturgy rows --from 1700-01-01
// --days 182621` computes without data files, written by hand as one loop in
// 32-bit arithmetic: for every day its date, weekday, Easter and the other
// reference days of its year, season, week, psalter week, Sunday label and
// movable feast, and the row's texts in code page 1250. Nothing is printed:
// the texts go to a buffer the compiler must assume is read.
//
// `hand_loop --print` writes the rows instead (code page 1250, LF), so that
// they can be compared with the printer's output converted to 1250.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::int32_t kOffset = 2400001;  // the Julian Day of day number 0

std::int32_t DayNumberOf(int day, int month, int year) {
    const int a = (month - 14) / 12;
    return day - 32075 + (1461 * (year + 4800 + a)) / 4 + (367 * (month - 2 - 12 * a)) / 12 -
           (3 * ((year + 4900 + a) / 100)) / 4 - kOffset;
}

int WeekdayOf(std::int32_t n) { return (n + kOffset) % 7 + 1; }  // for days after Julian Day 0

std::int32_t SundayOnOrBefore(std::int32_t n) { return n - WeekdayOf(n) % 7; }

std::int32_t EasterOf(int year) {  // Gauss, 1700..2199
    const int m = year < 1900 ? 23 : 24;
    const int n = year < 1800 ? 3 : year < 1900 ? 4 : year < 2100 ? 5 : 6;
    const int a = year % 19, b = year % 4, c = year % 7;
    const int d = (19 * a + m) % 30;
    const int e = (2 * b + 4 * c + 6 * d + n) % 7;
    int t = d + e - 9;
    if (t <= 0) return DayNumberOf(d + e + 22, 3, year);
    if (t == 26) t = 19;
    if (t == 25 && d == 28 && a > 10) t = 18;
    return DayNumberOf(t, 4, year);
}

const char* const kWeekdays[8] = {"", "pond\xECl\xED ", "\xFAter\xFD   ", "st\xF8" "eda  ", "\xE8tvrtek ",
                                  "p\xE1tek   ", "SOBOTA  ", "NED\xCCLE  "};

struct Movable {
    int from;  // 0 Easter, 1 Baptism, 2 Holy Family, 3 Christ the King
    int offset;
    const char* text;
};
constexpr Movable kMovable[] = {
    {1, 0, "K\xF8tu P\xE1n\xEC "}, {2, 0, "Sv. Rodiny"},         {0, -46, "Popele\xE8n\xED "},
    {0, -7, "Kv\xECtn\xE1 ne."},   {0, -3, "Zelen\xFD \xE8t."},  {0, -2, "Velk\xFD p\xE1t."},
    {0, -1, "B\xEDl\xE1  sob."},   {0, 0, "VELIKONOCE"},         {0, 39, "Nanebevst."},
    {0, 49, "Letnice   "},         {0, 56, "Trojice   "},        {0, 60, "T\xECla P\xE1n\xEC "},
    {0, 68, "Srdce J.  "},         {3, 0, "J. Kr\xE1le  "},
};

void Put2(char* p, int v) {  // right-aligned, blank-padded, 0..99
    p[0] = v < 10 ? ' ' : static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
}

// One row: "weekday date info " and no third text; gives its length.
int Row(std::int32_t n, char* out) {
    // The civil date (Fliegel and Van Flandern).
    int l = n + kOffset + 68569;
    const int c4 = (4 * l) / 146097;
    l -= (146097 * c4 + 3) / 4;
    const int i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const int k = (80 * l) / 2447;
    const int day = l - (2447 * k) / 80;
    const int m = k + 2 - 12 * (k / 11);
    const int year = 100 * (c4 - 49) + i + k / 11;
    const int weekday = WeekdayOf(n);

    // The reference days of the year.
    const std::int32_t e = EasterOf(year);
    const std::int32_t x = DayNumberOf(24, 12, year);
    const std::int32_t kk = SundayOnOrBefore(x) - 28;
    const std::int32_t jan13 = DayNumberOf(13, 1, year);
    const std::int32_t b = SundayOnOrBefore(jan13);
    const std::int32_t h = x + 1 == kk + 35 ? x + 6 : kk + 35;

    // The season rules, a later one winning; w7 is the week value times 7.
    const char* season = "MEZ";
    int w7 = 0;
    int rule = 0;
    if (e - 46 <= n && n < e) season = "POS", w7 = n - e + 49, rule = 1;
    if (e <= n && n <= e + 49) season = "VEL", w7 = n - e + 7, rule = 2;
    if (kk + 7 <= n && n <= x) season = "ADV", w7 = n - kk, rule = 3;
    if (x < n) season = "VAN", w7 = n - kk, rule = 4;
    if (n <= b) season = "VAN", w7 = n - b + 21, rule = 5;
    if (b < n && n < e - 46) season = "MEZ", w7 = n - b + 7, rule = 6;
    if (e + 49 < n && n < kk) season = "MEZ", w7 = n - kk + 238, rule = 7;

    int pw7 = rule == 0 ? 238 : w7;  // the week of Christ the King: the 34th
    if (rule == 5 && b == jan13 - 6) pw7 -= 7;  // no Sunday after Christmas
    int psalter = (pw7 + 21) / 7 % 4 + 1;
    if (n > x) psalter = 1;
    if (e - 2 <= n && n < e + 7) psalter = 0;

    char info[10];
    std::memset(info, ' ', sizeof info);
    if (psalter != 0) info[0] = static_cast<char>('0' + psalter);
    if (weekday == 7) {
        int w = w7 / 7;
        if (season[0] == 'V' && season[1] == 'A' && w == 5) w = 1;
        if (season[0] == 'M' && w == 0) w = 34;
        info[2] = "ABC"[(n > kk ? year : year + 2) % 3];
        Put2(info + 4, w);
        info[6] = '.';
    }
    std::memcpy(info + 7, season, 3);
    const std::int32_t refs[4] = {e, b, h, kk};
    for (const Movable& f : kMovable)
        if (n == refs[f.from] + f.offset) std::memcpy(info, f.text, 10);

    char* p = out;
    std::memcpy(p, kWeekdays[weekday], 8);
    Put2(p + 8, day);
    p[10] = '.';
    Put2(p + 11, m);
    p[13] = '.';
    Put2(p + 14, year / 100);
    p[16] = static_cast<char>('0' + year / 10 % 10);
    p[17] = static_cast<char>('0' + year % 10);
    p[18] = ' ';
    std::memcpy(p + 19, info, 10);
    p[29] = ' ';
    return 30;
}

}  // namespace

int main(int argc, char** argv) {
    const bool print = argc > 1 && std::strcmp(argv[1], "--print") == 0;
    const std::int32_t first = DayNumberOf(1, 1, 1700);
    char line[64];
    for (std::int32_t n = first; n < first + 182621; ++n) {
        const int len = Row(n, line);
        if (print) {
            line[len] = '\n';
            std::fwrite(line, 1, static_cast<std::size_t>(len) + 1, stdout);
        }
        asm volatile("" : : "r"(line) : "memory");  // the row is used
    }
    return 0;
}
