/*
 * Checks how a list of command words becomes an Options value or a refusal. A single table holds
 * the accepted calls, each with the Options it must give, followed by the refused ones. One loop
 * hands each row to ParseArguments and compares either the fields or the presence of an error
 * text. Expected values start from a default-constructed Options with changes on top, so a row
 * names only what differs and also pins that the other compared fields stay as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/liturgy/printer.h"

namespace kal::printer {
namespace {

// Rows that expect exactly this also pin what the defaults are: "--style=win --format=text" must
// change nothing, so win and text have to be the default style and format.
Options Defaults() { return Options{}; }

// One call and its outcome. The words start with the command, without a program name. A refused
// row leaves expected empty, and the loop doesn't read it.
struct ArgumentCase {
    std::vector<std::string> args;
    bool valid;
    Options expected;  // compared when valid
};

// Compares field by field without stopping, so one failing row shows all its differences at once.
// A field added to Options goes unchecked until it gets a line here.
void ExpectSame(const Options& got, const Options& want) {
    EXPECT_EQ(got.command, want.command);
    EXPECT_EQ(got.fromGiven, want.fromGiven);
    // Without --from only the flag counts; the parser may leave any value in from.
    if (want.fromGiven) {
        EXPECT_EQ(got.from, want.from);
    }
    EXPECT_EQ(got.days, want.days);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.nonCatholic, want.nonCatholic);
    EXPECT_EQ(got.calendar, want.calendar);
    EXPECT_EQ(got.dir, want.dir);
    EXPECT_EQ(got.format, want.format);
    EXPECT_EQ(got.markedOnly, want.markedOnly);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
}

TEST(ParseArguments, Table) {
    // Changes a fresh copy of the defaults, so no row can affect another.
    auto with = [](auto change) {
        Options o = Defaults();
        change(o);
        return o;
    };
    // Several rows work in pairs. 2024-02-29 passes while 1900-02-29 fails, because 1900 divides
    // by 100 but not by 400. "--dir=" gives an empty folder, but "--dir" with no word after it is
    // refused. "--non-catholic" is judged against the final style: dos, then the switch, then win
    // passes, while the switch followed by dos fails, so that check has to wait until the last
    // word is read.
    const std::vector<ArgumentCase> cases = {
        {{"rows"}, true, Defaults()},
        {{"rows", "--from", "2024-02-29"}, true,
         with([](Options& o) { o.from = DayNumberOfDate(29, 2, 2024); o.fromGiven = true; })},
        {{"rows", "--from=1700-01-01"}, true,
         with([](Options& o) { o.from = DayNumberOfDate(1, 1, 1700); o.fromGiven = true; })},
        {{"rows", "--from", "0000-01-01"}, true,
         with([](Options& o) { o.from = DayNumberOfDate(1, 1, 0); o.fromGiven = true; })},
        {{"rows", "--from", "9999-12-31"}, true,
         with([](Options& o) { o.from = DayNumberOfDate(31, 12, 9999); o.fromGiven = true; })},
        {{"rows", "--days", "0"}, true, with([](Options& o) { o.days = 0; })},
        {{"rows", "--days=182621"}, true, with([](Options& o) { o.days = 182621; })},
        {{"rows", "--style", "dos", "--format", "csv", "--dir", "/x y"}, true,
         with([](Options& o) { o.style = Style::Dos; o.format = Format::Csv; o.dir = "/x y"; })},
        {{"rows", "--style=dos", "--style=win", "--format=text"}, true, Defaults()},
        // The last style counts, also for --non-catholic.
        {{"rows", "--style=dos", "--non-catholic", "--style=win"}, true,
         with([](Options& o) { o.nonCatholic = true; })},
        {{"rows", "--dir="}, true, with([](Options& o) { o.dir = ""; })},
        {{"--help"}, true, with([](Options& o) { o.help = true; })},
        {{"rows", "-h"}, true, with([](Options& o) { o.help = true; })},
        {{"--version"}, true, with([](Options& o) { o.version = true; })},
        {{"rows", "--format", "json"}, true, with([](Options& o) { o.format = Format::Json; })},
        {{"rows", "--format=json", "--style=dos"}, true,
         with([](Options& o) { o.format = Format::Json; o.style = Style::Dos; })},
        {{"ics"}, true, with([](Options& o) { o.command = Command::Ics; })},
        {{"ics", "--marked-only", "--non-catholic", "--days", "30", "--from=2024-02-29", "--dir", "d"}, true,
         with([](Options& o) {
             // --marked-only belongs to ics alone and is refused for rows, while --style and
             // --format are refused for ics. The other options here work with both commands.
             o.command = Command::Ics; o.markedOnly = true; o.nonCatholic = true; o.days = 30;
             o.from = DayNumberOfDate(29, 2, 2024); o.fromGiven = true; o.dir = "d";
         })},
        {{"rows", "--calendar", "brno"}, true, with([](Options& o) { o.calendar = CalendarLayer::Brno; })},
        {{"rows", "--calendar=general", "--style=dos"}, true, with([](Options& o) {
             // Unlike --non-catholic, a calendar choice goes together with the dos style.
             o.calendar = CalendarLayer::General;
             o.style = Style::Dos;
         })},
        {{"ics", "--calendar", "ostrava", "--calendar", "cz"}, true, with([](Options& o) {
             // The later --calendar replaces ostrava, and cz is the default layer, so only the
             // command differs.
             o.command = Command::Ics;
         })},
        {{"ics", "--calendar", "hradec", "--non-catholic"}, true, with([](Options& o) {
             o.command = Command::Ics;
             o.calendar = CalendarLayer::HradecKralove;
             o.nonCatholic = true;
         })},
        {{"ics", "--help"}, true, with([](Options& o) { o.command = Command::Ics; o.help = true; })},

        {{}, false, {}},
        {{"row"}, false, {}},
        {{"--from", "2024-01-01"}, false, {}},
        {{"rows", "extra"}, false, {}},
        {{"rows", "--from"}, false, {}},
        {{"rows", "--from", "2023-02-29"}, false, {}},
        {{"rows", "--from", "1900-02-29"}, false, {}},
        {{"rows", "--from", "2024-04-31"}, false, {}},
        {{"rows", "--from", "2024-00-10"}, false, {}},
        {{"rows", "--from", "2024-01-00"}, false, {}},
        {{"rows", "--from", "2024-1-1"}, false, {}},
        {{"rows", "--from", "2024/01/01"}, false, {}},
        {{"rows", "--from", "+024-01-01"}, false, {}},
        {{"rows", "--from", "10000-01-01"}, false, {}},
        {{"rows", "--days", "-5"}, false, {}},
        {{"rows", "--days", "1e3"}, false, {}},
        {{"rows", "--days", " 5"}, false, {}},
        {{"rows", "--days", "$10"}, false, {}},
        {{"rows", "--days", ""}, false, {}},
        {{"rows", "--days", "2147483648"}, false, {}},
        {{"rows", "--style", "windows"}, false, {}},
        {{"rows", "--style", "DOS"}, false, {}},
        {{"rows", "--format", "CSV"}, false, {}},
        {{"rows", "--non-catholic=yes"}, false, {}},
        // The terminal program's rows have no Catholic switch.
        {{"rows", "--style", "dos", "--non-catholic"}, false, {}},
        {{"rows", "--non-catholic", "--format", "csv", "--style=dos"}, false, {}},
        {{"rows", "--dir"}, false, {}},
        {{"rows", "-d", "3"}, false, {}},
        {{"rows", "--format", "JSON"}, false, {}},
        {{"rows", "--format", "jsonl"}, false, {}},
        {{"rows", "--marked-only"}, false, {}},
        {{"ICS"}, false, {}},
        {{"ics", "--style", "win"}, false, {}},
        {{"ics", "--format", "csv"}, false, {}},
        {{"ics", "--format=text"}, false, {}},
        {{"ics", "--marked-only=yes"}, false, {}},
        {{"ics", "--from", "2024-02-30"}, false, {}},
        {{"ics", "rows"}, false, {}},
        {{"rows", "--calendar"}, false, {}},
        {{"rows", "--calendar", "Brno"}, false, {}},
        {{"rows", "--calendar", "czech"}, false, {}},
        {{"ics", "--calendar="}, false, {}},
    };
    for (const ArgumentCase& c : cases) {
        // Brackets keep empty and padded words visible: the row with " 5" shows as [rows] [--days]
        // [ 5].
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        // Declared inside the loop, so a message from an earlier row can't satisfy the check for a
        // refused one.
        std::string error;
        const std::optional<Options> got = ParseArguments(c.args, error);
        if (c.valid) {
            // Must be an ASSERT, since the next line dereferences the optional. A failure here
            // ends the whole test, and the later rows don't run.
            ASSERT_TRUE(got.has_value()) << error;
            ExpectSame(*got, c.expected);
        } else {
            // A refusal has two parts: no Options, and a text that says why.
            EXPECT_FALSE(got.has_value());
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace kal::printer
