// The comments file zapisy.dat and the in-memory comment store.
#include "data/comment_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "codepage/text_encoding.h"
#include "test_files.h"
#include "data/store_lookup.h"

namespace kal {
namespace {

using test::ScratchDir;
using test::ReadBytes;
using test::WriteBytes;
using Entries = std::vector<CommentEntry>;

// Pins the byte format of the comments file and the behaviour of the store built on it. A file is
// a count line, then a day line and a text line for each entry; the first tests pass such bytes
// through ParseComments and SerializeComments without touching the disk. The later ones give a
// CommentStore a path in a scratch directory, load it, change or save it, and compare the bytes
// left behind. The last group fills a store through assignEntries, so lookup and changes run with
// no file at all.
TEST(CommentFileFormat, WritesNineColumnNumbersAndCrLfLines) {
    const Entries entries = {
        {3, "abc"},
        {-5, ""},
        {123456789, "P\xFD\xA1li\xE7"},  // code-page 852 bytes go out as they are
        {-1234567890, "  x  "},
        {0, "\xA7"},
    };
    // Nine columns are a minimum width: 3 gets eight blanks, while -1234567890 needs eleven
    // characters and goes out uncut. Blanks around a text belong to it and stay.
    const std::string expected =
        "        5\r\n"
        "        3\r\nabc\r\n"
        "       -5\r\n\r\n"
        "123456789\r\nP\xFD\xA1li\xE7\r\n"
        "-1234567890\r\n  x  \r\n"
        "        0\r\n\xA7\r\n";
    EXPECT_EQ(SerializeComments(entries), expected);
    EXPECT_EQ(ParseComments(expected, "zapisy.dat"), entries);
}

TEST(CommentFileFormat, EmptyStoreIsNineColumnZero) {
    EXPECT_EQ(SerializeComments({}), "        0\r\n");
}

TEST(CommentFileFormat, ExtremeDaysRoundTrip) {
    // The explicit length 3 keeps the zero byte inside the text; built from the bare literal, the
    // string would stop after "a".
    const Entries entries = {{INT32_MIN, "min"}, {INT32_MAX, "max"}, {-1, std::string("a\0b", 3)}};
    EXPECT_EQ(ParseComments(SerializeComments(entries), "zapisy.dat"), entries);
}

struct ReadCase {
    const char* name;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    Entries expected;
};

class CommentFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CommentFileReading, ReadsEntries) {
    EXPECT_EQ(ParseComments(GetParam().bytes, "zapisy.dat"), GetParam().expected);
}

// 41 + 2 + 7 = 50 bytes. The cut at 42 falls between the two high bytes, so 0xA7 is the last byte
// kept and 0xFD the first one dropped.
const std::string kFifty = std::string(41, 'a') + "\xA7\xFD" + "bbbbbbb";

// A CR anywhere makes CR the line end, together with an LF directly after it; only a file without
// CR is split at LF. Empty lines are skipped where a number is due but count as an empty text
// where a text is due. Entries promised by the count but absent become day 0 with an empty text.
// Byte 0x1A ends the data even inside a line: a day line of 2, 0x1A and 00 gives day 2, not 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentFileReading,
    ::testing::Values(
        ReadCase{"ShortZeroLine", "  0\r\n", {}},
        ReadCase{"NineColumnZeroLine", "        0\r\n", {}},
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"ZeroCountIgnoresWhatFollows", "  0\r\n  100\r\nabc\r\n", {}},
        ReadCase{"BlanksTabsAndRestOfLine",
                 "\t2 entries\r\n 100 ignored\r\nabc\r\n\t-5\tx\r\n  x  \r\n",
                 {{100, "abc"}, {-5, "  x  "}}},
        ReadCase{"PlusSign", "+1\r\n+100\r\nq\r\n", {{100, "q"}}},
        ReadCase{"NumberAfterEmptyLines", "  1\r\n\r\n\r\n  100\r\nabc\r\n", {{100, "abc"}}},
        ReadCase{"CrAloneEndsLines", "1\r100\rabc\r", {{100, "abc"}}},
        ReadCase{"LfOnlyFileReadsLineByLine", "3\n100\nabc\n-5\n\n7\nxyz\n",
                 {{100, "abc"}, {-5, ""}, {7, "xyz"}}},
        ReadCase{"LfOnlyFileCutsLongText", "1\n9\n" + kFifty + "\n", {{9, kFifty.substr(0, 42)}}},
        ReadCase{"LoneLfInsideTextOfCrFile", "  1\r\n  100\r\nab\ncd\r\n", {{100, "ab\ncd"}}},
        ReadCase{"LoneLfBeforeNumberOfCrFile", "  1\r\n\n  100\r\nabc\r\n", {{100, "abc"}}},
        // One CR anywhere makes every lone LF an ordinary byte: line 1 runs to
        // the CR and swallows the entry.
        ReadCase{"LfLinesInFileWithCr", "  2\n  100\nabc\r\n", {{0, ""}, {0, ""}}},
        ReadCase{"CtrlZEndsFile", "  2\r\n  100\r\nabc\x1A\r\n  200\r\nzzz\r\n", {{100, "abc"}, {0, ""}}},
        ReadCase{"CtrlZInsideNumberLine", "  2\r\n  100\r\nabc\r\n  2\x1A" "00\r\nzzz\r\n",
                 {{100, "abc"}, {2, ""}}},
        ReadCase{"CountAboveEntriesReadsZeroDays", "  3\r\n  100\r\nabc\r\n",
                 {{100, "abc"}, {0, ""}, {0, ""}}},
        ReadCase{"FileEndsAfterDayLine", "  1\r\n  100", {{100, ""}}},
        ReadCase{"FiftyByteTextCutTo42", "  1\r\n  1\r\n" + kFifty + "\r\n", {{1, kFifty.substr(0, 42)}}},
        ReadCase{"RestOfLongTextLineSkipped", "  2\r\n  1\r\n" + kFifty + "\r\n  2\r\nz\r\n",
                 {{1, kFifty.substr(0, 42)}, {2, "z"}}},
        ReadCase{"ExtremeDays", "  2\r\n-2147483648\r\na\r\n2147483647\r\nb\r\n",
                 {{INT32_MIN, "a"}, {INT32_MAX, "b"}}},
        ReadCase{"DuplicateDaysKept", "  2\r\n  7\r\nfirst\r\n  7\r\nsecond\r\n",
                 {{7, "first"}, {7, "second"}}},
        ReadCase{"EmptyTextsKept", "  2\r\n  7\r\n\r\n  8\r\n\r\n", {{7, ""}, {8, ""}}}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadCase {
    const char* name;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    int line;
};

class CommentFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommentFileErrors, ReportsFileAndLine) {
    const std::filesystem::path file = "/some/dir/zapisy.dat";
    try {
        ParseComments(GetParam().bytes, file);
        // FAIL records the failure and returns from the test rather than throwing, so the handler
        // below does not see it.
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.line(), GetParam().line);
        EXPECT_EQ(e.kind(), FileErrorKind::BadLine);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentFileErrors,
    ::testing::Values(BadCase{"LettersAfterDayDigits", "  1\r\n  100abc\r\nx\r\n", 2},
                      BadCase{"LettersInSecondDay", "  2\r\n  100\r\nx\r\n  7b\r\ny\r\n", 4},
                      BadCase{"BadDayAfterEmptyLine", "  1\r\n\r\n  12z\r\ny\r\n", 3},
                      BadCase{"BadDayInLfFile", "2\n100\nx\n7b\ny\n", 4},
                      BadCase{"LettersInCount", "  3x\r\n", 1},
                      BadCase{"SignWithoutDigits", "  1\r\n  -\r\nx\r\n", 2},
                      BadCase{"CountAbove400", "401\r\n", 1},
                      BadCase{"CountFarAbove400", "  30000\r\n", 1},
                      BadCase{"NegativeCount", "  -1\r\n", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CommentFileReading, ExactlyFourHundredEntriesLoad) {
    std::string bytes = "      400\r\n";
    for (int k = 1; k <= 400; ++k) bytes += std::to_string(k) + "\r\nt" + std::to_string(k) + "\r\n";
    const Entries entries = ParseComments(bytes, "zapisy.dat");
    // The assertion ends the test on a wrong size, since back() on an empty vector is undefined.
    // 400 is the largest count accepted.
    ASSERT_EQ(entries.size(), 400u);
    EXPECT_EQ(entries.back(), (CommentEntry{400, "t400"}));
}

class CommentStoreFile : public ::testing::Test {
protected:
    ScratchDir dir;
    // Must stay below dir: members are initialised in declaration order, and this path is built
    // from the directory.
    std::filesystem::path file = dir / "zapisy.dat";
};

TEST_F(CommentStoreFile, MissingFileIsCreatedAsShortZeroLine) {
    CommentStore store(file);
    // An absent file counts as an empty store, and the load itself writes the zero line, without
    // waiting for a save. That line is three columns wide, unlike the nine columns a save
    // produces.
    store.loadComments();
    EXPECT_EQ(store.state(), CommentStore::State::Loaded);
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.changesAllowed());
    EXPECT_EQ(ReadBytes(file), "  0\r\n");
}

TEST_F(CommentStoreFile, MissingFileNotCreatedWhenAskedNotTo) {
    CommentStore store(file);
    // Passing false suppresses the creation of the file, but the store is still open to changes,
    // as after a normal load.
    store.loadComments(false);
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(store.changesAllowed());
}

TEST_F(CommentStoreFile, EmptiedStoreSavesNineColumnZeroAndReadsBack) {
    WriteBytes(file, "  1\r\n  5\r\nx\r\n");
    CommentStore store(file);
    store.loadComments();
    store.removeComment(1);
    test::SaveHeld(store);
    EXPECT_EQ(ReadBytes(file), "        0\r\n");
    // A second store reads from the disk, so the result cannot come from entries still held by the
    // first.
    CommentStore again(file);
    again.loadComments();
    EXPECT_EQ(again.count(), 0);
}

TEST_F(CommentStoreFile, LongTextSavedAs42Bytes) {
    WriteBytes(file, "  1\r\n  1\r\n" + kFifty + "\r\n");
    CommentStore store(file);
    store.loadComments();
    // The text is shortened while loading, so a save without any change already drops the eight
    // bytes past the 42nd from the file.
    test::SaveHeld(store);
    EXPECT_EQ(ReadBytes(file), "        1\r\n        1\r\n" + kFifty.substr(0, 42) + "\r\n");
}

TEST_F(CommentStoreFile, MissingEntriesWrittenBackAsZeroDays) {
    WriteBytes(file, "  3\r\n  100\r\nabc\r\n");
    CommentStore store(file);
    store.loadComments();
    ASSERT_EQ(store.count(), 3);
    // The two entries filled in by the load are now ordinary ones: each is written as day 0 and an
    // empty line, so the file then agrees with its count of 3.
    test::SaveHeld(store);
    EXPECT_EQ(ReadBytes(file),
              "        3\r\n      100\r\nabc\r\n        0\r\n\r\n        0\r\n\r\n");
}

TEST_F(CommentStoreFile, NegativeDaysSurviveSaveAndLoad) {
    CommentStore store(file);
    store.loadComments();
    // The literal is split because a hex escape takes in all hex digits that follow it, and both e
    // and d are hex digits.
    store.appendComment(-21000, "p\xFD" "ed");  // 852 ř
    store.appendComment(-1, "b");
    test::SaveHeld(store);
    EXPECT_EQ(ReadBytes(file), "        2\r\n   -21000\r\np\xFD" "ed\r\n       -1\r\nb\r\n");
    CommentStore again(file);
    again.loadComments();
    EXPECT_EQ(again.entries(), store.entries());
}

TEST_F(CommentStoreFile, LfOnlyFileSavedWithCrLf) {
    WriteBytes(file, "2\n100\nabc\n-5\nd\n");
    CommentStore store(file);
    store.loadComments();
    test::SaveHeld(store);
    EXPECT_EQ(ReadBytes(file), "        2\r\n      100\r\nabc\r\n       -5\r\nd\r\n");
}

// A file saved by a UTF-8 editor with its byte-order mark reads as UTF-8 and
// goes back in code page 852 with CR LF at the next save.
TEST_F(CommentStoreFile, Utf8FileWithByteOrderMarkIsReadAndSavedIn852) {
    struct Case {
        const char* name;
        std::string bytes;
        Entries entries;
    };
    // 42 letters take 84 bytes in UTF-8 and 42 in 852: all of them are kept.
    std::string long852, longUtf8;
    // Fourteen rounds of three letters give 42. The 42-byte limit has to apply after the
    // conversion to 852; applied to the UTF-8 bytes, it would keep only 21 letters.
    for (int i = 0; i < 14; ++i) {
        long852 += "\xD8\xA1\xFD";     // ě í ř
        longUtf8 += "\xC4\x9B\xC3\xAD\xC5\x99";
    }
    const Case cases[] = {
        {"CrLf", "\xEF\xBB\xBF  2\r\n  100\r\nm\xC4\x9Bs\xC3\xAD\x63\r\n  -7\r\n\xC5\xBD" "al\r\n",
         {{100, "m\xD8s\xA1" "c"}, {-7, "\xA6" "al"}}},
        {"LfOnly", "\xEF\xBB\xBF" "1\n100\n\xC5\x99\xC3\xA1" "dek\n", {{100, "\xFD\xA0" "dek"}}},
        {"FortyTwoLettersInEightyFourBytes", "\xEF\xBB\xBF" "1\r\n5\r\n" + longUtf8 + "\r\n", {{5, long852}}},
        // No such character in 852: a question mark, as in the feast files.
        {"CharacterOutside852", "\xEF\xBB\xBF" "1\r\n5\r\n5 \xE2\x82\xAC\r\n", {{5, "5 ?"}}},
        // Not UTF-8 after all: the bytes after the mark as they are.
        {"InvalidUtf8AfterTheMark", "\xEF\xBB\xBF" "1\r\n5\r\n\xA0\r\n", {{5, "\xA0"}}},
    };
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        CommentStore store(file);
        ASSERT_NO_THROW(store.loadComments()) << c.name;
        EXPECT_EQ(store.entries(), c.entries) << c.name;
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.name;  // reading changes nothing
        EXPECT_TRUE(store.saveComments([](CommentStore& s) {
            s.appendComment(9, "x");
            return true;
        })) << c.name;
        Entries saved = c.entries;
        saved.push_back({9, "x"});
        // The expected bytes are built from the 852 entries, so this also shows that the
        // byte-order mark is not written back.
        EXPECT_EQ(ReadBytes(file), SerializeComments(saved)) << c.name;
    }
    // Without the mark an 852 file stays 852, even where its bytes would be UTF-8.
    WriteBytes(file, "1\r\n5\r\n\xC3\xA1\r\n");
    CommentStore plain(file);
    plain.loadComments();
    // These two bytes are UTF-8 for á, yet both come back; converted, they would have become the
    // single byte 0xA0.
    EXPECT_EQ(plain.commentFor(5), "\xC3\xA1");
}

struct FailedLoadCase {
    const char* name;
    friend void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
};

class CommentStoreFailedLoad : public ::testing::TestWithParam<FailedLoadCase> {
protected:
    ScratchDir dir;
    std::filesystem::path file = dir / "zapisy.dat";
};

TEST_P(CommentStoreFailedLoad, RefusesChangesAndNeverWrites) {
    WriteBytes(file, GetParam().bytes);
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    CommentStore store(file);
    EXPECT_THROW(store.loadComments(), DataFileError);
    EXPECT_EQ(store.state(), CommentStore::State::LoadFailed);
    EXPECT_FALSE(store.changesAllowed());
    EXPECT_FALSE(store.refusalReason().empty());
    EXPECT_TRUE(IsValidUtf8(store.refusalReason()));
    // Nothing read before the error is kept: UnreadableDay has a valid count of 1, yet the store
    // is left empty.
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.commentFor(100), "");

    // Changes are refused as logic errors, while the save reports the file's own error. If both
    // went through, a store left empty by the failed load could overwrite entries that are still
    // in the file.
    EXPECT_THROW(store.appendComment(1, "x"), std::logic_error);
    EXPECT_THROW(store.removeCommentsBefore(1000), std::logic_error);
    EXPECT_THROW(test::SaveHeld(store), DataFileError);  // the file is still broken
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(test::Snapshot(file), before);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentStoreFailedLoad,
    ::testing::Values(FailedLoadCase{"CountAbove400", "      401\r\n        1\r\nx\r\n"},
                      FailedLoadCase{"NegativeCount", "       -3\r\n        1\r\nx\r\n"},
                      FailedLoadCase{"UnreadableDay", "  1\r\n  100abc\r\nx\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// findComment gives a position counted from 1, or the count plus 1 for an absent day: with four
// entries, day 10 gives 5. commentFor returns an empty text both for day 10 and for day 9, whose
// text is empty, so only the position tells them apart.
TEST(CommentStoreLookup, HighestPositionOfADayWins) {
    CommentStore store;
    store.assignEntries({{7, "first"}, {8, "other"}, {7, "second"}, {9, ""}});
    EXPECT_EQ(store.commentFor(7), "second");
    EXPECT_EQ(store.findComment(7), 3);
    EXPECT_EQ(store.findComment(9), 4);
    EXPECT_EQ(store.commentFor(9), "");
    EXPECT_EQ(store.findComment(10), 5);
    EXPECT_EQ(store.commentFor(10), "");

    // Removing the later duplicate uncovers the earlier one, and the entry behind it moves down
    // one position.
    store.removeComment(3);
    EXPECT_EQ(store.commentFor(7), "first");
    EXPECT_EQ(store.findComment(7), 1);
    EXPECT_EQ(store.entries(), (Entries{{7, "first"}, {8, "other"}, {9, ""}}));
}

// Entries are not sorted by day: 20 goes behind 30 and 10. A replacement keeps its position even
// though its day changes from 30 to 31.
TEST(CommentStoreChanges, AppendReplaceRemoveKeepOrderAndCutTexts) {
    CommentStore store;
    store.assignEntries({{30, "c"}, {10, "a"}});
    store.appendComment(20, std::string(45, 'x'));
    EXPECT_EQ(store.entry(3), (CommentEntry{20, std::string(42, 'x')}));
    store.replaceComment(1, 31, std::string(43, 'y') + "z");
    EXPECT_EQ(store.entry(1), (CommentEntry{31, std::string(42, 'y')}));
    store.removeComment(1);
    EXPECT_EQ(store.entries(), (Entries{{10, "a"}, {20, std::string(42, 'x')}}));
}

TEST(CommentStoreChanges, AppendRefusedWhenFull) {
    Entries full;
    for (int k = 0; k < maxComments; ++k) full.push_back({k, "t"});
    CommentStore store;
    store.assignEntries(full);
    // The store is exactly full here, so one more entry must be refused and the count must stay as
    // it was.
    EXPECT_THROW(store.appendComment(1000, "x"), std::logic_error);
    EXPECT_EQ(store.count(), maxComments);
}

// The limit day itself is kept: before -3, days -10, -20 and -4 go and both -3 entries stay.
// Compared as unsigned values, -3 would be larger than 5 and day 5 would go too. INT32_MIN removes
// nothing, since no day is smaller.
TEST(CommentStoreChanges, RemoveBeforeUsesSignedDaysAndKeepsOrder) {
    const Entries start = {{-10, "a"}, {5, "b"}, {-3, "c"}, {-20, "d"}, {-3, "e"}, {-4, "f"}};
    struct Case {
        DayNumber before;
        Entries left;
    };
    const Case cases[] = {
        {-3, {{5, "b"}, {-3, "c"}, {-3, "e"}}},
        {-2, {{5, "b"}}},
        {-20, start},
        {INT32_MIN, start},
        {6, {}},
        {INT32_MAX, {}},
    };
    for (const Case& c : cases) {
        CommentStore store;
        store.assignEntries(start);
        store.removeCommentsBefore(c.before);
        EXPECT_EQ(store.entries(), c.left) << "before " << c.before;
    }
}

}  // namespace
}  // namespace kal
