// liturden.ini: the three numbers as the old program read and wrote them,
// and what a save keeps of the file it replaces.
#include "data/placement_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "data/data_files.h"
#include "test_files.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Table-driven checks of how a left, a top and a width go to and from text, one number to a line.
// ParsePlacement and ComposePlacement are tried on strings alone; LoadPlacement and SavePlacement
// work on a real file in a scratch directory. A field that stayed empty after parsing means that
// reading had stopped at something that is no number, while 0 can also mean that the text ran out
// first. The save cases build on this, since an unreadable left or top counts as no saved place.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Without an initialiser the optional is empty, which compares unequal to a field holding 0.
constexpr std::optional<std::int32_t> kNone;

struct ParseCase {
    const char* what;
    std::string bytes;
    SavedPlacement expected;
};

TEST(PlacementFile, ReadsTheFirstNumberOfEachLineUpToOneThatDoesNotRead) {
    // A failure stops the reading for good: in "120\r\n80;\r\n540\r\n" the left stays 120, but the
    // width is empty although 540 would read. Hex is taken as a 32-bit pattern, so $FFFFFFFF is -1
    // and $100000000, which needs 33 bits, fails. The 1A literal is split because the digits after
    // it would otherwise join the escape.
    const std::vector<ParseCase> cases = {
        {"CR LF", "120\r\n80\r\n540\r\n", {120, 80, 540}},
        {"LF", "120\n80\n540\n", {120, 80, 540}},
        {"no last line end", "120\r\n80\r\n540", {120, 80, 540}},
        {"signs", "-4\r\n+10\r\n-640\r\n", {-4, 10, -640}},
        {"hex as the run time reads it", "$10\r\n$FFFFFFFF\r\n540\r\n", {16, -1, 540}},
        {"extremes", "-2147483648\r\n2147483647\r\n0\r\n", {kMin, kMax, 0}},
        {"blanks before, words after", "  \t120 left\r\n80 top\r\n540 px\r\n", {120, 80, 540}},
        {"blank lines skipped", "\r\n120\r\n\r\n\r\n80\r\n540\r\n", {120, 80, 540}},
        {"long: lines after the third ignored", "1\r\n2\r\n3\r\n4\r\nrubbish\r\n", {1, 2, 3}},
        {"three on one line: the rest of the line is skipped", "1 2 3\r\n", {1, 0, 0}},
        // A number missing at the end of the file reads as 0.
        {"empty", "", {0, 0, 0}},
        {"width missing", "120\r\n80\r\n", {120, 80, 0}},
        {"only the left", "120\r\n", {120, 0, 0}},
        {"1A ends the file", "120\r\n80\r\n\x1A" "540\r\n", {120, 80, 0}},
        // The reading stops at a number that does not read.
        {"first not a number", "abc\r\n80\r\n540\r\n", {kNone, kNone, kNone}},
        {"second not a number", "120\r\n80;\r\n540\r\n", {120, kNone, kNone}},
        {"third not a number", "120\r\n80\r\nwide\r\n", {120, 80, kNone}},
        {"a sign alone", "-\r\n80\r\n540\r\n", {kNone, kNone, kNone}},
        {"a decimal point", "120\r\n80.5\r\n540\r\n", {120, kNone, kNone}},
        {"one past the smallest", "-2147483649\r\n80\r\n540\r\n", {kNone, kNone, kNone}},
        {"one past the largest", "120\r\n2147483648\r\n540\r\n", {120, kNone, kNone}},
        {"far too big", "120\r\n80\r\n99999999999\r\n", {120, 80, kNone}},
        {"hex past 32 bits", "$100000000\r\n80\r\n540\r\n", {kNone, kNone, kNone}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParsePlacement(c.bytes), c.expected) << c.what;
}

TEST(PlacementFile, WritesThreeCrLfLinesThatReadBackTheSame) {
    EXPECT_EQ(ComposePlacement(120, 80, 540), "120\r\n80\r\n540\r\n");
    EXPECT_EQ(ComposePlacement(-4, 0, 460), "-4\r\n0\r\n460\r\n");
    EXPECT_EQ(ComposePlacement(kMin, kMax, 800), "-2147483648\r\n2147483647\r\n800\r\n");
    // Between them the three tuples put both extremes into every field.
    for (const auto& [l, t, w] : {std::tuple{kMin, kMax, kMin}, std::tuple{-1, 0, 1}, std::tuple{kMax, kMin, kMax}})
        EXPECT_EQ(ParsePlacement(ComposePlacement(l, t, w)), (SavedPlacement{l, t, w}));
}

TEST(PlacementFile, LoadSaysWhenThereIsNoFileAndReportsOneThatCannotBeRead) {
    ScratchDir dir;
    const fs::path file = dir / "liturden.ini";
    // No file gives no placement at all, not one with empty fields.
    EXPECT_EQ(LoadPlacement(file), std::nullopt);
    WriteBytes(file, "30\n40\n460\n");
    EXPECT_EQ(LoadPlacement(file), (SavedPlacement{30, 40, 460}));
    fs::remove(file);
    // The file had to go first, as a directory cannot be created under a name in use.
    fs::create_directory(file);
    EXPECT_EQ(test::ErrorKindOf([&] { LoadPlacement(file); }), FileErrorKind::NotRegular);
}

struct SaveCase {
    const char* what;
    std::optional<std::string> old;  // nothing: no file
    // True lets a left and top already in the file win over the ones passed in.
    bool keepSavedPlace;
    std::string expected;
};

TEST(PlacementFile, ASaveKeepsAPlaceSavedBeforeOnlyWhereTheWindowHasNone) {
    // Each row saves 10, 20, 540. The width always comes from the call: 120, 80, 640 with keeping
    // becomes 120, 80, 540. An empty file parses as three zeros yet counts as no place, whereas
    // "120" alone is enough for one, with top 0.
    const std::vector<SaveCase> cases = {
        {"no file", std::nullopt, false, "10\r\n20\r\n540\r\n"},
        {"old place replaced", "120\r\n80\r\n640\r\n", false, "10\r\n20\r\n540\r\n"},
        {"old rubbish replaced", "abc\r\n", false, "10\r\n20\r\n540\r\n"},
        {"no file, keeping", std::nullopt, true, "10\r\n20\r\n540\r\n"},
        {"old place kept", "120\r\n80\r\n640\r\n", true, "120\r\n80\r\n540\r\n"},
        {"old place kept, width missing", "-4\n80\n", true, "-4\r\n80\r\n540\r\n"},
        {"an empty file holds no place", "", true, "10\r\n20\r\n540\r\n"},
        {"no left: no place", "abc\r\n80\r\n640\r\n", true, "10\r\n20\r\n540\r\n"},
        {"no top: no place", "120\r\nabc\r\n640\r\n", true, "10\r\n20\r\n540\r\n"},
        {"a top missing at the end reads as 0", "120\r\n", true, "120\r\n0\r\n540\r\n"},
    };
    for (const SaveCase& c : cases) {
        // A new directory for each row, so the rows without an old file really find none.
        ScratchDir dir;
        const fs::path file = dir / "liturden.ini";
        if (c.old) WriteBytes(file, *c.old);
        SavePlacement(file, 10, 20, 540, c.keepSavedPlace);
        EXPECT_EQ(ReadBytes(file), c.expected) << c.what;
    }
}

TEST(PlacementFile, ASaveNeverReplacesAFileTooBigToBeOne) {
    ScratchDir dir;
    const fs::path file = dir / "liturden.ini";
    // One byte over the limit. The save is refused even with keepSavedPlace false, when the old
    // numbers would not be used.
    WriteBytes(file, std::string(kMaxDataFileBytes + 1, '1'));
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    EXPECT_EQ(test::ErrorKindOf([&] { SavePlacement(file, 10, 20, 540, false); }), FileErrorKind::TooLarge);
    EXPECT_EQ(test::Snapshot(file), before);
}

}  // namespace
}  // namespace kal
