// What liturgy ics prints for the data files of fixtures.h, and its clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/printer/fixtures.h"
#include "tests/printer/in_process.h"
#include "tests/printer/process.h"
#include "kal_version.h"

namespace kal::test {
namespace {

// The content lines with the folds undone; checks every physical line.
std::vector<std::string> Unfold(const std::string& ics) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < ics.size()) {
        const std::size_t end = ics.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "no CR LF after: " << ics.substr(start);
            break;
        }
        const std::string physical = ics.substr(start, end - start);
        EXPECT_LE(physical.size(), 75u) << physical;
        EXPECT_EQ(physical.find('\n'), std::string::npos) << physical;
        if (!physical.empty() && physical[0] == ' ' && !lines.empty()) lines.back() += physical.substr(1);
        else lines.push_back(physical);
        start = end + 2;
    }
    return lines;
}

std::string WithoutStamps(std::vector<std::string> lines) {
    std::string out;
    for (std::string& l : lines) {
        if (l.rfind("DTSTAMP:", 0) == 0) l = "DTSTAMP:…";
        out += l + "\n";
    }
    return out;
}

const char* const kHeader =
    "BEGIN:VCALENDAR\n"
    "VERSION:2.0\n"
    "PRODID:-//liturgicky-kalendar//liturgy " KAL_VERSION "//CS\n"
    "CALSCALE:GREGORIAN\n"
    "NAME:Liturgický kalendář – Česko\n"
    "X-WR-CALNAME:Liturgický kalendář – Česko\n"
    "REFRESH-INTERVAL;VALUE=DURATION:P1D\n"
    "X-PUBLISHED-TTL:P1D\n";
const char* const kNonCatholicHeader =
    "BEGIN:VCALENDAR\n"
    "VERSION:2.0\n"
    "PRODID:-//liturgicky-kalendar//liturgy " KAL_VERSION "//CS\n"
    "CALSCALE:GREGORIAN\n"
    "NAME:Liturgický kalendář – Česko (bez katolických svátků)\n"
    "X-WR-CALNAME:Liturgický kalendář – Česko (bez katolických svátků)\n"
    "REFRESH-INTERVAL;VALUE=DURATION:P1D\n"
    "X-PUBLISHED-TTL:P1D\n";

TEST(LiturgyIcs, MatchesTheWorkedEvents) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", kZapisy);
    struct Case {
        const char* what;
        char katol;
        std::vector<std::string> args;
        std::string events;
    };
    const std::vector<Case> cases = {
        // The comment's lone LF shows as the rows show it; feast and comment
        // follow the name, with the comma escaped.
        {"Baptism of the Lord and the day after", '1', {"--from", "1997-01-12", "--days", "2"},
         "BEGIN:VEVENT\n"
         "UID:19970112-cz@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19970112\n"
         "DTEND;VALUE=DATE:19970113\n"
         "SUMMARY:Svátek Křtu Páně | Jan | Křtiny \"Petr\"\\, kmotr\n"
         "DESCRIPTION:Liturgické období: doba vánoční\\nTýden žaltáře: 3\\nCyklus nedělních čtení: B\\n"
         "Cyklus čtení ve všední dny: I\\nStupeň: svátek\\nLiturgická barva: bílá\\nSvátek: Jan\\n"
         "Poznámka: Křtiny \"Petr\"\\, kmotr\n"
         "CATEGORIES:svátek,doba vánoční\n"
         "COLOR:white\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"
         "BEGIN:VEVENT\n"
         "UID:19970113-cz@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19970113\n"
         "DTEND;VALUE=DATE:19970114\n"
         "SUMMARY:pondělí 1. týdne v mezidobí | X Příliš žluťoučký kůň úpěl ďábelsk | "
         "a◙b012345678901234567890123456789012345678\n"
         "DESCRIPTION:Liturgické období: mezidobí\\nTýden žaltáře: 1\\nCyklus nedělních čtení: B\\n"
         "Cyklus čtení ve všední dny: I\\nStupeň: všední den\\nLiturgická barva: zelená\\n"
         "Nezávazné památky: Sv. Hilaria\\, biskupa a učitele církve\\n"
         "Svátek: X Příliš žluťoučký kůň úpěl ďábelsk\\n"
         "Poznámka: a◙b012345678901234567890123456789012345678\n"
         "CATEGORIES:všední den,mezidobí\n"
         "COLOR:green\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"},
        // The switch line KATOL=0 as --non-catholic: no Catholic-only feast,
        // no psalter week, no cycles.
        {"KATOL=0", '0', {"--from", "1997-01-12", "--days", "1"},
         "BEGIN:VEVENT\n"
         "UID:19970112-cz-nekatolicky@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19970112\n"
         "DTEND;VALUE=DATE:19970113\n"
         "SUMMARY:1. neděle po Zjevení Páně | Jan | Křtiny \"Petr\"\\, kmotr\n"
         "DESCRIPTION:Liturgické období: doba vánoční\\nSvátek: Jan\\nPoznámka: Křtiny \"Petr\"\\, kmotr\n"
         "CATEGORIES:doba vánoční\n"
         "COLOR:white\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"},
        {"--non-catholic, the turn of the liturgical year", '1',
         {"--from", "1997-11-29", "--days", "2", "--non-catholic"},
         "BEGIN:VEVENT\n"
         "UID:19971129-cz-nekatolicky@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19971129\n"
         "DTEND;VALUE=DATE:19971130\n"
         "SUMMARY:sobota 34. týdne v mezidobí\n"
         "DESCRIPTION:Liturgické období: mezidobí\n"
         "CATEGORIES:mezidobí\n"
         "COLOR:green\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"
         "BEGIN:VEVENT\n"
         "UID:19971130-cz-nekatolicky@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19971130\n"
         "DTEND;VALUE=DATE:19971201\n"
         "SUMMARY:1. neděle adventní\n"
         "DESCRIPTION:Liturgické období: doba adventní\n"
         "CATEGORIES:doba adventní\n"
         "COLOR:purple\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"},
        // Only the Sunday and the day with a comment of 5 to 11 January.
        {"--marked-only", '1', {"--from", "1997-01-05", "--days", "7", "--marked-only"},
         "BEGIN:VEVENT\n"
         "UID:19970105-cz@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19970105\n"
         "DTEND;VALUE=DATE:19970106\n"
         "SUMMARY:2. neděle po Narození Páně | Tříkrálová sbírka\\, ä\n"
         "DESCRIPTION:Liturgické období: doba vánoční\\nTýden žaltáře: 2\\nCyklus nedělních čtení: B\\n"
         "Cyklus čtení ve všední dny: I\\nStupeň: neděle\\nLiturgická barva: bílá\\n"
         "Poznámka: Tříkrálová sbírka\\, ä\n"
         "CATEGORIES:neděle,doba vánoční\n"
         "COLOR:white\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"
         "BEGIN:VEVENT\n"
         "UID:19970106-cz@liturgicky-kalendar\n"
         "DTSTAMP:…\n"
         "DTSTART;VALUE=DATE:19970106\n"
         "DTEND;VALUE=DATE:19970107\n"
         "SUMMARY:Slavnost Zjevení Páně | Tři králové\n"
         "DESCRIPTION:Liturgické období: doba vánoční\\nTýden žaltáře: 2\\nCyklus nedělních čtení: B\\n"
         "Cyklus čtení ve všední dny: I\\nStupeň: slavnost\\nLiturgická barva: bílá\\nSvátek: Tři králové\n"
         "CATEGORIES:slavnost,doba vánoční\n"
         "COLOR:white\n"
         "TRANSP:TRANSPARENT\n"
         "END:VEVENT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "liturden.sva", LiturdenSva(c.katol));
        std::vector<std::string> args = {"ics"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--dir", dir.path().string()});
        const RunResult r = RunLiturgy(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        const bool catholic = c.katol == '1' && c.args.back() != "--non-catholic";
        EXPECT_EQ(WithoutStamps(Unfold(r.out)), (catholic ? kHeader : kNonCatholicHeader) + c.events + "END:VCALENDAR\n");
    }
}

// The lines of one property, one per event, folds undone.
std::vector<std::string> Property(const std::string& ics, const std::string& name) {
    std::vector<std::string> values;
    for (const std::string& line : Unfold(ics))
        if (line.rfind(name + ":", 0) == 0) values.push_back(line.substr(name.size() + 1));
    return values;
}

// Days the calendar's norms decide, headed by their principal celebration as
// the books head them (the rank word, then the title's genitive): a
// feast on a Sunday that is not St John's, a solemnity in Lent, one moved out
// of Holy Week and the Easter octave, a diocese's own feast, the colours of
// Advent and All Souls, and before 1970 the day's name with no colour. A
// user's feast that says no more than the name is left out.
TEST(LiturgyIcs, NamesEachDayByItsPrincipalCelebration) {
    TempDir dir;
    WriteBytes(dir / "liturden.sva",
               "  6  1Slavnost Zjevení Páně\n"
               " 25  1Obrácení sv. Pavla, svátek\n"
               " 19  3Josef, pěstoun\n");
    struct Case {
        const char* date;
        const char* calendar;
        std::string summary, color, categories;
    };
    const Case cases[] = {
        {"2026-12-27", "cz", "Svátek Svaté rodiny Ježíše\\, Marie a Josefa", "white", "svátek,doba vánoční"},
        {"2026-03-19", "cz", "Slavnost sv. Josefa\\, snoubence Panny Marie | Josef\\, pěstoun", "white",
         "slavnost,doba postní"},
        {"2024-03-25", "cz", "pondělí Svatého týdne", "purple", "všední den,doba postní"},
        {"2024-04-08", "cz", "Slavnost Zvěstování Páně", "white", "slavnost,doba velikonoční"},
        {"2027-01-06", "cz", "Slavnost Zjevení Páně", "white", "slavnost,doba vánoční"},
        {"2027-01-25", "cz", "Svátek Obrácení svatého Pavla\\, apoštola", "white", "svátek,mezidobí"},
        {"2026-05-21", "cz", "čtvrtek 7. velikonočního týdne", "white", "všední den,doba velikonoční"},
        {"2026-05-21", "brno", "Svátek výročí posvěcení katedrály", "white", "svátek,doba velikonoční"},
        {"2026-12-13", "cz", "3. neděle adventní", "hotpink", "neděle,doba adventní"},
        {"2026-12-20", "general", "4. neděle adventní", "purple", "neděle,doba adventní"},
        {"2026-11-02", "cz", "Vzpomínka na všechny věrné zemřelé", "purple", "vzpomínka,mezidobí"},
        {"2026-12-14", "cz", "Památka sv. Jana od Kříže\\, kněze a učitele církve", "white", "památka,doba adventní"},
        {"2026-10-02", "cz", "Památka svatých andělů strážných", "white", "památka,mezidobí"},
        {"1969-12-28", "cz", "Svátek Svaté rodiny Ježíše\\, Marie a Josefa", "white", "doba vánoční"},
        {"1969-11-30", "cz", "1. neděle adventní", "purple", "doba adventní"},
        {"1969-07-06", "cz", "14. neděle v mezidobí", "green", "mezidobí"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.calendar);
        const RunResult r = RunLiturgy(
            {"ics", "--from", c.date, "--days", "1", "--calendar", c.calendar, "--dir", dir.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Property(r.out, "SUMMARY"), std::vector<std::string>{c.summary});
        EXPECT_EQ(Property(r.out, "COLOR"), std::vector<std::string>{c.color});
        EXPECT_EQ(Property(r.out, "CATEGORIES"), std::vector<std::string>{c.categories});
    }
}

// Each calendar and each mode its own name and its own UIDs, so that two
// subscriptions never overwrite each other's events; the UID stays the same
// from export to export.
TEST(LiturgyIcs, EachCalendarHasItsNameAndItsUids) {
    TempDir dir;
    struct Export {
        std::vector<std::string> args;
        std::string name, uid;
    };
    const Export exports[] = {
        {{}, "Liturgický kalendář – Česko", "20261224-cz@liturgicky-kalendar"},
        {{"--calendar", "brno"}, "Liturgický kalendář – diecéze brněnská", "20261224-brno@liturgicky-kalendar"},
        {{"--calendar", "general"}, "Liturgický kalendář – všeobecný římský kalendář",
         "20261224-general@liturgicky-kalendar"},
        {{"--non-catholic"}, "Liturgický kalendář – Česko (bez katolických svátků)",
         "20261224-cz-nekatolicky@liturgicky-kalendar"},
        {{"--calendar=olomouc", "--non-catholic"}, "Liturgický kalendář – arcidiecéze olomoucká (bez katolických svátků)",
         "20261224-olomouc-nekatolicky@liturgicky-kalendar"},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.uid);
        std::vector<std::string> args = {"ics", "--from", "2026-12-24", "--days", "3", "--dir", dir.path().string()};
        args.insert(args.end(), e.args.begin(), e.args.end());
        const RunResult r = RunLiturgy(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Property(r.out, "NAME"), std::vector<std::string>{e.name});
        EXPECT_EQ(Property(r.out, "X-WR-CALNAME"), std::vector<std::string>{e.name});
        const std::vector<std::string> uids = Property(r.out, "UID");
        ASSERT_EQ(uids.size(), 3u);
        EXPECT_EQ(uids.front(), e.uid);
        args[2] = "2026-12-20";
        args[4] = "5";
        EXPECT_EQ(Property(RunLiturgy(args).out, "UID")[4], e.uid);
    }
}

// A calendar without a component is one that calendar programs refuse: an
// empty selection is an error, with nothing on standard output.
TEST(LiturgyIcs, AnEmptySelectionIsAnError) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", kZapisy);  // comments on 5, 12 and 13 January 1997
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--from", "1997-01-05", "--days", "0"},
                                                 {"--from", "1997-01-07", "--days", "4", "--marked-only"}}) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> all = {"ics"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--dir", dir.path().string()});
        const RunResult r = RunLiturgy(all);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("prázdný kalendář se nezapisuje"), std::string::npos) << r.err;
    }
    // One more day, a Sunday, and there is a calendar.
    const RunResult sunday =
        RunLiturgy({"ics", "--from", "1997-01-07", "--days", "6", "--marked-only", "--dir", dir.path().string()});
    EXPECT_EQ(sunday.exitCode, 0) << sunday.err;
    EXPECT_EQ(Property(sunday.out, "UID"), std::vector<std::string>{"19970112-cz@liturgicky-kalendar"});
}

// Without the Catholic feasts the Sundays of Christmas are named by their
// season: those up to Epiphany counted from Christmas Day, the last one, on
// 7 to 13 January, the first Sunday after Epiphany. Checked against a count
// of its own over three centuries.
TEST(LiturgyIcs, NonCatholicSundaysOfChristmasCountFromChristmasDay) {
    using namespace std::chrono;
    const sys_days first = year{1900} / January / 1;
    const sys_days last = year{2199} / December / 31;
    TempDir dir;
    const RunResult r = RunLiturgy({"ics", "--non-catholic", "--from", "1900-01-01", "--days",
                                    std::to_string((last - first).count() + 1), "--dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> summaries;
    for (const std::string& line : Unfold(r.out))
        if (line.rfind("SUMMARY:", 0) == 0) summaries.push_back(line.substr(8));
    ASSERT_EQ(summaries.size(), static_cast<std::size_t>((last - first).count() + 1));

    int sundaysSinceChristmas = 0;
    int wrong = 0;
    int named = 0;
    std::string shown;
    // The count starts at the Christmas Day before the first day printed.
    for (sys_days d = year{1899} / December / 25; d <= last; d += days{1}) {
        const year_month_day ymd{d};
        const unsigned day = static_cast<unsigned>(ymd.day());
        const unsigned month = static_cast<unsigned>(ymd.month());
        const bool sunday = weekday{d} == Sunday;
        if (month == 12 && day == 25) sundaysSinceChristmas = 0;
        else if (sunday) ++sundaysSinceChristmas;
        std::string want;
        if (sunday && ((month == 12 && day > 25) || (month == 1 && day <= 6)))
            want = std::to_string(sundaysSinceChristmas) + ". neděle po Narození Páně";
        else if (sunday && month == 1 && day <= 13)
            want = "1. neděle po Zjevení Páně";
        if (d < first) continue;
        const std::string& got = summaries[static_cast<std::size_t>((d - first).count())];
        const bool wrongName = want.empty() ? got.find(" po Narození Páně") != std::string::npos ||
                                                  got.find(" po Zjevení Páně") != std::string::npos
                                            : got != want;
        if (!want.empty()) ++named;
        if (!wrongName) continue;
        if (++wrong <= 5)
            shown += std::to_string(static_cast<int>(ymd.year())) + "-" + std::to_string(month) + "-" +
                     std::to_string(day) + ": " + got + " (want " + (want.empty() ? "no such name" : want) + ")\n";
    }
    EXPECT_EQ(wrong, 0) << shown;
    EXPECT_GT(named, 600);  // two or three such Sundays a year
}

// DTSTAMP is the run's UTC time, taken from the clock as the first day is;
// under a fixed clock the export is the same byte for byte. The default
// range is a year from today.
TEST(LiturgyIcs, StampIsTheRunsTimeAndDefaultsToAYearFromToday) {
    TempDir dir;
    // 23:30 on the 7th in Prague is 22:30 UTC.
    const FixedClock clock({7, 1, 2024}, 1704666600);
    const std::vector<std::string> args = {"ics", "--dir", dir.path().string()};
    const Printed first = RunPrinter(args, clock);
    ASSERT_EQ(first.code, 0) << first.err;
    const std::vector<std::string> lines = Unfold(first.out);
    std::vector<std::string> starts;
    for (const std::string& l : lines) {
        if (l.rfind("DTSTAMP:", 0) == 0) {
            EXPECT_EQ(l, "DTSTAMP:20240107T223000Z");
        }
        if (l.rfind("DTSTART", 0) == 0) starts.push_back(l);
    }
    ASSERT_EQ(starts.size(), 365u);
    EXPECT_EQ(starts.front(), "DTSTART;VALUE=DATE:20240107");
    EXPECT_EQ(starts.back(), "DTSTART;VALUE=DATE:20250105");
    const Printed second = RunPrinter(args, clock);
    EXPECT_EQ(second.out, first.out);
}

}  // namespace
}  // namespace kal::test
