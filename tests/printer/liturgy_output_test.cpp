// What the liturgy binary prints, compared byte for byte with rows worked out
// by hand from the calendar rules and the data files of fixtures.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/printer/fixtures.h"
#include "tests/printer/in_process.h"
#include "tests/printer/process.h"

namespace kal::test {
namespace {

// How the data files of a directory were written.
enum class Files { Legacy, UpperCaseNames, Utf8FeastFiles };

// The text goes into SCOPED_TRACE, so a failure names the file variant it came from. The switch
// has no default, which lets a compiler warn when an enumerator is added without a text here.
const char* Describe(Files f) {
    switch (f) {
        case Files::Legacy: return "legacy code-page files";
        case Files::UpperCaseNames: return "upper-case file names";
        case Files::Utf8FeastFiles: return "UTF-8 LF feast files";
    }
    // Reached only by a value outside the three enumerators; without it such a value would run off
    // the end of a function that must return a pointer.
    return "?";
}

// Writes one consistent set of the three data files into dir. The variants exclude each other:
// UpperCaseNames changes only the names, Utf8FeastFiles only the bytes of the two feast files.
// katol ends up in liturden.sva alone, so it can't influence what the other two files say.
void WriteDataFiles(const std::filesystem::path& dir, Files files, char katol = '1') {
    const bool upper = files == Files::UpperCaseNames;
    const bool utf8 = files == Files::Utf8FeastFiles;
    // The comments file has the same bytes in all three variants; even with UTF-8 feast files
    // beside it, it stays as kZapisy holds it.
    WriteBytes(dir / (upper ? "ZAPISY.DAT" : "zapisy.dat"), kZapisy);
    WriteBytes(dir / (upper ? "LITURDEN.SVA" : "liturden.sva"), utf8 ? LiturdenSvaUtf8(katol) : LiturdenSva(katol));
    WriteBytes(dir / (upper ? "SVATKY.DAT" : "svatky.dat"), utf8 ? kSvatkyUtf8 : kSvatky);
}

// One run of "rows" and the whole standard output it must give. The expected text is compared
// exactly, so trailing blanks count, as do the line ends: LF after the rows of both styles, CR LF
// after CSV lines.
struct Golden {
    const char* what;
    std::vector<std::string> args;  // after "rows" and before "--dir"
    char katol;                     // column 7 of liturden.sva's switch line
    std::string expected;
};

// 11 to 13 January 1997 as CSV without catholicMode.
const std::string kNonCatholicCsv =
    "date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,movableFeast,"
    "fixedFeast,comment,weekdayCycle,celebration,rank,colour\r\n"
    "1997-01-11,50459,6,sobota  ,11. 1.1997,,,VAN,,,,,,,\r\n"
    "1997-01-12,50460,7,nedele  ,12. 1.1997,,   3.,VAN,,Jan,\"Křtiny \"\"Petr\"\", kmotr\",,,,\r\n"
    "1997-01-13,50461,1,pondeli ,13. 1.1997,,,MEZ,,X Příliš žluťoučký kůň úpěl ďábelsk,"
    "a◙b012345678901234567890123456789012345678,,,,\r\n";

// Built once, on the first call from a test body, when kNonCatholicCsv is already initialised. In
// the dos rows a fixed feast is written over the ten columns that start at the year: "Jan" over
// "1997" leaves "Jan7", and "Tři králové" is cut to "Tři králov", right up against the next
// column. A change to a fixture's feast or comment has to be carried through each row that shows
// it.
const std::vector<Golden>& Goldens() {
    static const std::vector<Golden> goldens = {
        {"win, January 1997", {"--from", "1997-01-04", "--days", "10"}, '1',
         "SOBOTA   4. 1.1997 1      VAN \n"
         "NEDĚLE   5. 1.1997 2 B  2.VAN Tříkrálová sbírka, „\n"
         "pondělí  6. 1.1997 2      VAN Tři králové\n"
         "úterý    7. 1.1997 2      VAN \n"
         "středa   8. 1.1997 2      VAN \n"
         "čtvrtek  9. 1.1997 2      VAN \n"
         "pátek   10. 1.1997 2      VAN \n"
         "SOBOTA  11. 1.1997 2      VAN \n"
         "NEDĚLE  12. 1.1997 Křtu Páně  Jan | Křtiny \"Petr\", kmotr\n"
         "pondělí 13. 1.1997 1      MEZ X Příliš žluťoučký kůň úpěl ďábelsk | "
         "a◙b012345678901234567890123456789012345678\n"},
        // Christ the King and the week after it: psalter week 2.
        {"win, end of 1997", {"--from", "1997-11-22", "--days", "10", "--style", "win"}, '1',
         "SOBOTA  22.11.1997 1      MEZ \n"
         "NEDĚLE  23.11.1997 J. Krále   \n"
         "pondělí 24.11.1997 2      MEZ \n"
         "úterý   25.11.1997 2      MEZ \n"
         "středa  26.11.1997 2      MEZ \n"
         "čtvrtek 27.11.1997 2      MEZ \n"
         "pátek   28.11.1997 2      MEZ \n"
         "SOBOTA  29.11.1997 2      MEZ \n"
         "NEDĚLE  30.11.1997 1 C  1.ADV \n"
         "pondělí  1.12.1997 1      ADV \n"},
        {"win, January 1997, switch line KATOL=0", {"--from", "1997-01-04", "--days", "10"}, '0',
         "SOBOTA   4. 1.1997        VAN \n"
         "NEDĚLE   5. 1.1997      2.VAN Tříkrálová sbírka, „\n"
         "pondělí  6. 1.1997        VAN Tři králové\n"
         "úterý    7. 1.1997        VAN \n"
         "středa   8. 1.1997        VAN \n"
         "čtvrtek  9. 1.1997        VAN \n"
         "pátek   10. 1.1997        VAN \n"
         "SOBOTA  11. 1.1997        VAN \n"
         "NEDĚLE  12. 1.1997      3.VAN Jan | Křtiny \"Petr\", kmotr\n"
         "pondělí 13. 1.1997        MEZ X Příliš žluťoučký kůň úpěl ďábelsk | "
         "a◙b012345678901234567890123456789012345678\n"},
        {"win, end of 1997, --non-catholic", {"--non-catholic", "--from", "1997-11-22", "--days", "10"}, '1',
         "SOBOTA  22.11.1997        MEZ \n"
         "NEDĚLE  23.11.1997     34.MEZ \n"
         "pondělí 24.11.1997        MEZ \n"
         "úterý   25.11.1997        MEZ \n"
         "středa  26.11.1997        MEZ \n"
         "čtvrtek 27.11.1997        MEZ \n"
         "pátek   28.11.1997        MEZ \n"
         "SOBOTA  29.11.1997        MEZ \n"
         "NEDĚLE  30.11.1997      1.ADV \n"
         "pondělí  1.12.1997        ADV \n"},
        // The switch line is LITURDEN's alone; LITURDOS has no catholicMode.
        {"dos, January 1997", {"--style", "dos", "--from", "1997-01-04", "--days", "10"}, '0',
         "sobota   4. 1.1997      1      VAN\n"
         "nedele   5. 1.1997      2 B  2.VAN Tříkrálová sbírka, ä\n"
         "pondeli  6. 1.Tři královZjeveni P.\n"
         "utery    7. 1.1997      2      VAN\n"
         "streda   8. 1.1997      2      VAN\n"
         "ctvrtek  9. 1.1997      2      VAN\n"
         "patek   10. 1.1997      2      VAN\n"
         "sobota  11. 1.1997      2      VAN\n"
         "nedele  12. 1.Jan7      Krtu P.    Křtiny \"Petr\", kmotr\n"
         "pondeli 13. 1.1997      1      MEZ a◙b012345678901234567890123456789012345678\n"},
        // Easter 2008 is 23 March: Joseph and the Annunciation fall into
        // Holy Week and Easter week, so they go into the feast column, where
        // the user's feast of 25 March replaces the built-in text.
        {"dos, Holy Week 2008", {"--style=dos", "--from=2008-03-16", "--days=10"}, '1',
         "nedele  16. 3.2008      Kvetna ne.\n"
         "pondeli 17. 3.2008      2      POS\n"
         "utery   18. 3.2008      2      POS\n"
         "streda  19. 3.Josef     2      POS\n"
         "ctvrtek 20. 3.2008      Zeleny ct.\n"
         "patek   21. 3.2008      Velky pat.\n"
         "sobota  22. 3.2008      Bila  sob.\n"
         "nedele  23. 3.2008      VELKONOCE\n"
         "pondeli 24. 3.2008             VEL\n"
         "utery   25. 3.Anděl Páně       VEL\n"},
        {"csv, win", {"--format", "csv", "--from", "1997-01-11", "--days", "3"}, '1',
         "date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,movableFeast,"
         "fixedFeast,comment,weekdayCycle,celebration,rank,colour\r\n"
         "1997-01-11,50459,6,sobota  ,11. 1.1997,2,,VAN,,,,I,sobota po Zjevení Páně,13,white\r\n"
         "1997-01-12,50460,7,nedele  ,12. 1.1997,3,B  3.,VAN,Křtu Páně ,Jan,\"Křtiny \"\"Petr\"\", kmotr\",I,"
         "Křtu Páně,5,white\r\n"
         "1997-01-13,50461,1,pondeli ,13. 1.1997,1,,MEZ,,X Příliš žluťoučký kůň úpěl ďábelsk,"
         "a◙b012345678901234567890123456789012345678,I,pondělí 1. týdne v mezidobí,13,green\r\n"},
        // The record's comment is code page 852 in both styles: ä stays ä.
        {"csv, win, comment with a comma", {"--format", "csv", "--from", "1997-01-05", "--days", "1"}, '1',
         "date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,movableFeast,"
         "fixedFeast,comment,weekdayCycle,celebration,rank,colour\r\n"
         "1997-01-05,50453,7,nedele  , 5. 1.1997,2,B  2.,VAN,,,\"Tříkrálová sbírka, ä\",I,"
         "2. neděle po Narození Páně,6,white\r\n"},
        // Without catholicMode, from either source, CSV leaves out what the
        // rows and JSON leave out: psalter week, the label's letter, the cycle.
        {"csv, win, switch line KATOL=0", {"--format", "csv", "--from", "1997-01-11", "--days", "3"}, '0',
         kNonCatholicCsv},
        {"csv, win, --non-catholic", {"--format", "csv", "--non-catholic", "--from", "1997-01-11", "--days", "3"}, '1',
         kNonCatholicCsv},
        {"csv, dos", {"--style", "dos", "--format", "csv", "--from", "1997-01-05", "--days", "2"}, '1',
         "date,DayNumber,weekday,weekdayName,dateText,psalterWeek,sundayLabel,seasonCode,movableFeast,"
         "fixedFeast,comment,weekdayCycle,celebration,rank,colour\r\n"
         "1997-01-05,50453,7,nedele  , 5. 1.1997,2,B  2.,VAN,,,\"Tříkrálová sbírka, ä\",I,"
         "2. neděle po Narození Páně,6,white\r\n"
         "1997-01-06,50454,1,pondeli , 6. 1.1997,2,,VAN,Zjeveni P.,Tři králov,,I,Zjevení Páně,2,white\r\n"},
    };
    return goldens;
}

// Each golden is run once per file variant, 3 × 11 = 33 runs, against one and the same expected
// text. That is the point of the test: neither the case of the file names nor the encoding of the
// feast files may show in the output.
TEST(LiturgyOutput, MatchesTheWorkedRowsForEveryWayTheFilesAreWritten) {
    for (Files files : {Files::Legacy, Files::UpperCaseNames, Files::Utf8FeastFiles}) {
        for (const Golden& g : Goldens()) {
            SCOPED_TRACE(std::string(g.what) + ", " + Describe(files));
            // A new directory for each run. In a shared one, zapisy.dat and ZAPISY.DAT could lie
            // side by side on a case-sensitive file system, and a run might read the files of the
            // variant before it.
            TempDir dir;
            WriteDataFiles(dir.path(), files, g.katol);
            std::vector<std::string> args = {"rows"};
            args.insert(args.end(), g.args.begin(), g.args.end());
            args.insert(args.end(), {"--dir", dir.path().string()});
            const RunResult r = RunLiturgy(args);
            EXPECT_EQ(r.exitCode, 0);
            // Standard error must be empty too, so a variant that is read correctly but with a
            // warning still fails.
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, g.expected);
        }
    }
}

TEST(LiturgyOutput, ReadsTheCurrentDirectoryByDefault) {
    TempDir dir;
    WriteDataFiles(dir.path(), Files::Legacy);
    // The directory is passed as the working directory of the run and not as --dir. 12 January has
    // both a feast from liturden.sva and a comment from zapisy.dat, so the one row proves that
    // both files were found there.
    RunOptions inDir;
    inDir.cwd = dir.path();
    const RunResult r = RunLiturgy({"rows", "--from", "1997-01-12", "--days", "1"}, inDir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "NEDĚLE  12. 1.1997 Křtu Páně  Jan | Křtiny \"Petr\", kmotr\n");
}

// An empty directory is no error. What the calendar itself works out stays: the Baptism of the
// Lord, the season, and psalter week 1 on the 13th, which also shows that the Catholic mode is on
// when no switch line says otherwise.
TEST(LiturgyOutput, MissingFilesAreEmptyLists) {
    TempDir dir;
    const RunResult win = RunLiturgy({"rows", "--from", "1997-01-12", "--days", "2", "--dir", dir.path().string()});
    EXPECT_EQ(win.exitCode, 0);
    EXPECT_EQ(win.err, "");
    EXPECT_EQ(win.out,
              "NEDĚLE  12. 1.1997 Křtu Páně  \n"
              "pondělí 13. 1.1997 1      MEZ \n");
    const RunResult dos =
        RunLiturgy({"rows", "--style", "dos", "--from", "1997-01-12", "--days", "2", "--dir", dir.path().string()});
    EXPECT_EQ(dos.exitCode, 0);
    EXPECT_EQ(dos.out,
              "nedele  12. 1.1997      Krtu P.\n"
              "pondeli 13. 1.1997      1      MEZ\n");
}

// The two feast files carry different switches on purpose: the win rows follow liturden.sva and
// the dos rows svatky.dat. The runs share one directory and liturden.sva is overwritten before the
// last of them, so their order matters.
TEST(LiturgyOutput, RowsFollowTheFeastFilesCalendarSwitch) {
    TempDir dir;
    WriteBytes(dir.path() / "liturden.sva", "KALENDAR=brno\r\n 20  3Moje\r\n");
    WriteBytes(dir.path() / "svatky.dat", "KALENDAR=cz\r\n");
    // Three days for three cases: the 18th has no feast, the 19th gets its feast from the calendar
    // layer, and the 20th keeps the user's own "Moje", which the switch must not push out.
    const RunResult win = RunLiturgy({"rows", "--from", "2026-03-18", "--days", "3", "--dir", dir.path().string()});
    EXPECT_EQ(win.exitCode, 0);
    EXPECT_EQ(win.err, "");
    EXPECT_EQ(win.out,
              "středa  18. 3.2026 4      POS \n"
              "čtvrtek 19. 3.2026 4      POS Sv. Josefa, snoubence Panny Marie\n"
              "pátek   20. 3.2026 4      POS Moje\n");
    // In 2024 the Annunciation, 25 March, falls into Holy Week and moves to 8 April, the Monday
    // after Easter week. "Zvěstování" is exactly ten letters, so it fills the columns from the
    // year on and touches the psalter week 2.
    const RunResult dos = RunLiturgy(
        {"rows", "--style", "dos", "--from", "2024-04-07", "--days", "2", "--dir", dir.path().string()});
    EXPECT_EQ(dos.exitCode, 0);
    EXPECT_EQ(dos.out,
              "nedele   7. 4.2024      2 B  2.VEL\n"
              "pondeli  8. 4.Zvěstování2      VEL\n");
    // --non-catholic turns it off as KATOL=0 does.
    const RunResult off = RunLiturgy(
        {"rows", "--from", "2026-03-19", "--days", "1", "--non-catholic", "--dir", dir.path().string()});
    // Compared with the row of 19 March above, both the feast and the psalter week 4 are gone, and
    // only the date and the season remain.
    EXPECT_EQ(off.out, "čtvrtek 19. 3.2026        POS \n");
    // A layer the table does not know: said on stderr, the rows as without the switch.
    WriteBytes(dir.path() / "liturden.sva", "/ x\r\nKALENDAR=bmo\r\n");
    const RunResult bad = RunLiturgy({"rows", "--from", "2026-03-19", "--days", "1", "--dir", dir.path().string()});
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_EQ(bad.out, "čtvrtek 19. 3.2026 4      POS \n");
    EXPECT_NE(bad.err.find("liturden.sva, řádek 2: neznámý kalendář „bmo“"), std::string::npos) << bad.err;
}

// The value of a JSON field of one line: a number, null, or a string
// without escapes (as these fields are), quotes removed.
std::string JsonField(const std::string& line, const std::string& name) {
    // The search includes the opening quote, so "name" can't match inside "weekdayName". The first
    // match in the line wins, which matters for names that occur again in later celebrations.
    const std::size_t at = line.find("\"" + name + "\":");
    // A text of its own, so that a field that has vanished isn't mistaken for null or for an empty
    // value.
    if (at == std::string::npos) return "<missing>";
    // The 3 stands for the two quotes and the colon: with "rank" found at 10, the value starts at
    // 10 + 4 + 3 = 17.
    const std::size_t start = at + name.size() + 3;
    if (line[start] == '"') return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    return line.substr(start, line.find_first_of(",}", start) - start);
}

// CSV and JSON hide the same fields, in every mode and whichever way the mode
// was chosen, and show the same principal celebration: over a year, field by field.
TEST(LiturgyOutput, CsvAndJsonShowTheSameCatholicFields) {
    // katol and flag are the two ways to choose the mode; catholic is the outcome expected from
    // them, on only with '1' and without the flag.
    struct Mode {
        const char* what;
        char katol;
        bool flag;
        bool catholic;
    };
    for (const Mode& m : {Mode{"Catholic", '1', false, true}, Mode{"KATOL=0", '0', false, false},
                          Mode{"--non-catholic", '1', true, false}}) {
        SCOPED_TRACE(m.what);
        TempDir dir;
        WriteBytes(dir / "liturden.sva", LiturdenSva(m.katol));
        // 400 days from 1 November 2023 reach to 4 December 2024, so the range holds a whole
        // liturgical year and two First Sundays of Advent, 3 December 2023 and 1 December 2024.
        std::vector<std::string> args = {"rows", "--from", "2023-11-01", "--days", "400", "--dir", dir.path().string()};
        if (m.flag) args.push_back("--non-catholic");
        // The format has to come last, after the optional flag, because the JSON run below is made
        // by replacing args.back().
        args.insert(args.end(), {"--format", "csv"});
        const RunResult csv = RunLiturgy(args);
        args.back() = "json";
        const RunResult json = RunLiturgy(args);
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        ASSERT_EQ(json.exitCode, 0) << json.err;
        std::vector<std::string> rows = SplitLines(csv.out);
        const std::vector<std::string> objects = SplitLines(json.out);
        ASSERT_EQ(rows.size(), 401u);
        ASSERT_EQ(objects.size(), 400u);
        int withPsalterWeek = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            std::vector<std::string> fields;
            // rows[0] is the CSV header, so day i is in row i + 1.
            std::string& row = rows[i + 1];
            ASSERT_EQ(row.back(), '\r');
            row.pop_back();
            // The last three: the principal celebration, quoted where its title holds a comma.
            const std::size_t colourAt = row.rfind(',');
            // The columns are taken off from the right, because the title may hold commas while
            // the rank and colour after it hold none.
            const std::size_t rankAt = row.rfind(',', colourAt - 1);
            const std::string colour = row.substr(colourAt + 1), rank = row.substr(rankAt + 1, colourAt - rankAt - 1);
            std::size_t nameAt = row.rfind(',', rankAt - 1);
            // For a quoted title the search starts before the closing quote and finds the opening
            // one; the comma is just before that. In I,"a, b",4,white rankAt is 8, the opening
            // quote is at 2 and nameAt becomes 1. This relies on the title holding no quote of its
            // own.
            if (row[rankAt - 1] == '"') nameAt = row.rfind("\"", rankAt - 2) - 1;
            std::string name = row.substr(nameAt + 1, rankAt - nameAt - 1);
            if (!name.empty() && name.front() == '"') name = name.substr(1, name.size() - 2);
            row.resize(nameAt);
            // A plain split is enough for what is left: no comments file was written, so that
            // column is empty. The last field is pushed before the break, so a row that ends in a
            // comma, as it does without a weekday cycle, still gives twelve fields.
            for (std::size_t start = 0;;) {
                const std::size_t comma = row.find(',', start);
                fields.push_back(row.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // Stops here if a column was added or a value held a comma, since the indexes 5, 6 and
            // 11 below would then point at the wrong fields.
            ASSERT_EQ(fields.size(), 12u) << row;
            SCOPED_TRACE(fields[0]);
            // CSV leaves a hidden value empty where JSON writes null; this brings both to the
            // empty string before they are compared.
            auto orEmpty = [](std::string v) { return v == "null" ? std::string() : v; };
            const std::string psalterWeek = orEmpty(JsonField(objects[i], "psalterWeek"));
            const std::string label = orEmpty(JsonField(objects[i], "sundayLabel"));
            const std::string weekdayCycle = orEmpty(JsonField(objects[i], "weekdayCycle"));
            EXPECT_EQ(fields[5], psalterWeek);
            EXPECT_EQ(fields[6], label);
            EXPECT_EQ(fields[11], weekdayCycle);
            withPsalterWeek += !psalterWeek.empty();
            // The first "name" is the principal's.
            if (m.catholic) {
                EXPECT_EQ(name, JsonField(objects[i], "name"));
                EXPECT_EQ(rank, JsonField(objects[i], "rank"));
                EXPECT_EQ(colour, JsonField(objects[i], "colour"));
                EXPECT_NE(name, "");
                continue;
            }
            // The three joined together are empty only if each of them is.
            EXPECT_EQ(name + rank + colour, "");
            EXPECT_NE(objects[i].find(",\"celebrations\":[]}"), std::string::npos) << objects[i];
            EXPECT_EQ(psalterWeek, "");
            EXPECT_EQ(weekdayCycle, "");
            EXPECT_EQ(JsonField(objects[i], "sundayCycle"), "null");
            if (!label.empty()) {
                // Without the letter of the Sunday cycle its column stays blank, as in "   3."
                // against "B  3.".
                EXPECT_EQ(label[0], ' ') << label;
            }
        }
        if (m.catholic) {
            // Keeps the comparison from passing on nothing: if both formats dropped the psalter
            // week, the fields would still agree.
            EXPECT_GT(withPsalterWeek, 380);
        }
    }
}

// Today's date comes from the clock; 7 January 2024 is the Baptism of the Lord.
TEST(LiturgyOutput, DefaultsToFifteenOrTwentyDaysFromToday) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", "        1\r\n    60317\r\nTest\r\n");  // 8 January 2024
    // The local date and the UTC time are given separately, so the result doesn't depend on the
    // day or the time zone of the machine.
    const FixedClock clock({7, 1, 2024}, 1704628800);  // 12:00 UTC
    const std::string in = dir.path().string();

    const Printed win = RunPrinter({"rows", "--dir", in}, clock);
    ASSERT_EQ(win.code, 0) << win.err;
    const std::vector<std::string> w = SplitLines(win.out);
    // Today counts as the first day: 15 rows run from the 7th to the 21st, and the 20 of the dos
    // style to the 26th.
    ASSERT_EQ(w.size(), 15u);
    EXPECT_EQ(w.front(), "NEDĚLE   7. 1.2024 Křtu Páně  ");
    EXPECT_EQ(w[1], "pondělí  8. 1.2024 1      MEZ Test");
    EXPECT_EQ(w.back(), "NEDĚLE  21. 1.2024 3 B  3.MEZ ");

    const Printed dos = RunPrinter({"rows", "--style", "dos", "--dir", in}, clock);
    ASSERT_EQ(dos.code, 0) << dos.err;
    const std::vector<std::string> d = SplitLines(dos.out);
    ASSERT_EQ(d.size(), 20u);
    EXPECT_EQ(d.front(), "nedele   7. 1.2024      Krtu P.");
    EXPECT_EQ(d[1], "pondeli  8. 1.2024      1      MEZ Test");
    EXPECT_EQ(d.back(), "patek   26. 1.2024      3      MEZ");

    // --days alone keeps today as the first day.
    const Printed one = RunPrinter({"rows", "--days", "1", "--dir", in}, clock);
    EXPECT_EQ(one.out, "NEDĚLE   7. 1.2024 Křtu Páně  \n");
}

}  // namespace
}  // namespace kal::test
