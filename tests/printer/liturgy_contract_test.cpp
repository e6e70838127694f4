// The liturgy binary's promises beyond its rows: errors end with exit code 2
// and a message only, files are only read, and output streams.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/printer/fixtures.h"
#include "tests/printer/process.h"

namespace kal::test {
namespace {

// One faulty command line or data directory. The message is matched by a part that names the
// culprit, so its wording may change as long as that part stays.
struct ErrorCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> prepare;  // fills the data directory
    std::vector<std::string> args;                             // "--dir DIR" is appended
    std::string inMessage;                                     // part of the message on stderr
};

// Leaves the data directory empty, for cases where the command line alone is at fault.
void Nothing(const std::filesystem::path&) {}

// Makes n identical feasts on 1 January named "x", 9 bytes a line with CR LF. Only their number
// matters: the tests use it to land exactly on a limit or one past it.
std::string FeastLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "  1  1x\r\n";
    return s;
}

TEST(LiturgyErrors, PrintOnlyAMessageAndExitWithTwo) {
    // Each case has a single fault, so the message can be tied to it. Where a date range is at
    // fault its start is still valid: from 9999-12-31 two days run one day too far, and for ics 31
    // days from 9999-12-01 end on 31 December, one day past the last allowed.
    const std::vector<ErrorCase> cases = {
        {"no command", Nothing, {}, "rows"},
        {"unknown command", Nothing, {"list"}, "list"},
        {"unknown option", Nothing, {"rows", "--frob"}, "--frob"},
        {"stray argument", Nothing, {"rows", "1997-01-01"}, "1997-01-01"},
        {"no such day", Nothing, {"rows", "--from", "1997-02-30"}, "1997-02-30"},
        {"not a leap year", Nothing, {"rows", "--from", "1900-02-29"}, "1900-02-29"},
        {"short date", Nothing, {"rows", "--from", "1997-1-01"}, "1997-1-01"},
        {"month 13", Nothing, {"rows", "--from", "1997-13-01"}, "1997-13-01"},
        {"date without value", Nothing, {"rows", "--from"}, "--from"},
        {"negative days", Nothing, {"rows", "--days", "-1"}, "-1"},
        {"days not a number", Nothing, {"rows", "--days", "ten"}, "ten"},
        {"days beyond 32 bits", Nothing, {"rows", "--days", "99999999999"}, "99999999999"},
        {"past the last exact day", Nothing, {"rows", "--from", "9999-12-31", "--days", "2"}, "9999"},
        {"unknown style", Nothing, {"rows", "--style", "mac"}, "mac"},
        {"unknown format", Nothing, {"rows", "--format", "xml"}, "xml"},
        {"non-catholic dos rows", Nothing, {"rows", "--style", "dos", "--non-catholic"}, "--non-catholic"},
        {"count 401",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "      401\r\n    50460\r\nx\r\n"); },
         {"rows", "--from", "1997-01-01"}, "401"},
        {"count below 0",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "       -1\r\n"); },
         {"rows", "--style", "dos", "--from", "1997-01-01"}, "zapisy.dat"},
        {"letters after a day number",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "        1\r\n    50460x\r\nx\r\n"); },
         {"rows", "--from", "1997-01-01"}, "řádek 2"},
        {"zapisy.dat is a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "zapisy.dat"); },
         {"rows", "--from", "1997-01-01"}, "zapisy.dat"},
        {"ZAPISY.DAT is a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "ZAPISY.DAT"); },
         {"rows", "--from", "1997-01-01"}, "ZAPISY.DAT"},
        {"liturden.sva is a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "liturden.sva"); },
         {"rows", "--from", "1997-01-01"}, "liturden.sva"},
        {"svatky.dat is a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "svatky.dat"); },
         {"rows", "--style", "dos", "--from", "1997-01-01"}, "svatky.dat"},
        {"401 feasts",
         [](const std::filesystem::path& d) { WriteBytes(d / "liturden.sva", FeastLines(401)); },
         {"rows", "--from", "1997-01-01"}, "liturden.sva"},
        {"367 feast passes",
         [](const std::filesystem::path& d) { WriteBytes(d / "svatky.dat", FeastLines(367)); },
         {"rows", "--style", "dos", "--from", "1997-01-01"}, "svatku.dat"},
        {"unknown format for rows", Nothing, {"rows", "--format", "ics"}, "ics"},
        {"style for ics", Nothing, {"ics", "--style", "dos"}, "--style"},
        {"format for ics", Nothing, {"ics", "--format", "json"}, "--format"},
        {"marked days for rows", Nothing, {"rows", "--marked-only"}, "--marked-only"},
        {"ics before year 1", Nothing, {"ics", "--from", "0000-12-31", "--days", "1"}, "0001-01-01"},
        {"ics ends after 9999-12-30", Nothing, {"ics", "--from", "9999-12-01", "--days", "31"}, "9999-12-30"},
        {"ics with an unreadable comments file",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "      401\r\n"); },
         {"ics", "--from", "1997-01-01"}, "401"},
        {"ics reads liturden.sva",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "liturden.sva"); },
         {"ics", "--from", "1997-01-01"}, "liturden.sva"},
        {"json with an unreadable comments file",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "      401\r\n"); },
         {"rows", "--format", "json", "--from", "1997-01-01"}, "401"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case keeps the files of one fault out of the next.
        TempDir dir;
        c.prepare(dir.path());
        std::vector<std::string> args = c.args;
        // The directory goes last, so in "date without value" the word after --from is --dir and
        // not the end of the line; the message must still name --from.
        args.insert(args.end(), {"--dir", dir.path().string()});
        const RunResult r = RunLiturgy(args);
        EXPECT_EQ(r.exitCode, 2);
        // Empty output means that the fault is found before the first row is written, even where
        // the first day by itself could be printed.
        EXPECT_EQ(r.out, "");
        // rfind with position 0 looks only at the start of the text, so this asks for the prefix
        // there and not somewhere inside the message.
        EXPECT_EQ(r.err.rfind("liturgy: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    }
}

// The path lies inside a fresh temporary directory and is never created, so it is sure to be
// missing.
TEST(LiturgyErrors, MissingDirectory) {
    TempDir dir;
    const RunResult r = RunLiturgy({"rows", "--dir", (dir / "nowhere").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
}

TEST(LiturgyErrors, FailedWriteOfTheOutput) {
    TempDir dir;
    RunOptions full;
    // Writes to /dev/full fail with "no space left". Short output such as that of --help may sit
    // in a buffer until the final flush, so the exit code must depend on that flush as well as on
    // the single writes.
    full.stdoutDevice = "/dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rows", "--from", "1997-01-01", "--days", "100", "--dir", dir.path().string()},
          {"ics", "--dir", dir.path().string()}, {"--help"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        const RunResult r = RunLiturgy(args, full);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("liturgy: ", 0), 0u) << r.err;
    }
}

// Root reads every file, so the printer runs as nobody there (CI runs as
// root).
TEST(LiturgyErrors, FileWithoutReadPermission) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", kZapisy);
    std::filesystem::permissions(dir / "zapisy.dat", std::filesystem::perms::none);
    // Others may list and enter the directory, so the run as nobody gets as far as the file and
    // fails there, not at the directory. "add" keeps the permissions the directory already has.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    const ProgramAsNobody liturgy(LiturgyBinary());
    // A machine without the means to switch user skips the test, since a run as root could read
    // the file and prove nothing.
    if (!liturgy.missing().empty()) GTEST_SKIP() << liturgy.missing();
    RunOptions opts;
    opts.wrapper = liturgy.wrapper();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rows"}, {"rows", "--format", "json"}, {"ics"}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--dir", dir.path().string()});
        SCOPED_TRACE(args.front() + " " + args[1]);
        // The name needs its namespace: a test body is a member of a class derived from
        // testing::Test, whose own Run would be found first. The path comes from the helper, which
        // may differ from that of the binary given to it.
        const RunResult r = test::Run(liturgy.path(), args, opts);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("liturgy: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("zapisy.dat"), std::string::npos) << r.err;
        // The message must give the reason in Czech, "permission is missing", besides naming the
        // file, so that a user can tell it from a missing file.
        EXPECT_NE(r.err.find("chybí oprávnění"), std::string::npos) << r.err;
    }
}

// A huge data file ends in a message, never in an abort: a 64 MiB comments
// file (sparse) under a 48 MiB address space, where reading it whole would
// run out of memory.
TEST(LiturgyErrors, HugeFileUnderAMemoryLimit) {
#if defined(KAL_SANITIZED)
    GTEST_SKIP() << "the sanitizer runtime reserves more address space than the limit allows";
#else
    const std::string prlimit = FindProgram("prlimit");
    if (prlimit.empty()) GTEST_SKIP() << "prlimit (util-linux) is missing";
    TempDir dir;
    // resize_file needs a file that exists, so an empty one is written first. Growing it then
    // leaves a hole, which reads as zero bytes and takes hardly any disk space.
    WriteBytes(dir / "zapisy.dat", "");
    std::filesystem::resize_file(dir / "zapisy.dat", 64u << 20);
    RunOptions limited;
    // The limit is 50331648 bytes against a file of 67108864, so a buffer for the whole file
    // cannot fit. "--" ends the options of prlimit, and the printer's command follows it.
    limited.wrapper = {prlimit, "--as=" + std::to_string(48u << 20), "--"};
    // A run on a missing directory shows first that the printer can start under this limit and end
    // with its own code 2. Without it, a failure to load the program would look like a failure to
    // handle the huge file.
    const RunResult probe = RunLiturgy({"rows", "--days", "1", "--dir", (dir / "nowhere").string()}, limited);
    ASSERT_EQ(probe.exitCode, 2) << "the printer does not start under the limit: " << probe.err;
    for (const char* command : {"rows", "ics"}) {
        SCOPED_TRACE(command);
        const RunResult r = RunLiturgy({command, "--dir", dir.path().string()}, limited);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("liturgy: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("zapisy.dat"), std::string::npos) << r.err;
    }
#endif
}

// The counterpart to the cases with 401 and 367 feasts: 400 and 366 are still accepted. Both files
// are present for both styles, and the feasts fall on the one day printed, so an "x" in the row
// shows that they were really loaded.
TEST(LiturgyErrors, FeastLimitsThemselvesLoad) {
    TempDir dir;
    WriteBytes(dir / "liturden.sva", FeastLines(400));
    WriteBytes(dir / "svatky.dat", FeastLines(366));
    for (const char* style : {"win", "dos"}) {
        const RunResult r = RunLiturgy({"rows", "--style", style, "--from", "1997-01-01", "--days", "1", "--dir",
                                        dir.path().string()});
        EXPECT_EQ(r.exitCode, 0) << style << ": " << r.err;
        EXPECT_NE(r.out.find('x'), std::string::npos) << style;
    }
}

// Everything about a directory's entries that a writer could change.
struct Snapshot {
    // The access time is left out on purpose, because merely reading a file may move it. The
    // modification time is kept in nanoseconds, so that a rewrite with the same bytes shows too.
    struct Entry {
        std::filesystem::file_type type;
        unsigned mode;
        long long mtimeNs;
        std::string bytes;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::map<std::string, Entry> entries;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Looks at the directory's own entries and does not go down into subfolders. The map is sorted by
// name, so two snapshots compare equal whatever order the directory is listed in.
Snapshot Take(const std::filesystem::path& dir) {
    Snapshot s;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // Type and mode describe the entry itself, even if it is a symbolic link. Seconds are
        // widened before multiplying: 1 s and 5 ns give 1000000005. Entries that are not regular
        // files get empty bytes, since they cannot be read as one.
        Snapshot::Entry entry{e.symlink_status().type(), static_cast<unsigned>(st.st_mode),
                              static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                              e.is_regular_file() ? ReadBytes(e.path()) : std::string()};
        s.entries.emplace(e.path().filename().string(), std::move(entry));
    }
    return s;
}

// Gives only names for the failure message: an added or removed file stands out there, while a
// changed one leaves both lists alike.
std::string Names(const Snapshot& s) {
    std::string out;
    for (const auto& [name, e] : s.entries) out += name + " ";
    return out;
}

TEST(LiturgyFiles, AreOnlyRead) {
    const std::vector<std::vector<std::string>> runs = {
        {"rows", "--from", "1997-01-01", "--days", "40"},
        {"rows", "--from", "1997-01-01", "--days", "40", "--format", "csv"},
        {"rows", "--from", "1997-01-01", "--days", "40", "--style", "dos"},
        {"rows", "--from", "1997-01-01", "--days", "40", "--non-catholic"},
        {"rows", "--from", "1997-01-01", "--days", "40", "--format", "json"},
        {"ics", "--from", "1997-01-01", "--days", "40"},
        {"ics", "--from", "1997-01-01", "--days", "40", "--marked-only"},
    };
    // One exit code stands for all the runs of a setup, so a setup must either suit each command
    // or break each one. The last does the latter: a failing run may not touch the files either.
    struct Setup {
        const char* what;
        std::function<void(const std::filesystem::path&)> prepare;
        int exitCode;
    };
    const std::vector<Setup> setups = {
        {"all files", [](const std::filesystem::path& d) {
             WriteBytes(d / "zapisy.dat", kZapisy);
             WriteBytes(d / "liturden.sva", LiturdenSva('1'));
             WriteBytes(d / "svatky.dat", kSvatky);
         }, 0},
        {"no files at all", Nothing, 0},
        {"feast files only", [](const std::filesystem::path& d) {
             WriteBytes(d / "liturden.sva", LiturdenSva('0'));
             WriteBytes(d / "svatky.dat", kSvatky);
         }, 0},
        {"upper-case comments file", [](const std::filesystem::path& d) { WriteBytes(d / "ZAPISY.DAT", kZapisy); }, 0},
        {"unreadable comments file",
         [](const std::filesystem::path& d) { WriteBytes(d / "zapisy.dat", "      401\r\n"); }, 2},
    };
    for (const Setup& setup : setups) {
        TempDir dir;
        setup.prepare(dir.path());
        // Taken once per setup and compared after every run. A change therefore fails the run that
        // made it and the later ones too, so the first failure reported is the one to look at.
        const Snapshot before = Take(dir.path());
        for (const auto& args : runs) {
            SCOPED_TRACE(std::string(setup.what) + ": " + args.back());
            // Covers both ways to reach the data, by the current directory and by --dir. With 5
            // setups and 7 commands this makes 70 runs.
            for (bool viaCwd : {false, true}) {
                RunOptions opts;
                // A copy, because --dir is added for one of the two ways only and the shared list
                // must stay as it is.
                std::vector<std::string> a = args;
                if (viaCwd) opts.cwd = dir.path();
                else a.insert(a.end(), {"--dir", dir.path().string()});
                const RunResult r = RunLiturgy(a, opts);
                EXPECT_EQ(r.exitCode, setup.exitCode) << r.err;
                const Snapshot after = Take(dir.path());
                EXPECT_TRUE(after == before) << "before: " << Names(before) << "\nafter:  " << Names(after);
            }
        }
    }
}

TEST(LiturgyStreaming, FiveHundredYearsLineByLine) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", kZapisy);
    WriteBytes(dir / "liturden.sva", LiturdenSva('1'));
    // 182621 days are 500 years: 500 × 365 = 182500, plus 121 leap days, as 2000 has one but 1700,
    // 1800, 1900 and 2100 have none. The last row is therefore 31 December 2199.
    const RunResult r =
        RunLiturgy({"rows", "--from", "1700-01-01", "--days", "182621", "--dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One line feed for each day also shows that there is no heading and no closing line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 182621);
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    // Rows keep the blank at their end even when no feast or comment follows, so it belongs to the
    // expected text here and in the last row.
    EXPECT_EQ(r.out.rfind("pátek    1. 1.1700 1      VAN \n", 0), 0u);
    const std::vector<std::string> lines = SplitLines(r.out);
    EXPECT_EQ(lines.back(), "úterý   31.12.2199 1      VAN ");
    // 12 January 1997 is one of the days in the middle.
    EXPECT_NE(r.out.find("\nNEDĚLE  12. 1.1997 Křtu Páně  Jan | Křtiny \"Petr\", kmotr\n"), std::string::npos);
}

// The peak memory of a 500-year run must be that of a 5-year run: nothing
// may be kept per day. The margin covers the run time's own noise.
TEST(LiturgyStreaming, MemoryDoesNotGrowWithTheNumberOfDays) {
    TempDir dir;
    WriteBytes(dir / "zapisy.dat", kZapisy);
    WriteBytes(dir / "liturden.sva", LiturdenSva('1'));
    WriteBytes(dir / "svatky.dat", kSvatky);
    // The long run has 180795 more days than the short one. Even 6 bytes kept for each would come
    // to 1084770, more than the 1048576 allowed here, so a small leak per day is caught.
    const long kMarginKb = 1024;
    for (const std::vector<std::string>& style :
         {std::vector<std::string>{"rows", "--style", "win"}, {"rows", "--style", "dos"}, {"rows", "--format", "csv"},
          {"rows", "--format", "json"}, {"ics"}}) {
        SCOPED_TRACE(style.back());
        RunOptions toNull;
        // The rows themselves are not looked at here, so they are thrown away.
        toNull.stdoutDevice = "/dev/null";
#if defined(KAL_SANITIZED)
        // Freed memory waits in the sanitizer's quarantine and would count as held.
        toNull.environment = {"ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=1"};
#endif
        // 1826 days from 1700 are five years with one leap day, that of 1704. Both runs read the
        // same files and start on the same day, so only the number of days sets them apart.
        std::vector<std::string> shortRun = style;
        shortRun.insert(shortRun.end(), {"--from", "1700-01-01", "--days", "1826", "--dir", dir.path().string()});
        std::vector<std::string> longRun = shortRun;
        // The value of --days is the fourth word after the style's own: for {"ics"} that is index
        // 4. Adding an option before it in the short run would shift this place.
        longRun[style.size() + 3] = "182621";
        const RunResult few = RunLiturgy(shortRun, toNull);
        const RunResult many = RunLiturgy(longRun, toNull);
        // Both runs must succeed before their memory is compared, as a run that stops early would
        // have a low peak and prove nothing.
        ASSERT_EQ(few.exitCode, 0) << few.err;
        ASSERT_EQ(many.exitCode, 0) << many.err;
        EXPECT_LE(many.maxRssKb, few.maxRssKb + kMarginKb)
            << "5 years: " << few.maxRssKb << " KB, 500 years: " << many.maxRssKb << " KB";
    }
}

}  // namespace
}  // namespace kal::test
