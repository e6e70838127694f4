// Every 32-bit day number and every 16-bit civil field must be safe to pass in.
// The sanitizer build shows that nothing undefined happens; here the
// invariants that hold for any input are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/day_row.h"
#include "engine/easter.h"
#include "engine/liturgical_day.h"
#include "test_support.h"

namespace kal {
namespace {

// Feeds the engine day numbers from the whole 32-bit range and civil fields from the whole 16-bit
// range, and checks properties that must hold whatever the input. SampleDays supplies the days,
// and RecordFault judges each record under four contexts before the composed row is examined. Two
// further tests cover extreme date fields and the reference days of every 16-bit year. The last
// one relies on ComputeLiturgicalDay being sensitive to the call before it, and uses DayDifference
// to compare a day reached in sequence with the same day computed afresh.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::vector<DayNumber> SampleDays() {
    std::vector<DayNumber> days;
    // The 64-bit counter can step past kMax and end the loop without overflow. The step leaves
    // remainder 1 when divided by 7, so successive samples move through all the weekdays; there
    // are about 43,000 of them.
    for (std::int64_t v = kMin; v <= kMax; v += 100003) days.push_back(static_cast<DayNumber>(v));
    const std::int64_t edges[] = {
        kMin, kMin + 1, kMin + 2, kMin + 4, kMin + 6, kMin + 7, kMax, kMax - 1, kMax - 2, kMax - 7,
        -1, 0, 1, -kDayNumberOffset, -kDayNumberOffset - 1,               // Julian Day 0 and before
        kMax - kDayNumberOffset - 1, kMax - kDayNumberOffset, kMax - kDayNumberOffset + 1,  // Julian Day overflow
        test::D(31, 12, 9999), test::D(31, 12, 9999) + 1,
        test::D(31, 12, 32767), test::D(31, 12, 32767) + 1, test::D(1, 1, -32767) - 1,
    };
    for (std::int64_t e : edges) days.push_back(static_cast<DayNumber>(e));
    return days;
}

// A lookup that has a comment and a feast for every day.
class EverywhereLookup : public DayLookup {
public:
    // A byte outside ASCII, so that the conversion between record and row shows: the record must
    // keep \x9F, while rowText3 must contain \xE8.
    std::string_view commentFor(DayNumber) const override { return "\x9F"; }
    std::string_view feastFor(std::int16_t, std::int16_t) const override { return "F"; }
};

bool IsSeasonCode(const std::string& s) {
    return s == "MEZ" || s == "ADV" || s == "VAN" || s == "POS" || s == "VEL";
}

// Empty when the record holds what every day's record must.
std::string RecordFault(DayNumber n, const DayRecord& rec, bool dos, bool withLookup) {
    // The expected texts come from the engine's standalone functions, so this shows that the
    // record agrees with them, not that the texts themselves are right. The first fault found is
    // returned.
    const int wd = WeekdayOfDayNumber(n);
    if (rec.weekdayName != WeekdayText(n)) return "weekdayName";
    if (rec.dateText != DateTextOfDayNumber(n)) return "dateText";
    if (!rec.psalterWeek.empty() && (rec.psalterWeek.size() != 1 || rec.psalterWeek[0] < '1' || rec.psalterWeek[0] > '4'))
        return "psalterWeek \"" + rec.psalterWeek + '"';
    if (!IsSeasonCode(rec.seasonCode)) return "seasonCode \"" + rec.seasonCode + '"';
    // True in both bad cases: a Sunday without a label and a weekday with one.
    if (rec.sundayLabel.empty() == (wd == 7)) return "sundayLabel on weekday " + std::to_string(wd);
    if (wd == 7) {
        const std::string& l = rec.sundayLabel;
        // The shortest label is a letter, a blank, a number padded to two places and a full stop,
        // as in "B  7.". The length is tested first so that the indexing after it stays within the
        // string.
        if (l.size() < 5 || (l[0] != 'A' && l[0] != 'B' && l[0] != 'C') || l[1] != ' ' || l.back() != '.')
            return "sundayLabel \"" + l + '"';
    }
    if (!rec.movableFeast.empty() && rec.movableFeast.size() != 10) return "movableFeast \"" + rec.movableFeast + '"';
    if (withLookup) {
        if (rec.comment != "\x9F") return "comment";
        if (rec.fixedFeast != "F") return "fixedFeast";
    } else {
        if (!rec.comment.empty()) return "comment";
        // Without a lookup the field must be empty, except that the Liturdos program may put a
        // ten-character text of its own there.
        if (!rec.fixedFeast.empty() && !(dos && rec.fixedFeast.size() == 10)) return "fixedFeast";
    }
    return "";
}

TEST(WholeRangeTest, SampledDayNumbersKeepTheInvariants) {
    const EverywhereLookup everywhere;
    // Entry 0 keeps the defaults, and each of the others changes one setting, so a fault can be
    // traced to that setting. The lookup is held by address and has to outlive the array.
    DayContext contexts[4];
    contexts[1].catholicMode = false;
    contexts[2].program = Program::Liturdos;
    contexts[3].lookup = &everywhere;

    std::string fault;
    for (DayNumber n : SampleDays()) {
        std::ostringstream where;
        where << "day " << n << ": ";
        // Records the first fault but does not stop the walk; later faults are dropped.
        auto fail = [&](const std::string& what) {
            if (fault.empty()) fault = where.str() + what;
        };

        std::int16_t d = 0, m = 0, y = 0;
        DateOfDayNumber(n, d, m, y);
        if (DateOfDayNumber(n) != CivilDate{d, m, y}) fail("DateOfDayNumber overloads differ");
        const int wd = WeekdayOfDayNumber(n);
        // Widening to 64 bits keeps the sum from overflowing near kMax, and floor Mod keeps the
        // result in 1 to 7 for negative sums. One day before Julian Day 0 the sum is -1, Mod gives
        // 6 and the weekday is 7; plain % would give 0.
        if (wd != static_cast<int>(test::Mod(static_cast<std::int64_t>(n) + kDayNumberOffset, 7)) + 1) {
            fail("weekday " + std::to_string(wd));
            break;  // the texts would index their tables with it
        }
        // The guard keeps n + 1 from overflowing; wd % 7 + 1 turns Sunday's 7 into Monday's 1.
        if (n < kMax && WeekdayOfDayNumber(n + 1) != wd % 7 + 1) fail("next weekday");
        // rfind with position 0 is a prefix test: the text is the weekday's name padded to eight
        // bytes.
        if (WeekdayText(n).size() != 8 || WeekdayText(n).rfind(WeekdayNames[wd], 0) != 0) fail("WeekdayText");
        if (DateTextOfDayNumber(n) != DateText(d, m, y)) fail("DateTextOfDayNumber");

        // The preceding Sunday can lie six days back, which would fall below the smallest day
        // number for anything earlier than this.
        if (n >= kMin + 6) {
            const DayNumber s = SundayOnOrBefore(n);
            if (s > n || n - s > 6 || WeekdayOfDayNumber(s) != 7) fail("SundayOnOrBefore");
        }

        const LiturgicalDay ld = ComputeLiturgicalDay(n);
        // The rule is tested as a range between two enumerators, so this depends on the order in
        // which SeasonRule declares them.
        if (ld.weekday != wd || ld.readingCycle < 1 || ld.readingCycle > 3 || ld.psalterWeek < 0 ||
            ld.psalterWeek > 4 || ld.seasonRule < SeasonRule::ChristTheKingWeek ||
            ld.seasonRule > SeasonRule::OrdinaryTimeToChristTheKing || ld.date != CivilDate{d, m, y})
            fail("LiturgicalDay");

        for (const DayContext& ctx : contexts) {
            DayRecord rec;
            // Leftover text from an earlier day must not survive. In the contexts without a
            // lookup, RecordFault reports either field if it still says "stale".
            rec.comment = "stale";
            rec.fixedFeast = "stale";
            ComputeDayRecord(n, rec, ctx);
            const std::string f =
                RecordFault(n, rec, ctx.program == Program::Liturdos, ctx.lookup != nullptr);
            if (!f.empty()) fail(f);
            // The row checks below do not apply to Liturdos, which is tested on its record alone.
            if (ctx.program == Program::Liturdos) continue;

            DayRow row;
            ComposeDayRow(n, rec, row, ctx);
            if (row.rowText2.size() != 10) fail("rowText2 \"" + row.rowText2 + '"');
            // What the printer copies as its own UTF-8.
            if (row.plainColumn)
                for (char c : row.rowText2)
                    if (c < 0x20 || c > 0x7E) fail("plain column \"" + row.rowText2 + '"');
            // The column counts as plain exactly when no movable feast fills it, since feast names
            // can contain accented bytes.
            if (row.plainColumn != rec.movableFeast.empty()) fail("plainColumn");
            if (row.rowText1 != WeekdayDisplayForm(WeekdayText(n)) + DateTextOfDayNumber(n)) fail("rowText1");
            // What the printer copies without encoding: the weekday's form it
            // encoded once, then the date, plain ASCII.
            if (row.weekday != wd || row.rowText1.compare(0, 8, DisplayWeekdayText(wd)) != 0) fail("weekday");
            // Both limits are needed: where char is signed, bytes above 0x7F are negative and fail
            // the first test; where it is unsigned, they fail the second.
            for (std::size_t i = 8; i < row.rowText1.size(); ++i)
                if (row.rowText1[i] < 0x20 || row.rowText1[i] > 0x7E) fail("date not plain ASCII");
            // Feast and comment are joined by a bar, with the comment's byte converted; with no
            // lookup there is nothing to join and the text is empty.
            if (row.rowText3 != (ctx.lookup ? "F | \xE8" : "")) fail("rowText3 \"" + row.rowText3 + '"');
            if (row.weekend != (wd >= 6)) fail("weekend");
        }
    }
    EXPECT_EQ(fault, "");
}

TEST(WholeRangeTest, SixteenBitCivilFieldsAreSafe) {
    // Combines the type's limits with values on and around valid days and months, giving 15 * 15 *
    // 15 or 3375 dates, most of them impossible ones such as day 32 of month 14.
    const std::int16_t values[] = {-32768, -32767, -4713, -1, 0, 1, 2, 12, 13, 14, 28, 31, 32, 32766, 32767};
    std::string fault;
    for (std::int16_t day : values) {
        for (std::int16_t month : values) {
            for (std::int16_t year : values) {
                const int wd = WeekdayOfDate(day, month, year);
                if (wd < 1 || wd > 7 || wd != WeekdayOfJulianDay(JulianDayOfDate(day, month, year))) {
                    fault = "weekday";
                }
                (void)DayNumberOfDate(day, month, year);
                std::int16_t d = 0, m = 0, y = 0;
                // The result is not compared, because an impossible date need not come back as the
                // same fields; the call is made so that the sanitizer can watch it.
                DateOfJulianDay(JulianDayOfDate(day, month, year), d, m, y);

                char want[64];
                // Year 0 is printed as 1 with the era suffix and -4713 as 4714. The subtraction is
                // done in int, so -32768 gives 32769 without overflow.
                if (year > 0)
                    std::snprintf(want, sizeof want, "%2d.%2d.%4d", day, month, year);
                else
                    std::snprintf(want, sizeof want, "%2d.%2d.%4d pr.n.l.", day, month, 1 - year);
                if (DateText(day, month, year) != want && fault.empty())
                    fault = "DateText " + DateText(day, month, year) + " want " + want;
            }
        }
    }
    EXPECT_EQ(fault, "");
}

TEST(WholeRangeTest, ReferenceDaysOfEverySixteenBitYear) {
    std::string fault;
    // The counter is an int because a 16-bit one could never exceed its own maximum, and the loop
    // would not end.
    for (int y = std::numeric_limits<std::int16_t>::min(); y <= std::numeric_limits<std::int16_t>::max(); ++y) {
        const auto year = static_cast<std::int16_t>(y);
        const YearReferences r = ComputeYearReferences(year);
        const DayNumber x = DayNumberOfDate(24, 12, year);
        // Counted from December 24, Christ the King falls on November 20 to 26. Five weeks later
        // is the Sunday of December 25 to 31, which is Holy Family unless it is Christmas Day;
        // then the feast must be x + 6, December 30.
        const bool ok = r.christmasEve == x && WeekdayOfDayNumber(r.christTheKingSunday) == 7 &&
                        r.christTheKingSunday >= x - 34 && r.christTheKingSunday <= x - 28 &&
                        WeekdayOfDayNumber(r.baptismSunday) == 7 &&
                        r.baptismSunday >= DayNumberOfDate(7, 1, year) &&
                        r.baptismSunday <= DayNumberOfDate(13, 1, year) &&
                        (r.holyFamilyDay == r.christTheKingSunday + 35 ? r.holyFamilyDay != x + 1
                                                                       : r.holyFamilyDay == x + 6 &&
                                                                             r.christTheKingSunday + 35 == x + 1) &&
                        r.easterDay == EasterDayNumber(year);
        if (!ok && fault.empty()) fault = std::to_string(y);
    }
    EXPECT_EQ(fault, "");
}


// Every field of the two days; empty when they agree.
std::string DayDifference(const LiturgicalDay& a, const LiturgicalDay& b) {
    // The comparison is written out field by field, so a field added to LiturgicalDay or
    // YearReferences goes unnoticed by the run test until it is added here.
    const YearReferences& ra = a.refs;
    const YearReferences& rb = b.refs;
    if (a.dayNumber != b.dayNumber) return "dayNumber";
    if (a.date != b.date) return "date";
    if (a.weekday != b.weekday) return "weekday";
    if (ra.easterDay != rb.easterDay || ra.christmasEve != rb.christmasEve ||
        ra.christTheKingSunday != rb.christTheKingSunday || ra.baptismSunday != rb.baptismSunday ||
        ra.holyFamilyDay != rb.holyFamilyDay)
        return "refs";
    if (a.season != b.season || a.seasonRule != b.seasonRule || a.weekSevenths != b.weekSevenths) return "season";
    if (a.psalterWeek != b.psalterWeek || a.readingCycle != b.readingCycle || a.sundayNumber != b.sundayNumber)
        return "week";
    if (a.liturgicalYear != b.liturgicalYear || a.sundayCycle != b.sundayCycle || a.weekdayCycle != b.weekdayCycle)
        return "cycles";
    return {};
}

// A day that follows the day computed before it is counted on from that one;
// it must come out as the same day asked for alone (after a day far away),
// which the next day then follows.
// The stretches cross the ends of the years where counting on is allowed and
// the Gregorian reform, and hold the printer's 500 years.
TEST(WholeRangeTest, DaysInARunAreTheDaysAskedForAlone) {
    const std::pair<DayNumber, DayNumber> stretches[] = {
        {test::D(1, 11, -1), test::D(31, 3, 2)},         {test::D(1, 1, 1582), test::D(31, 12, 1584)},
        {test::D(1, 1, 1700), test::D(31, 12, 2199)},    {test::D(1, 11, 9998), test::D(28, 2, 10001)},
        {test::D(1, 11, 32766), test::D(31, 1, 32767)},
    };
    for (const auto& [first, last] : stretches) {
        // Computes the day before the stretch, so that its first day is also reached as a
        // continuation.
        ComputeLiturgicalDay(first - 1);
        for (DayNumber n = first; n <= last; ++n) {
            const LiturgicalDay inRun = ComputeLiturgicalDay(n);
            // The jump breaks the sequence; without it the next call would follow a request for
            // the same day and not stand alone. That call then leaves n as the latest day, so n +
            // 1 continues from it. The sum cannot overflow, as the largest n here is about 11.3
            // million.
            ComputeLiturgicalDay(n + 1000003);
            const LiturgicalDay alone = ComputeLiturgicalDay(n);
            const std::string fault = DayDifference(inRun, alone);
            ASSERT_EQ(fault, "") << "day " << n << " " << DateTextOfDayNumber(n);
        }
    }
}

}  // namespace
}  // namespace kal
