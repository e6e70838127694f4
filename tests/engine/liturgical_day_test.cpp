#include "engine/liturgical_day.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "engine/day_number.h"
#include "engine/day_row.h"
#include "test_support.h"

namespace kal {
namespace {

using test::D;

// LITURDEN's feast names, code page 1250.
constexpr const char* kBaptism = "K\xF8tu P\xE1n\xEC ";
constexpr const char* kHolyFamily = "Sv. Rodiny";
constexpr const char* kAshWednesday = "Popele\xE8n\xED ";
constexpr const char* kPalmSunday = "Kv\xECtn\xE1 ne.";
constexpr const char* kMaundyThursday = "Zelen\xFD \xE8t.";
constexpr const char* kGoodFriday = "Velk\xFD p\xE1t.";
constexpr const char* kHolySaturday = "B\xEDl\xE1  sob.";
constexpr const char* kEaster = "VELIKONOCE";
constexpr const char* kAscension = "Nanebevst.";
constexpr const char* kPentecost = "Letnice   ";
constexpr const char* kTrinity = "Trojice   ";
constexpr const char* kCorpusChristi = "T\xECla P\xE1n\xEC ";
constexpr const char* kSacredHeart = "Srdce J.  ";
constexpr const char* kChristTheKing = "J. Kr\xE1le  ";

DayRecord Record(DayNumber n, DayContext ctx = {}) {
    DayRecord rec;
    ComputeDayRecord(n, rec, ctx);
    return rec;
}

struct RefCase {
    int year;
    DayNumber e, x, k, b, h;
};

TEST(YearReferencesTest, ReferenceDaysOfAYear) {
    const RefCase cases[] = {
        {1997, D(30, 3, 1997), D(24, 12, 1997), D(23, 11, 1997), D(12, 1, 1997), D(28, 12, 1997)},
        {2000, D(23, 4, 2000), D(24, 12, 2000), D(26, 11, 2000), D(9, 1, 2000), D(31, 12, 2000)},
        {2005, D(27, 3, 2005), D(24, 12, 2005), D(20, 11, 2005), D(9, 1, 2005), D(30, 12, 2005)},
        {2024, D(31, 3, 2024), D(24, 12, 2024), D(24, 11, 2024), D(7, 1, 2024), D(29, 12, 2024)},
        {2019, D(21, 4, 2019), D(24, 12, 2019), D(24, 11, 2019), D(13, 1, 2019), D(29, 12, 2019)},
        {1800, D(13, 4, 1800), D(24, 12, 1800), D(23, 11, 1800), D(12, 1, 1800), D(28, 12, 1800)},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.year);
        const YearReferences r = ComputeYearReferences(static_cast<std::int16_t>(c.year));
        EXPECT_EQ(r.easterDay, c.e);
        EXPECT_EQ(r.christmasEve, c.x);
        EXPECT_EQ(r.christTheKingSunday, c.k);
        EXPECT_EQ(r.baptismSunday, c.b);
        EXPECT_EQ(r.holyFamilyDay, c.h);
    }
}

TEST(YearReferencesTest, SundayOnOrBeforeAlsoForNegativeDays) {
    EXPECT_EQ(SundayOnOrBefore(0), -3);  // Wednesday 17 November 1858
    EXPECT_EQ(SundayOnOrBefore(-3), -3);
    EXPECT_EQ(SundayOnOrBefore(-4), -10);
    EXPECT_EQ(SundayOnOrBefore(4), 4);
    EXPECT_EQ(SundayOnOrBefore(10), 4);
    EXPECT_EQ(SundayOnOrBefore(D(1, 1, 1700)), D(27, 12, 1699));
}

struct LitCase {
    int day, month;
    const char* season;
    std::int64_t weekSevenths;
    const char* psalter;
    const char* label;
    const char* feast;
    SeasonRule rule;
    int cycle;
};

// 1997: E 30 March, K 23 November, B 12 January, H 28 December. The week of
// Christ the King is the 34th week of the psalter (week 2).
TEST(LiturgicalDayTest, Year1997) {
    const LitCase cases[] = {
        {1, 1, "VAN", 10, "1", "", "", SeasonRule::ChristmasInJanuary, 2},
        {5, 1, "VAN", 14, "2", "B  2.", "", SeasonRule::ChristmasInJanuary, 2},
        {12, 1, "VAN", 21, "3", "B  3.", kBaptism, SeasonRule::ChristmasInJanuary, 2},
        {13, 1, "MEZ", 8, "1", "", "", SeasonRule::OrdinaryTimeFromBaptism, 2},
        {19, 1, "MEZ", 14, "2", "B  2.", "", SeasonRule::OrdinaryTimeFromBaptism, 2},
        {12, 2, "POS", 3, "4", "", kAshWednesday, SeasonRule::Lent, 2},
        {23, 3, "POS", 42, "2", "B  6.", kPalmSunday, SeasonRule::Lent, 2},
        {26, 3, "POS", 45, "2", "", "", SeasonRule::Lent, 2},
        {27, 3, "POS", 46, "2", "", kMaundyThursday, SeasonRule::Lent, 2},
        {28, 3, "POS", 47, "", "", kGoodFriday, SeasonRule::Lent, 2},
        {29, 3, "POS", 48, "", "", kHolySaturday, SeasonRule::Lent, 2},
        {30, 3, "VEL", 7, "", "B  1.", kEaster, SeasonRule::EasterSeason, 2},
        {5, 4, "VEL", 13, "", "", "", SeasonRule::EasterSeason, 2},
        {6, 4, "VEL", 14, "2", "B  2.", "", SeasonRule::EasterSeason, 2},
        {8, 5, "VEL", 46, "2", "", kAscension, SeasonRule::EasterSeason, 2},
        {18, 5, "VEL", 56, "4", "B  8.", kPentecost, SeasonRule::EasterSeason, 2},
        {19, 5, "MEZ", 50, "3", "", "", SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {25, 5, "MEZ", 56, "4", "B  8.", kTrinity, SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {29, 5, "MEZ", 60, "4", "", kCorpusChristi, SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {6, 6, "MEZ", 68, "1", "", kSacredHeart, SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {16, 11, "MEZ", 231, "1", "B 33.", "", SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {22, 11, "MEZ", 237, "1", "", "", SeasonRule::OrdinaryTimeToChristTheKing, 2},
        {23, 11, "MEZ", 0, "2", "B 34.", kChristTheKing, SeasonRule::ChristTheKingWeek, 2},
        {24, 11, "MEZ", 0, "2", "", "", SeasonRule::ChristTheKingWeek, 3},
        {29, 11, "MEZ", 0, "2", "", "", SeasonRule::ChristTheKingWeek, 3},
        {30, 11, "ADV", 7, "1", "C  1.", "", SeasonRule::Advent, 3},
        {24, 12, "ADV", 31, "4", "", "", SeasonRule::Advent, 3},
        {25, 12, "VAN", 32, "1", "", "", SeasonRule::ChristmasInDecember, 3},
        {28, 12, "VAN", 35, "1", "C  1.", kHolyFamily, SeasonRule::ChristmasInDecember, 3},
        {31, 12, "VAN", 38, "1", "", "", SeasonRule::ChristmasInDecember, 3},
    };
    for (const LitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << ".1997");
        const DayNumber n = D(c.day, c.month, 1997);
        const LiturgicalDay ld = ComputeLiturgicalDay(n);
        EXPECT_EQ(ld.weekSevenths, c.weekSevenths);
        EXPECT_EQ(ld.seasonRule, c.rule);
        EXPECT_EQ(ld.readingCycle, c.cycle);
        EXPECT_EQ(ld.date, (CivilDate{static_cast<std::int16_t>(c.day), static_cast<std::int16_t>(c.month), 1997}));

        const DayRecord rec = Record(n);
        EXPECT_EQ(rec.seasonCode, c.season);
        EXPECT_EQ(rec.psalterWeek, c.psalter);
        EXPECT_EQ(rec.sundayLabel, c.label);
        EXPECT_EQ(rec.movableFeast, c.feast);
        EXPECT_EQ(rec.fixedFeast, "");
        EXPECT_EQ(rec.comment, "");
        EXPECT_EQ(rec.weekdayName, WeekdayText(n));
        EXPECT_EQ(rec.dateText, DateTextOfDayNumber(n));
    }
}

struct DatedCase {
    int day, month, year;
    const char* season;
    const char* psalter;
    const char* label;
    const char* feast;
};

void CheckDated(const DatedCase* begin, const DatedCase* end, DayContext ctx = {}) {
    for (const DatedCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << c->day << '.' << c->month << '.' << c->year);
        const DayRecord rec = Record(D(c->day, c->month, c->year), ctx);
        EXPECT_EQ(rec.seasonCode, c->season);
        EXPECT_EQ(rec.psalterWeek, c->psalter);
        EXPECT_EQ(rec.sundayLabel, c->label);
        EXPECT_EQ(rec.movableFeast, c->feast);
    }
}

TEST(LiturgicalDayTest, ChristmasOnMondaySundayAndTheYearsAround) {
    const DatedCase cases[] = {
        // 2000: Christmas on a Monday, Holy Family on 31 December.
        {24, 12, 2000, "ADV", "4", "C  4.", ""},
        {25, 12, 2000, "VAN", "1", "", ""},
        {31, 12, 2000, "VAN", "1", "C  1.", kHolyFamily},
        {23, 4, 2000, "VEL", "", "B  1.", kEaster},
        // Christmas on a Sunday: Holy Family moves to Friday 30 December.
        {25, 12, 2005, "VAN", "1", "B  1.", ""},
        {30, 12, 2005, "VAN", "1", "", kHolyFamily},
        {25, 12, 2011, "VAN", "1", "B  1.", ""},
        {30, 12, 2011, "VAN", "1", "", kHolyFamily},
        {25, 12, 2016, "VAN", "1", "A  1.", ""},
        {30, 12, 2016, "VAN", "1", "", kHolyFamily},
        {25, 12, 2022, "VAN", "1", "A  1.", ""},
        {30, 12, 2022, "VAN", "1", "", kHolyFamily},
        // 1800: negative day numbers.
        {12, 1, 1800, "VAN", "3", "C  3.", kBaptism},
        {23, 11, 1800, "MEZ", "2", "C 34.", kChristTheKing},
        {30, 11, 1800, "ADV", "1", "A  1.", ""},
        {13, 4, 1800, "VEL", "", "C  1.", kEaster},
    };
    CheckDated(std::begin(cases), std::end(cases));
    EXPECT_LT(D(12, 1, 1800), 0);
}

// The two adopted psalter corrections: the 34th week, and the Januaries whose
// Baptism falls on the 7th.
TEST(LiturgicalDayTest, PsalterWeekCorrections) {
    const DatedCase cases[] = {
        // 2023: 33rd Sunday, Christ the King and his week, then Advent.
        {19, 11, 2023, "MEZ", "1", "A 33.", ""},
        {25, 11, 2023, "MEZ", "1", "", ""},
        {26, 11, 2023, "MEZ", "2", "A 34.", kChristTheKing},
        {27, 11, 2023, "MEZ", "2", "", ""},
        {2, 12, 2023, "MEZ", "2", "", ""},
        {3, 12, 2023, "ADV", "1", "B  1.", ""},
        // 2024, 2018, 2001: Baptism on 7 January.
        {31, 12, 2023, "VAN", "1", "B  1.", kHolyFamily},
        {1, 1, 2024, "VAN", "1", "", ""},
        {6, 1, 2024, "VAN", "1", "", ""},
        {7, 1, 2024, "VAN", "2", "B  3.", kBaptism},
        {8, 1, 2024, "MEZ", "1", "", ""},
        {14, 1, 2024, "MEZ", "2", "B  2.", ""},
        {1, 1, 2018, "VAN", "1", "", ""},
        {6, 1, 2018, "VAN", "1", "", ""},
        {7, 1, 2018, "VAN", "2", "B  3.", kBaptism},
        {8, 1, 2018, "MEZ", "1", "", ""},
        {1, 1, 2001, "VAN", "1", "", ""},
        {7, 1, 2001, "VAN", "2", "C  3.", kBaptism},
        // Other Januaries unchanged: Baptism on the 13th and on the 8th.
        {5, 1, 2019, "VAN", "1", "", ""},
        {6, 1, 2019, "VAN", "2", "C  2.", ""},
        {12, 1, 2019, "VAN", "2", "", ""},
        {13, 1, 2019, "VAN", "3", "C  3.", kBaptism},
        {14, 1, 2019, "MEZ", "1", "", ""},
        {1, 1, 2023, "VAN", "2", "A  2.", ""},
        {7, 1, 2023, "VAN", "2", "", ""},
        {8, 1, 2023, "VAN", "3", "A  3.", kBaptism},
        {9, 1, 2023, "MEZ", "1", "", ""},
    };
    CheckDated(std::begin(cases), std::end(cases));

    // Only the psalter changes: W after the season rules is as computed.
    EXPECT_EQ(ComputeLiturgicalDay(D(26, 11, 2023)).weekSevenths, 0);
    EXPECT_EQ(ComputeLiturgicalDay(D(1, 1, 2024)).weekSevenths, 15);
    EXPECT_EQ(ComputeLiturgicalDay(D(7, 1, 2024)).weekSevenths, 21);
}

TEST(LiturgicalDayTest, CatholicModeOffDropsOnlyTheMarkedFeasts) {
    DayContext off;
    off.catholicMode = false;
    const DatedCase cases[] = {
        {23, 11, 1997, "MEZ", "2", "B 34.", ""},
        {12, 1, 1997, "VAN", "3", "B  3.", ""},
        {28, 12, 1997, "VAN", "1", "C  1.", ""},
        {25, 5, 1997, "MEZ", "4", "B  8.", ""},
        {29, 5, 1997, "MEZ", "4", "", ""},
        {6, 6, 1997, "MEZ", "1", "", ""},
        {12, 2, 1997, "POS", "4", "", kAshWednesday},
        {23, 3, 1997, "POS", "2", "B  6.", kPalmSunday},
        {27, 3, 1997, "POS", "2", "", kMaundyThursday},
        {28, 3, 1997, "POS", "", "", kGoodFriday},
        {29, 3, 1997, "POS", "", "", kHolySaturday},
        {30, 3, 1997, "VEL", "", "B  1.", kEaster},
        {8, 5, 1997, "VEL", "2", "", kAscension},
        {18, 5, 1997, "VEL", "4", "B  8.", kPentecost},
    };
    CheckDated(std::begin(cases), std::end(cases), off);
}

struct DosCase {
    int day, month, year;
    const char* movable;
    const char* fixed;
};

TEST(LiturgicalDayTest, LiturdosFeastList) {
    const DosCase cases[] = {
        {6, 8, 2023, "Prom. Pane", ""},  // a Sunday, but not one of the three that move
        {28, 9, 2023, "Vaclav    ", ""},
        {1, 11, 2023, "Vsech sv. ", ""},
        {8, 1, 2023, "Krtu P.   ", ""},
        {25, 12, 2023, "Vanoce    ", ""},
        {31, 12, 2023, "Rodiny    ", ""},
        {25, 12, 2022, "Vanoce    ", ""},
        {30, 12, 2022, "Rodiny    ", ""},
        {1, 1, 2023, "P. Marie  ", ""},
        {15, 8, 2023, "Naneb.P.M.", ""},
        {6, 1, 2023, "Zjeveni P.", ""},
        {2, 2, 2023, "Obetov. P.", ""},
        {24, 6, 2023, "Jan Krtit.", ""},
        {29, 6, 2023, "Petr Pavel", ""},
        {12, 2, 1997, "Popelecni ", ""},
        {23, 3, 1997, "Kvetna ne.", ""},
        {27, 3, 1997, "Zeleny ct.", ""},
        {28, 3, 1997, "Velky pat.", ""},
        {29, 3, 1997, "Bila  sob.", ""},
        {30, 3, 1997, "VELKONOCE ", ""},
        {8, 5, 1997, "Nanebevsto", ""},
        {18, 5, 1997, "Letnice   ", ""},
        {25, 5, 1997, "Trojice   ", ""},
        {29, 5, 1997, "Tela  P.  ", ""},
        {6, 6, 1997, "Srdce P.  ", ""},
        {23, 11, 1997, "J. Krale  ", ""},
        {3, 7, 2023, "", ""},
        // The three that go to fixedFeast on Sundays and from Monday of Holy
        // Week to the Saturday after Easter.
        {25, 3, 2000, "Zvestovani", ""},  // Saturday in Lent
        {19, 3, 2024, "Josef     ", ""},  // Tuesday before Holy Week
        {8, 12, 2003, "Nep.p.P.M.", ""},  // Monday
        {19, 3, 2023, "", "Josef     "},  // Sunday
        {8, 12, 2002, "", "Nep.p.P.M."},  // Sunday
        {19, 3, 2008, "", "Josef     "},  // Wednesday of Holy Week
        {25, 3, 2008, "", "Zvestovani"},  // Tuesday after Easter
        {25, 3, 2024, "", "Zvestovani"},  // Monday of Holy Week
        // Coincidences: both fields, or the later row winning.
        {19, 3, 1989, "Kvetna ne.", "Josef     "},  // Palm Sunday
        {19, 3, 1818, "Zeleny ct.", "Josef     "},  // Maundy Thursday
        {25, 3, 2016, "Velky pat.", "Zvestovani"},  // Good Friday
        {25, 3, 1951, "VELKONOCE ", "Zvestovani"},  // Easter Sunday
        {24, 6, 1943, "Tela  P.  ", ""},            // Corpus Christi on 24 June
        {24, 6, 2038, "Tela  P.  ", ""},
        {24, 6, 2022, "Srdce P.  ", ""},            // Sacred Heart on 24 June
        {29, 6, 1984, "Srdce P.  ", ""},            // Sacred Heart on 29 June
    };
    for (bool catholicMode : {true, false}) {  // LITURDOS has no such switch
        DayContext dos;
        dos.program = Program::Liturdos;
        dos.catholicMode = catholicMode;
        for (const DosCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year << " catholicMode "
                                            << catholicMode);
            const DayRecord rec = Record(D(c.day, c.month, c.year), dos);
            EXPECT_EQ(rec.movableFeast, c.movable);
            EXPECT_EQ(rec.fixedFeast, c.fixed);
        }
    }
}

TEST(LiturgicalDayTest, LiturdosSharesTheSeasonsWeeksAndLabels) {
    DayContext dos;
    dos.program = Program::Liturdos;
    const DayRecord rec = Record(D(23, 11, 1997), dos);
    EXPECT_EQ(rec.seasonCode, "MEZ");
    EXPECT_EQ(rec.psalterWeek, "2");
    EXPECT_EQ(rec.sundayLabel, "B 34.");
    EXPECT_EQ(rec.weekdayName, "nedele  ");
    EXPECT_EQ(rec.dateText, "23.11.1997");
}

// A program keeps one record for every day it computes: each text must come
// out as in a fresh record, whether the previous day's was shorter, longer or
// of the same length.
TEST(LiturgicalDayTest, OneRecordReusedForDaysOfEveryTextLength) {
    const DayNumber days[] = {
        D(1, 1, 0),        // " 1. 1.   1 pr.n.l.", a Saturday
        D(5, 1, 1997),     // a Sunday, label "B  2."
        D(12, 1, 1997),    // Baptism
        SundayOnOrBefore(D(15, 3, -43)),  // a Sunday before Christ
        D(31, 12, 9999),   // the last exact day
        D(1, 1, 12345),    // a five-digit year
        D(28, 3, 1997),    // Good Friday: no psalter week
        2147483647,        // wrapped fields
        D(19, 3, 2008),    // LITURDOS: Josef into fixedFeast
        D(3, 7, 2023),     // nothing at all
        -2147483647 - 1,
    };
    auto fields = [](const DayRecord& r) {
        return r.weekdayName + '|' + r.dateText + '|' + r.psalterWeek + '|' + r.sundayLabel + '|' + r.seasonCode +
               '|' + r.movableFeast + '|' + r.fixedFeast + '|' + r.comment;
    };
    DayContext dos;
    dos.program = Program::Liturdos;
    for (const DayContext& ctx : {DayContext{}, dos}) {
        DayRecord reused;
        for (int pass = 0; pass < 2; ++pass) {  // forwards, then backwards
            for (std::size_t i = 0; i < std::size(days); ++i) {
                const DayNumber n = days[pass == 0 ? i : std::size(days) - 1 - i];
                SCOPED_TRACE(testing::Message() << "day " << n << (ctx.program == Program::Liturdos ? " dos" : ""));
                ComputeDayRecord(n, reused, ctx);
                EXPECT_EQ(fields(reused), fields(Record(n, ctx)));
            }
        }
    }
    EXPECT_EQ(Record(D(1, 1, 0)).dateText, " 1. 1.   1 pr.n.l.");
    EXPECT_EQ(Record(SundayOnOrBefore(D(15, 3, -43))).sundayLabel.size(), 5u);
}

// The day after the last is counted on, its date text from the last day's.
// Runs of consecutive days over month, year and text-length changes, each
// with something in between that a shortcut could trip on: another day's
// computation, a second record, or a record whose texts the caller changed.
TEST(LiturgicalDayTest, ConsecutiveDaysInAnyCompany) {
    struct Run {
        DayNumber from;
        int days;
    };
    const Run runs[] = {
        {D(20, 2, 1900), 15},   // no 29 February
        {D(20, 2, 2000), 15},   // 29 February
        {D(25, 12, 999), 12},   // a three-digit year into a four-digit one
        {D(20, 12, 9999), 15},  // past the last exact day
        {D(25, 12, 0), 12},     // before Christ into the year 1
        {D(1, 1, 1997), 70},    // Sundays of two seasons
    };
    enum class Between { Nothing, OtherDay, OtherRecord, ChangedTexts, RowInstead };
    const Between betweens[] = {Between::Nothing, Between::OtherDay, Between::OtherRecord, Between::ChangedTexts,
                                Between::RowInstead};
    for (const Run& run : runs) {
        for (Between between : betweens) {
            DayRecord rec, other;
            DayRow row;
            for (int k = 0; k < run.days; ++k) {
                const DayNumber n = run.from + k;
                SCOPED_TRACE(testing::Message() << "day " << n << ", in between " << static_cast<int>(between));
                DayRecord& r = between == Between::OtherRecord && k % 2 == 1 ? other : rec;
                if (between == Between::RowInstead && k % 2 == 1) {
                    ComposeDayRow(n, r, row, DayContext{});
                    EXPECT_EQ(row.rowText1.substr(8), DateTextOfDayNumber(n));
                } else {
                    ComputeDayRecord(n, r, DayContext{});
                    EXPECT_EQ(r.weekdayName, WeekdayText(n));
                }
                EXPECT_EQ(r.dateText, DateTextOfDayNumber(n));
                const LiturgicalDay ld = ComputeLiturgicalDay(n);
                if (ld.weekday == 7) {
                    ASSERT_FALSE(r.sundayLabel.empty());
                    EXPECT_EQ(r.sundayLabel[0], "ABC"[ld.readingCycle - 1]);
                }
                if (between == Between::OtherDay) ComputeLiturgicalDay(n + 400);
                if (between == Between::ChangedTexts) r.dateText.assign(r.dateText.size(), '#');
            }
        }
    }
}

TEST(LiturgicalDayTest, UserFeastAndComment) {
    test::FakeLookup lookup;
    lookup.feasts[{24, 12}] = "\x8Atedr\xFD den";  // code page 1250, passed through as it is
    lookup.feasts[{19, 3}] = "Muj";
    lookup.feasts[{6, 8}] = "Tab";
    lookup.comments[D(24, 12, 1997)] = "\x9F\xA1";  // code page 852, kept as stored
    lookup.comments[D(1, 1, 1700)] = "old";

    DayContext den;
    den.lookup = &lookup;
    DayRecord rec = Record(D(24, 12, 1997), den);
    EXPECT_EQ(rec.fixedFeast, "\x8Atedr\xFD den");
    EXPECT_EQ(rec.comment, "\x9F\xA1");
    EXPECT_EQ(Record(D(24, 12, 1858), den).fixedFeast, "\x8Atedr\xFD den");  // every year
    EXPECT_EQ(Record(D(24, 12, 1858), den).comment, "");
    EXPECT_EQ(Record(D(24, 11, 1997), den).fixedFeast, "");  // the day and month of the date
    EXPECT_EQ(Record(D(1, 1, 1700), den).comment, "old");
    EXPECT_EQ(Record(D(2, 1, 1700), den).comment, "");

    // The record is overwritten completely, found texts included.
    ComputeDayRecord(D(3, 7, 2023), rec, den);
    EXPECT_EQ(rec.fixedFeast, "");
    EXPECT_EQ(rec.comment, "");
    EXPECT_EQ(rec.movableFeast, "");
    EXPECT_EQ(rec.sundayLabel, "");
    EXPECT_EQ(rec.seasonCode, "MEZ");
    EXPECT_EQ(rec.weekdayName, "pondeli ");
    EXPECT_EQ(rec.dateText, " 3. 7.2023");

    // LITURDOS: a user feast replaces the built-in text only where there is one.
    DayContext dos;
    dos.program = Program::Liturdos;
    dos.lookup = &lookup;
    rec = Record(D(19, 3, 2008), dos);
    EXPECT_EQ(rec.fixedFeast, "Muj");
    EXPECT_EQ(rec.movableFeast, "");
    rec = Record(D(19, 3, 2024), dos);
    EXPECT_EQ(rec.fixedFeast, "Muj");
    EXPECT_EQ(rec.movableFeast, "Josef     ");
    rec = Record(D(25, 3, 2008), dos);
    EXPECT_EQ(rec.fixedFeast, "Zvestovani");
    rec = Record(D(6, 8, 2023), dos);
    EXPECT_EQ(rec.fixedFeast, "Tab");
    EXPECT_EQ(rec.movableFeast, "Prom. Pane");
    rec = Record(D(8, 12, 2002), dos);
    EXPECT_EQ(rec.fixedFeast, "Nep.p.P.M.");
    EXPECT_EQ(Record(D(24, 12, 1997), dos).comment, "\x9F\xA1");
}

}  // namespace
}  // namespace kal
