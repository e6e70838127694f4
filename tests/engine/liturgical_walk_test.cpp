// Every day from 1700 to 2199 against a calendar worked out here from the
// liturgical rules themselves, with std::chrono for the civil dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <iterator>
#include <string>

#include "engine/day_row.h"
#include "engine/liturgical_day.h"
#include "test_support.h"

namespace kal {
namespace {

using namespace std::chrono;

// Walks through every civil day of 500 years and compares the engine's answers with a second
// calendar built from Easter, Christmas and the weekday rules. An Oracle is set up for each civil
// year; its At gives the expected season, Sunday number, psalter week, cycle and feasts of a day,
// and InfoColumn turns them into the printed column. The first test holds three engine settings
// against it. The second derives the liturgical year and its cycles on its own, without the
// Oracle. Both stop at the first mismatch, so the message names the earliest day that failed.
sys_days SundayOnOrAfter(sys_days d) { return d + (Sunday - weekday{d}); }
sys_days SundayOnOrBefore(sys_days d) { return d - (weekday{d} - Sunday); }
// The division truncates toward zero, so a date up to six days before from would count as week 0;
// callers make sure that from is not later than to.
int WeeksBetween(sys_days from, sys_days to) { return static_cast<int>((to - from).count() / 7); }

struct Feast {
    sys_days day;
    // The names fill the ten bytes of the info column, trailing blanks included, because
    // InfoColumn returns them unpadded.
    const char* den;     // LITURDEN, code page 1250
    bool catholicOnly;
};

struct Expected {
    std::string season;
    int sundayNumber = 0;  // 0 on weekdays
    int psalter = 0;       // 0: none
    char cycle = 'A';
    std::string feast;     // catholicMode on
    std::string feastOff;  // catholicMode off
};

class Oracle {
public:
    // All dates belong to one civil year, so At must be asked about days of that same year.
    explicit Oracle(int year) : year_(year) {
        const std::chrono::year y{year};
        easter_ = test::OudinEaster(year);
        christmas_ = sys_days{y / December / 25};
        // November 27 is the earliest possible date, which leaves four Sundays before December 25.
        // In 2024 it is a Wednesday, so Advent starts on December 1.
        firstAdvent_ = SundayOnOrAfter(sys_days{y / November / 27});
        christTheKing_ = firstAdvent_ - days{7};
        baptism_ = SundayOnOrAfter(sys_days{y / January / 7});
        // Falls on January 1 to 7 and is the same day as baptism_ when January 7 is a Sunday.
        firstSunday_ = SundayOnOrAfter(sys_days{y / January / 1});
        const sys_days sundayAfterChristmas = SundayOnOrAfter(christmas_);
        // When Christmas is itself a Sunday, no other Sunday is left in the year after it, so the
        // feast moves to December 30.
        holyFamily_ = sundayAfterChristmas == christmas_ ? sys_days{y / December / 30} : sundayAfterChristmas;
        const sys_days e = easter_;
        const Feast feasts[] = {
            {baptism_, "K\xF8tu P\xE1n\xEC ", true},  {holyFamily_, "Sv. Rodiny", true},
            {e - days{46}, "Popele\xE8n\xED ", false}, {e - days{7}, "Kv\xECtn\xE1 ne.", false},
            {e - days{3}, "Zelen\xFD \xE8t.", false},   {e - days{2}, "Velk\xFD p\xE1t.", false},
            {e - days{1}, "B\xEDl\xE1  sob.", false},   {e, "VELIKONOCE", false},
            {e + days{39}, "Nanebevst.", false},       {e + days{49}, "Letnice   ", false},
            {e + days{56}, "Trojice   ", true},        {e + days{60}, "T\xECla P\xE1n\xEC ", true},
            {e + days{68}, "Srdce J.  ", true},        {christTheKing_, "J. Kr\xE1le  ", true},
        };
        // The length comes from the local list, so feasts_ must be resized whenever a feast is
        // added or removed.
        std::copy(std::begin(feasts), std::end(feasts), feasts_);
    }

    Expected At(sys_days d) const {
        Expected x;
        const sys_days e = easter_;
        const bool sunday = weekday{d} == Sunday;
        const sys_days weekStart = SundayOnOrBefore(d);
        // Folds a week number into the four-week psalter: weeks 1 to 4 stay, 5 becomes 1, and 34
        // becomes 2 because 33 % 4 + 1 is 2.
        auto cycleOf = [](int week) { return (week - 1) % 4 + 1; };

        if (e - days{46} <= d && d < e) {
            // Lent: Ash Wednesday's days belong to week 4, then the Sundays of Lent count on.
            x.season = "POS";
            if (sunday) x.sundayNumber = WeeksBetween(e - days{42}, d) + 1;
            // The days before the first Sunday of Lent need their own case, since their weekStart
            // lies before the Sunday the count begins from. Palm Sunday is week 6 and so gets
            // psalter week 2.
            x.psalter = d < e - days{42} ? 4 : cycleOf(WeeksBetween(e - days{42}, weekStart) + 1);
            if (d >= e - days{2}) x.psalter = 0;
        } else if (e <= d && d <= e + days{49}) {
            x.season = "VEL";
            if (sunday) x.sundayNumber = WeeksBetween(e, d) + 1;
            // The Easter octave has no psalter week. The count still starts at Easter, so the
            // Sunday after it is week 2, and Pentecost is week 8 with psalter week 4.
            x.psalter = d <= e + days{6} ? 0 : cycleOf(WeeksBetween(e, weekStart) + 1);
        } else if (firstAdvent_ <= d && d < christmas_) {
            x.season = "ADV";
            if (sunday) x.sundayNumber = WeeksBetween(firstAdvent_, d) + 1;
            x.psalter = WeeksBetween(firstAdvent_, weekStart) + 1;
        } else if (d >= christmas_) {
            x.season = "VAN";
            if (sunday) x.sundayNumber = 1;
            x.psalter = 1;
        } else if (d <= baptism_) {
            // January up to the Baptism: Christmas's week 1 goes on, every Sunday advances.
            x.season = "VAN";
            // The Sundays after Christmas in December are number 1, so January goes on with 2 and
            // ends with 3 on the Baptism, even in years when that is the first Sunday of January.
            if (sunday) x.sundayNumber = d == baptism_ ? 3 : 2;
            // With January 1 on a Tuesday, January 1 to 5 have week 1, January 6 to 12 week 2, and
            // the Baptism on January 13 week 3.
            x.psalter = 1 + (d < firstSunday_ ? 0 : WeeksBetween(firstSunday_, d) + 1);
        } else {
            // Ordinary Time: week 1 after the Baptism, and counted back from
            // Christ the King's 34th week after Pentecost.
            x.season = "MEZ";
            // Lent and Easter time were taken by earlier branches, so d < e here means the stretch
            // before Ash Wednesday. In 2024 the Monday after Pentecost has a weekStart of May 19,
            // 27 weeks before November 24, which makes it week 7.
            const int week = d < e ? WeeksBetween(baptism_, weekStart) + 1
                                   : 34 - WeeksBetween(weekStart, christTheKing_);
            if (sunday) x.sundayNumber = week;
            x.psalter = cycleOf(week);
        }

        // The liturgical year is named after the civil year it ends in; A, B, C follow year % 3 = 1, 2, 0.
        const int liturgicalYear = d > christTheKing_ ? year_ + 1 : year_;
        x.cycle = "CAB"[liturgicalYear % 3];

        for (const Feast& f : feasts_) {
            if (f.day != d) continue;
            x.feast = f.den;
            if (!f.catholicOnly) x.feastOff = f.den;
        }
        return x;
    }

private:
    int year_;
    sys_days easter_, christmas_, firstAdvent_, christTheKing_, baptism_, firstSunday_, holyFamily_;
    Feast feasts_[14];
};

std::string InfoColumn(const Expected& x, bool catholicMode, bool sunday) {
    const std::string& feast = catholicMode ? x.feast : x.feastOff;
    // A feast replaces the whole column, including the season code and the Sunday number.
    if (!feast.empty()) return feast;
    char buf[16];
    // With catholicMode off the digit and letter become blanks but keep their places. The 30th
    // Sunday of 2024 reads "2 B 30.MEZ" with it on and "    30.MEZ" with it off, ten characters
    // either way.
    std::snprintf(buf, sizeof buf, "%c %c ", catholicMode && x.psalter ? static_cast<char>('0' + x.psalter) : ' ',
                  catholicMode && sunday ? x.cycle : ' ');
    std::string out = buf;
    if (sunday) {
        std::snprintf(buf, sizeof buf, "%2d.", x.sundayNumber);
        out += buf;
    } else {
        out += "   ";
    }
    return out + x.season;
}

TEST(LiturgicalWalkTest, EveryDayFrom1700To2199MatchesTheRules) {
    // Indexed by ISO weekday, so entry 0 is unused. The Wednesday literal is split because the e
    // after \xF8 would otherwise be read as another hex digit.
    static const char* const kDisplay[8] = {"",         "pond\xECl\xED ", "\xFAter\xFD   ", "st\xF8" "eda  ",
                                            "\xE8tvrtek ", "p\xE1tek   ",   "SOBOTA  ",      "NED\xCCLE  "};
    static const char* const kPlain[8] = {"",         "pondeli ", "utery   ", "streda  ",
                                          "ctvrtek ", "patek   ", "sobota  ", "nedele  "};
    DayContext on;
    DayContext off;
    off.catholicMode = false;
    DayContext dos;
    dos.program = Program::Liturdos;

    std::string mismatch;
    long checkedDays = 0;
    for (int y = 1700; y <= 2199 && mismatch.empty(); ++y) {
        const Oracle oracle(y);
        const std::chrono::year cy{y};
        for (sys_days d = sys_days{cy / January / 1}; d <= sys_days{cy / December / 31} && mismatch.empty();
             d += days{1}) {
            const DayNumber n = test::ToDayNumber(d);
            const year_month_day ymd{d};
            const int wd = static_cast<int>(weekday{d}.iso_encoding());
            const bool sunday = wd == 7;
            const Expected x = oracle.At(d);

            char dateText[48];
            std::snprintf(dateText, sizeof dateText, "%2u.%2u.%4d", static_cast<unsigned>(ymd.day()),
                          static_cast<unsigned>(ymd.month()), y);
            std::string label;
            if (sunday) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%c %2d.", x.cycle, x.sundayNumber);
                label = buf;
            }
            const std::string psalter = x.psalter ? std::string(1, static_cast<char>('0' + x.psalter)) : "";

            std::string why;
            // Keeps the first difference of the day; later calls return at once. The generic
            // parameters let numbers, flags and strings share one comparison and one message.
            auto check = [&why](const char* what, const auto& got, const auto& want) {
                if (!why.empty() || got == want) return;
                std::ostringstream out;
                out << what << ": got \"" << got << "\", want \"" << want << '"';
                why = out.str();
            };

            const LiturgicalDay ld = ComputeLiturgicalDay(n);
            check("readingCycle", ld.readingCycle, x.cycle - 'A' + 1);
            check("sundayNumber", ld.sundayNumber, x.sundayNumber);
            check("weekday", ld.weekday, wd);
            // Asks for the season directly from the year's reference days, apart from the full
            // computation checked above.
            check("SeasonOfDay",
                  std::string(SeasonCode(SeasonOfDay(n, ComputeYearReferences(static_cast<std::int16_t>(y))))),
                  x.season);

            DayRecord rec;
            DayRow row;
            ComposeDayRow(n, rec, row, on);
            check("seasonCode", rec.seasonCode, x.season);
            check("psalterWeek", rec.psalterWeek, psalter);
            check("sundayLabel", rec.sundayLabel, label);
            check("movableFeast", rec.movableFeast, x.feast);
            // None of these contexts is given a lookup, so the texts a lookup supplies must stay
            // empty.
            check("fixedFeast", rec.fixedFeast, std::string());
            check("comment", rec.comment, std::string());
            check("dateText", rec.dateText, std::string(dateText));
            check("rowText1", row.rowText1, std::string(kDisplay[wd]) + dateText);
            check("rowText2", row.rowText2, InfoColumn(x, true, sunday));
            check("rowText3", row.rowText3, std::string());
            check("weekend", row.weekend, wd >= 6);

            DayRecord recOff;
            DayRow rowOff;
            ComposeDayRow(n, recOff, rowOff, off);
            // Turning catholicMode off changes the feasts and the printed column, while the
            // record's psalter week and label stay as they were.
            check("off: psalterWeek", recOff.psalterWeek, psalter);
            check("off: sundayLabel", recOff.sundayLabel, label);
            check("off: movableFeast", recOff.movableFeast, x.feastOff);
            check("off: rowText2", rowOff.rowText2, InfoColumn(x, false, sunday));
            check("off: weekend", rowOff.weekend, wd >= 6);

            // This setting is checked through the record alone, with unaccented, lower-case
            // weekday names; no row is composed.
            DayRecord recDos;
            ComputeDayRecord(n, recDos, dos);
            check("dos: weekdayName", recDos.weekdayName, std::string(kPlain[wd]));
            check("dos: dateText", recDos.dateText, std::string(dateText));
            check("dos: seasonCode", recDos.seasonCode, x.season);
            check("dos: psalterWeek", recDos.psalterWeek, psalter);
            check("dos: sundayLabel", recDos.sundayLabel, label);

            if (!why.empty()) mismatch = std::string(dateText) + " " + why;
            ++checkedDays;
        }
    }
    EXPECT_EQ(mismatch, "");
    if (mismatch.empty()) {
        // 500 * 365 + 121 is 182621. Of the 125 years divisible by four, 1700, 1800, 1900 and 2100
        // are not leap years. The count is compared after a full walk, because a mismatch ends the
        // loops early.
        EXPECT_EQ(checkedDays, 182621);
    }  // 500 years, 121 of them leap years
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The liturgical year begins on the First Sunday of Advent, the fourth Sunday
// before Christmas, and is named after the civil year it ends in: weekday
// readings I in odd such years, II in even ones; Sunday readings A, B, C from
// the years 1, 2, 0 modulo 3.
TEST(LiturgicalWalkTest, CyclesFollowTheLiturgicalYearFromTheFirstSundayOfAdvent) {
    std::string mismatch;
    long checkedDays = 0;
    for (int y = 1700; y <= 2199 && mismatch.empty(); ++y) {
        const std::chrono::year cy{y};
        // Stepping back a day first matters when Christmas is a Sunday: the search then finds
        // December 18, and the First Sunday of Advent is November 27.
        const sys_days christmas{cy / December / 25};
        // The Sunday before Christmas (not Christmas itself) is the fourth of Advent.
        const sys_days fourthAdvent = SundayOnOrBefore(christmas - days{1});
        const sys_days firstAdvent = fourthAdvent - weeks{3};
        for (sys_days d = sys_days{cy / January / 1}; d <= sys_days{cy / December / 31} && mismatch.empty();
             d += days{1}) {
            // December 1, 2024 opens the liturgical year 2025, which is odd and divisible by
            // three, so the weekday cycle is 1 and the Sunday cycle 3.
            const int liturgicalYear = d >= firstAdvent ? y + 1 : y;
            const int weekdayCycle = liturgicalYear % 2 == 1 ? 1 : 2;
            const int sundayCycle = liturgicalYear % 3 == 0 ? 3 : liturgicalYear % 3;
            // From the Monday after Christ the King to the Saturday before Advent, readingCycle
            // already belongs to the next year while sundayCycle does not, so the two are compared
            // on Sundays alone.
            const LiturgicalDay ld = ComputeLiturgicalDay(test::ToDayNumber(d));
            if (ld.liturgicalYear != liturgicalYear || ld.weekdayCycle != weekdayCycle ||
                ld.sundayCycle != sundayCycle) {
                const year_month_day ymd{d};
                std::ostringstream out;
                out << static_cast<int>(ymd.year()) << '-' << static_cast<unsigned>(ymd.month()) << '-'
                    << static_cast<unsigned>(ymd.day()) << ": year " << ld.liturgicalYear << " want "
                    << liturgicalYear << ", weekday cycle " << ld.weekdayCycle << " want " << weekdayCycle
                    << ", Sunday cycle " << ld.sundayCycle << " want " << sundayCycle;
                mismatch = out.str();
            }
            // On Sundays the label's letter, which turns on the Monday after
            // Christ the King, agrees with the year's cycle.
            if (mismatch.empty() && weekday{d} == Sunday && ld.readingCycle != ld.sundayCycle)
                mismatch = "label letter differs on a Sunday in " + std::to_string(y);
            ++checkedDays;
        }
    }
    EXPECT_EQ(mismatch, "");
    EXPECT_EQ(checkedDays, 182621);
}

}  // namespace
}  // namespace kal
