// The feast files liturden.sva and svatky.dat.
#include "data/feast_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "test_files.h"

namespace kal {
namespace {

using test::ScratchDir;
using test::WriteBytes;
constexpr FeastFileKind kLiturden = FeastFileKind::Liturden;
constexpr FeastFileKind kLiturdos = FeastFileKind::Liturdos;

// Ends the last line with CR LF too, so a final empty string gives a real empty line. Inputs
// without a last line end, or with other line ends, are written out by hand in the tests.
std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) (out += l) += "\r\n";
    return out;
}

// Hands parsed entries straight to a list, without a file. The kind must be the one used for
// parsing, because the lookup depends on it too.
FeastList ListOf(const FeastParseResult& r, FeastFileKind kind) {
    FeastList list(kind);
    list.assignEntries(r.entries);
    return list;
}

// Every (day, month) of a leap year with a feast, as feastFor answers them.
std::vector<std::pair<std::string, std::string>> ShownFeasts(const FeastList& list) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<std::pair<std::string, std::string>> shown;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= kDays[m - 1]; ++d) {
            const std::string_view text =
                list.feastFor(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m));
            // An entry that matches the day but has no text looks the same as no entry. The result
            // runs through the year, not through the file, which is why expected lists name 1.1
            // ahead of 24.12.
            if (!text.empty())
                shown.emplace_back(std::to_string(d) + "." + std::to_string(m), std::string(text));
        }
    return shown;
}

using Shown = std::vector<std::pair<std::string, std::string>>;

// Blanks may lead a number, then a sign or a $ for hexadecimal: $18 is 1 * 16 + 8 = 24. A
// character that does not fit makes the whole field 0, not just the rest, so "24 " gives 0. Zero
// therefore also stands for an unreadable field.
TEST(FeastField, Table) {
    const std::pair<const char*, int> cases[] = {
        {" 24", 24}, {"024", 24}, {"  5", 5},   {"+12", 12}, {" -3", -3}, {"$18", 24}, {"$0C", 12},
        {"$ff", 255}, {"24 ", 0}, {"2 4", 0},   {"   ", 0},  {"", 0},     {"abc", 0},  {"/ c", 0},
        {" +", 0},   {"$", 0},   {"$G1", 0},   {"OL=", 0},  {"KAT", 0},  {"1\t", 0},
    };
    for (const auto& [field, value] : cases) EXPECT_EQ(ParseFeastField(field), value) << '"' << field << '"';
}

// The month is not held to 1..12: month 101 adds 1.01 to day 5 and gives the key of 6 January,
// 6.01.
TEST(FeastKey, DayPlusMonthHundredths) {
    EXPECT_DOUBLE_EQ(feastKey(24, 12), 24.12);
    EXPECT_DOUBLE_EQ(feastKey(1, 1), 1.01);
    EXPECT_DOUBLE_EQ(feastKey(5, 101), 6.01);
    EXPECT_DOUBLE_EQ(feastKey(0, 0), 0.0);
}

// Columns 1 to 3 hold the day, 4 to 6 the month, and the text starts at column 7. In "24 12 Nikdy"
// the fields are "24 " and "12 "; the blank behind the digits makes both 0, so the key is 0 and no
// date finds it.
TEST(FeastLines, FieldsSelectTheDay) {
    for (const FeastFileKind kind : {kLiturden, kLiturdos}) {
        const FeastParseResult r = ParseFeasts(CrLfLines({" 24 12Vanoce",       // right-aligned
                                                          "24 12 Nikdy",          // blanks after digits
                                                          "024001Novy rok",       // leading zeros
                                                          "$18$0CHex",            // hex fields
                                                          " 31  2Unor",           // no such date
                                                          "  6  1",               // no text
                                                          " 15",                  // month field missing
                                                          ""}),                   // empty line
                                               kind);
        ASSERT_EQ(r.entries.size(), 8u);
        EXPECT_FALSE(r.tooMany);
        EXPECT_DOUBLE_EQ(r.entries[0].key, 24.12);
        EXPECT_EQ(r.entries[1].key, 0.0);
        EXPECT_EQ(r.entries[1].text, "Nikdy");
        EXPECT_DOUBLE_EQ(r.entries[2].key, 24.01);
        EXPECT_DOUBLE_EQ(r.entries[3].key, 24.12);
        EXPECT_DOUBLE_EQ(r.entries[4].key, 31.02);
        EXPECT_EQ(r.entries[5].text, "");
        EXPECT_DOUBLE_EQ(r.entries[6].key, 15.0);
        EXPECT_EQ(r.entries[7].key, 0.0);
        // The later entry of 24 December wins; the rest never show.
        EXPECT_EQ(ShownFeasts(ListOf(r, kind)), (Shown{{"24.1", "Novy rok"}, {"24.12", "Hex"}}))
            << static_cast<int>(kind);
    }
}

// "  1712" splits into day 1 and month 712, so its key is 1 + 7.12 = 8.12, the 8th of December.
// Such sums can differ in their last bits from the key of the date asked for. The tolerance of
// Liturden bridges that; Liturdos needs equal keys.
TEST(FeastLines, LiturdenMatchesWithinToleranceLiturdosExactly) {
    // 1 + 103/100 is not exactly 2 + 3/100 in floating point; 5 + 101/100 is 6 + 1/100.
    const std::string bytes = CrLfLines({"  5101Tri kralove", "  1103Blizko", "  1712Prepocet"});
    EXPECT_EQ(ShownFeasts(ListOf(ParseFeasts(bytes, kLiturden), kLiturden)),
              (Shown{{"6.1", "Tri kralove"}, {"2.3", "Blizko"}, {"8.12", "Prepocet"}}));
    EXPECT_EQ(ShownFeasts(ListOf(ParseFeasts(bytes, kLiturdos), kLiturdos)), (Shown{{"6.1", "Tri kralov"}}));
}

TEST(FeastLines, TextsCutPerProgram) {
    const std::string text40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ASSERT_EQ(text40.size(), 40u);
    const std::string bytes = CrLfLines({" 24 12" + text40});
    EXPECT_EQ(ParseFeasts(bytes, kLiturden).entries.at(0).text, text40.substr(0, 35));
    EXPECT_EQ(ParseFeasts(bytes, kLiturdos).entries.at(0).text, text40.substr(0, 10));
    // Leading blanks of the text belong to it.
    EXPECT_EQ(ParseFeasts(CrLfLines({" 24 12  x"}), kLiturdos).entries.at(0).text, "  x");
}

// Bytes that are not valid UTF-8 pass through unchanged apart from the cut. The literals are split
// because a hex escape takes in the hex digits that follow: "\x9Da" would be one escape, not a
// byte and an a.
TEST(FeastLines, LegacyCodePageBytesKept) {
    // 1250 "Šťastný" and 852 "Štědrý večer": neither is valid UTF-8.
    const std::string cp1250 = "\x8A\x9D" "astn\xFD";
    const FeastParseResult w = ParseFeasts(CrLfLines({" 24 12" + cp1250}), kLiturden);
    EXPECT_EQ(w.entries.at(0).text, cp1250);
    const std::string cp852 = "\xE6t\xD8" "dr\xEC ve\x9F" "er";
    const FeastParseResult d = ParseFeasts(CrLfLines({" 24 12" + cp852}), kLiturdos);
    EXPECT_EQ(d.entries.at(0).text, cp852.substr(0, 10));
}

// Converting first decides where the cut falls. The UTF-8 form has 16 bytes, and its first 10 end
// at the blank after the first word; once converted, 10 bytes reach three letters further, to the
// č.
TEST(FeastLines, Utf8ConvertedBeforeTheByteLimit) {
    // "Štědrý večer", 12 characters; in 852 its 10 bytes end with č.
    const std::string text = "\xC5\xA0t\xC4\x9B" "dr\xC3\xBD ve\xC4\x8D" "er";
    const FeastParseResult d = ParseFeasts(CrLfLines({" 24 12" + text}), kLiturdos);
    EXPECT_EQ(d.entries.at(0).text, "\xE6t\xD8" "dr\xEC ve\x9F");
    const FeastParseResult w = ParseFeasts(CrLfLines({" 24 12" + text}), kLiturden);
    EXPECT_EQ(w.entries.at(0).text, "\x8At\xEC" "dr\xFD ve\xE8" "er");

    // 40 characters, 80 bytes of UTF-8: 35 bytes of 1250.
    std::string long40;
    for (int i = 0; i < 20; ++i) long40 += "\xC4\x8D\xC5\x99";  // č ř
    std::string cut35;
    for (int i = 0; i < 35; ++i) cut35 += i % 2 == 0 ? '\xE8' : '\xF8';
    EXPECT_EQ(ParseFeasts(CrLfLines({"  1  1" + long40}), kLiturden).entries.at(0).text, cut35);
}

// A character with no place in the code page gives one question mark, not one per UTF-8 byte, so
// the three bytes of → cost a single byte of the limit.
TEST(FeastLines, Utf8CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // € exists in 1250 only, ╔ in 852 only, → in neither.
    const std::string text = "\xE2\x82\xAC\xE2\x95\x94\xE2\x86\x92\xC5\xBE";  // € ╔ → ž
    EXPECT_EQ(ParseFeasts(CrLfLines({"  1  1" + text}), kLiturden).entries.at(0).text, "\x80??\x9E");
    EXPECT_EQ(ParseFeasts(CrLfLines({"  1  1" + text}), kLiturdos).entries.at(0).text, "?\xC9?\xA7");
}

TEST(FeastLines, Utf8FileWithLfLinesAndSwitch) {
    const std::string bytes = "/ sv\xC3\xA1tky\nKATOL=0\n 24 12\xC5\xA0t\xC4\x9B" "dr\xC3\xBD" "\n";
    const FeastParseResult r = ParseFeasts(bytes, kLiturden);
    EXPECT_TRUE(r.catholicModeOff);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].text, "\x8At\xEC" "dr\xFD");
}

// Left in place, the three bytes of the mark would fill the day field and push the rest along: the
// day would read as 0, the month as 24, and the key would be 0.24. The second text is plain ASCII,
// so the mark must go even where nothing else needs converting.
TEST(FeastLines, Utf8ByteOrderMarkDoesNotHideTheFirstFeast) {
    for (const std::string& rest : {std::string(" 24 12\xC5\xA0t\xC4\x9B" "dr\xC3\xBD\r\n"),
                                   std::string(" 24 12Stedry\n")}) {
        const FeastParseResult r = ParseFeasts("\xEF\xBB\xBF" + rest, kLiturden);
        ASSERT_EQ(r.entries.size(), 1u) << rest;
        EXPECT_EQ(ListOf(r, kLiturden).feastFor(24, 12).substr(0, 1), rest[6] == 'S' ? "S" : "\x8A") << rest;
    }
}

// A CR in the file makes CR the line end, and an LF on its own is then an ordinary byte of the
// text; LF ends lines where the file has no CR. Ctrl-Z ends the input even inside a line, and what
// stood before it in that line still counts as an entry.
TEST(FeastLines, LineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        Shown shown;
        // Entries stored, which can be more than those shown: empty lines and a comment at the end
        // take a place but match no date.
        std::size_t count;
    };
    // In TrailingCommentsOneExtraEntry two comments close the file, yet just one entry is added:
    // the skipping stops at the last line, whose fields "/24" and "12 " both give 0. An empty file
    // has no line to stop at and yields no entry.
    const Case cases[] = {
        {"LfOnly", " 24 12Vanoce\n/ c\n  1  1Novy rok\n", {{"1.1", "Novy rok"}, {"24.12", "Vanoce"}}, 2},
        {"LfOnlyNoFinalEnd", " 24 12Vanoce\n  1  1Novy rok", {{"1.1", "Novy rok"}, {"24.12", "Vanoce"}}, 2},
        {"LoneLfOrdinaryWithCr", " 24 12ab\ncd\r\n  1  1x\r\n", {{"1.1", "x"}, {"24.12", "ab\ncd"}}, 2},
        {"CrAlone", " 24 12a\r  1  1b\r", {{"1.1", "b"}, {"24.12", "a"}}, 2},
        {"CtrlZEnds", " 24 12a\r\n\x1A  1  1b\r\n", {{"24.12", "a"}}, 1},
        {"CtrlZMidLine", " 24 12ab\x1A" "cd\r\n  1  1b\r\n", {{"24.12", "ab"}}, 1},
        {"CommentInMiddleNotCounted", " 24 12a\r\n/ c\r\n/ d\r\n  1  1b\r\n", {{"1.1", "b"}, {"24.12", "a"}}, 2},
        {"EmptyLineIsEntry", " 24 12a\r\n\r\n  1  1b\r\n", {{"1.1", "b"}, {"24.12", "a"}}, 3},
        {"TrailingCommentsOneExtraEntry", " 24 12a\r\n/ end\r\n/2412 more\r\n", {{"24.12", "a"}}, 2},
        {"TrailingCommentWithoutLineEnd", " 24 12a\r\n/ end", {{"24.12", "a"}}, 2},
        {"EmptyFile", "", {}, 0},
        {"CommentsOnly", "/ a\r\n/ b\r\n", {}, 1},
        {"OneCommentNoLineEnd", "/ a", {}, 1},
    };
    for (const FeastFileKind kind : {kLiturden, kLiturdos}) {
        for (const Case& c : cases) {
            const FeastParseResult r = ParseFeasts(c.bytes, kind);
            EXPECT_EQ(r.entries.size(), c.count) << c.name;
            EXPECT_EQ(ShownFeasts(ListOf(r, kind)), c.shown) << c.name;
            EXPECT_FALSE(r.tooMany) << c.name;
            EXPECT_FALSE(r.catholicModeOff) << c.name;
        }
    }
}

TEST(FeastLines, TrailingCommentLineBecomesTheEntry) {
    // The pass ends with the last comment line, which is then read as an entry.
    for (const FeastFileKind kind : {kLiturden, kLiturdos}) {
        const FeastParseResult r = ParseFeasts(CrLfLines({" 24 12a", "/ c", "/2412 comment"}), kind);
        ASSERT_EQ(r.entries.size(), 2u);
        EXPECT_EQ(r.entries[1].key, 0.0);
        EXPECT_EQ(r.entries[1].text, "comment");
        const FeastParseResult only = ParseFeasts("/ a\r\n/ b 12last", kind);
        ASSERT_EQ(only.entries.size(), 1u);
        EXPECT_EQ(only.entries[0].text, "last");
    }
}

// A line counts as the switch by its first six characters, KATOL= in capitals at the line start.
// Column 7 then decides, and a value other than 0 there changes nothing: in "KATOL= 0" the blank
// is read, not the zero.
TEST(FeastSwitchLine, LiturdenReadsColumnSeven) {
    struct Case {
        std::string bytes;
        bool off;
        // Tells a consumed line from a rejected one: "KATOL=1" leaves 0 entries, while "katol=0"
        // becomes an ordinary entry and leaves 1.
        std::size_t entries;
    };
    const Case cases[] = {
        {CrLfLines({"KATOL=0"}), true, 0},
        {CrLfLines({"KATOL=0 rest"}), true, 0},
        {CrLfLines({"/ one", "/ two", "KATOL=0", " 24 12a"}), true, 1},
        {CrLfLines({" 24 12a", "KATOL=0"}), true, 1},
        {CrLfLines({"KATOL=1"}), false, 0},
        {CrLfLines({"KATOL= 0"}), false, 0},
        {CrLfLines({"KATOL=O"}), false, 0},
        {CrLfLines({"KATOL="}), false, 0},
        {CrLfLines({"KATOL=0", "KATOL=1"}), true, 0},  // nothing turns it on again
        {CrLfLines({"katol=0"}), false, 1},            // upper case only
        {CrLfLines({"KATOL:0"}), false, 1},
        {CrLfLines({" KATOL=0"}), false, 1},
        {"KATOL=0", true, 0},
    };
    for (const Case& c : cases) {
        const FeastParseResult r = ParseFeasts(c.bytes, kLiturden);
        EXPECT_EQ(r.catholicModeOff, c.off) << c.bytes;
        EXPECT_EQ(r.entries.size(), c.entries) << c.bytes;
    }
}

// Read by columns, the line gives "KAT" and "OL=", both 0, and the text "0". It takes up a place
// in the list, but no date matches key 0.
TEST(FeastSwitchLine, LiturdosTakesItAsEntryWithKeyZero) {
    const FeastParseResult r = ParseFeasts(CrLfLines({"/ c", "KATOL=0", " 24 12a"}), kLiturdos);
    EXPECT_FALSE(r.catholicModeOff);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].key, 0.0);
    EXPECT_EQ(r.entries[0].text, "0");
    EXPECT_EQ(ShownFeasts(ListOf(r, kLiturdos)), (Shown{{"24.12", "a"}}));
}

TEST(CalendarSwitchLine, NamesTheLayerInBothFiles) {
    struct Case {
        std::string bytes;
        std::optional<CalendarLayer> layer;
        int unknownLine;
        std::size_t entries;
    };
    const std::vector<Case> cases = {
        {CrLfLines({"KALENDAR=cz"}), CalendarLayer::Czech, 0, 0},
        {CrLfLines({"/ a", "/ b", "KALENDAR=brno  ", " 24 12x"}), CalendarLayer::Brno, 0, 1},
        {CrLfLines({"KALENDAR=general"}), CalendarLayer::General, 0, 0},
        // The last switch line counts, as the last entry of a day does.
        {CrLfLines({"KALENDAR=cz", "KALENDAR=olomouc"}), CalendarLayer::Olomouc, 0, 0},
        {CrLfLines({"KALENDAR=brno", "KALENDAR=brn"}), std::nullopt, 2, 0},
        {CrLfLines({"KALENDAR=brn", "KALENDAR=brno"}), CalendarLayer::Brno, 0, 0},
        // A name the table does not know, in any other spelling too: reported, off.
        {CrLfLines({" 24 12x", "/ c", "KALENDAR=Brno"}), std::nullopt, 3, 1},
        {CrLfLines({"KALENDAR="}), std::nullopt, 1, 0},
        // Not the switch: ordinary entries that never show, as in older versions.
        {CrLfLines({"kalendar=cz"}), std::nullopt, 0, 1},
        {CrLfLines({" KALENDAR=cz"}), std::nullopt, 0, 1},
    };
    for (const FeastFileKind kind : {kLiturden, kLiturdos})
        for (const Case& c : cases) {
            const FeastParseResult r = ParseFeasts(c.bytes, kind);
            EXPECT_EQ(r.calendar, c.layer) << c.bytes;
            EXPECT_EQ(r.unknownCalendarLine, c.unknownLine) << c.bytes;
            EXPECT_EQ(r.entries.size(), c.entries) << c.bytes;
        }
}

TEST(CalendarSwitchLine, LoadedListReportsAnUnknownName) {
    ScratchDir dir;
    const auto file = dir.path() / "svatky.dat";
    WriteBytes(file, CrLfLines({"/ c", "KALENDAR=brmo"}));
    FeastList list(kLiturdos);
    bool catholic = true;
    ASSERT_EQ(list.loadFeasts(file, catholic), FeastList::LoadResult::Ok);
    EXPECT_FALSE(list.calendar());
    const std::string problem = list.switchProblem("svatky.dat");
    EXPECT_NE(problem.find("svatky.dat, řádek 2"), std::string::npos) << problem;
    EXPECT_NE(problem.find("„brmo“"), std::string::npos) << problem;
    // The text brno is not part of brmo, so the message must offer the valid name itself.
    EXPECT_NE(problem.find("brno"), std::string::npos) << problem;

    WriteBytes(file, CrLfLines({"KALENDAR=brno"}));
    ASSERT_EQ(list.loadFeasts(file, catholic), FeastList::LoadResult::Ok);
    EXPECT_EQ(list.calendar(), CalendarLayer::Brno);
    EXPECT_EQ(list.switchProblem("svatky.dat"), "");
    // A file that is gone takes the switch with it.
    std::filesystem::remove(file);
    ASSERT_EQ(list.loadFeasts(file, catholic), FeastList::LoadResult::Missing);
    EXPECT_FALSE(list.calendar());
}

std::string EntryLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "  1  1e" + std::to_string(i) + "\r\n";
    return out;
}

TEST(FeastLimits, LiturdenHolds400Entries) {
    // The comments and KATOL=1 take no place, so exactly 400 entries are stored. The second batch
    // numbers from 0 again, hence e199 as the last text.
    const std::string full = "/ head\r\nKATOL=1\r\n" + EntryLines(200) + "/ mid\r\n" + EntryLines(200);
    const FeastParseResult ok = ParseFeasts(full, kLiturden);
    EXPECT_FALSE(ok.tooMany);
    EXPECT_EQ(ok.entries.size(), 400u);

    // Once 400 entries are in, each of these further lines sets tooMany and is not evaluated: the
    // KATOL=0 among them leaves the mode on.
    const std::pair<const char*, std::string> extra[] = {
        {"entry", "  2  2x\r\n"}, {"comment", "/ c\r\n"}, {"switch", "KATOL=0\r\n"}, {"empty", "\r\n"},
        {"unterminated", "x"},
    };
    for (const auto& [what, line] : extra) {
        const FeastParseResult r = ParseFeasts(full + line, kLiturden);
        EXPECT_TRUE(r.tooMany) << what;
        EXPECT_EQ(r.entries.size(), 400u) << what;
        EXPECT_FALSE(r.catholicModeOff) << what;
        EXPECT_EQ(r.entries.back().text, "e199") << what;
    }
}

TEST(FeastLimits, Liturdos366Passes) {
    // In this format the KATOL=0 line is an ordinary entry and supplies the 366th.
    const std::string full = "/ head\r\n" + EntryLines(365) + "KATOL=0\r\n";
    const FeastParseResult ok = ParseFeasts(full, kLiturdos);
    EXPECT_FALSE(ok.tooMany);
    EXPECT_EQ(ok.entries.size(), 366u);
    for (const char* line : {"  2  2x\r\n", "/ c\r\n", "\r\n"}) {
        const FeastParseResult r = ParseFeasts(full + line, kLiturdos);
        EXPECT_TRUE(r.tooMany) << line;
        EXPECT_EQ(r.entries.size(), 366u) << line;
    }
}

class FeastFile : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(FeastFile, MissingFileLeavesListEmptyAndModeOn) {
    FeastList list(kLiturden);
    // The stale entry shows that a missing file empties the list and does not leave the previous
    // content in place.
    list.assignEntries({{24.12, "stale"}});
    bool catholic = true;
    EXPECT_EQ(list.loadFeasts(dir / "liturden.sva", catholic), FeastList::LoadResult::Missing);
    EXPECT_TRUE(catholic);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.feastFor(24, 12), "");
}

TEST_F(FeastFile, LoadsAndSwitchesModeOff) {
    WriteBytes(dir / "liturden.sva", CrLfLines({"/ moje svatky", "KATOL=0", " 24 12Vanoce"}));
    FeastList list(kLiturden);
    bool catholic = true;
    EXPECT_EQ(list.loadFeasts(dir / "liturden.sva", catholic), FeastList::LoadResult::Ok);
    EXPECT_FALSE(catholic);
    EXPECT_EQ(list.feastFor(24, 12), "Vanoce");

    // The same file read as svatky.dat has no switch.
    FeastList dos(kLiturdos);
    bool untouched = true;
    EXPECT_EQ(dos.loadFeasts(dir / "liturden.sva", untouched), FeastList::LoadResult::Ok);
    EXPECT_TRUE(untouched);
    // The comment is skipped and KATOL=0 becomes an entry with key 0, which makes two with Vanoce.
    EXPECT_EQ(dos.count(), 2);
}

TEST_F(FeastFile, TooManyReportedWithLimitStored) {
    WriteBytes(dir / "svatky.dat", EntryLines(367));
    FeastList list(kLiturdos);
    bool catholic = true;
    // One line over the limit is reported as a result, not thrown, and the first 366 entries stay
    // in the list.
    EXPECT_EQ(list.loadFeasts(dir / "svatky.dat", catholic), FeastList::LoadResult::TooMany);
    EXPECT_EQ(list.count(), 366);
}

TEST_F(FeastFile, UnreadableFileThrows) {
    std::filesystem::create_directory(dir / "svatky.dat");
    // The relative target is looked up beside the link, so the link points to itself and opening
    // it fails with ELOOP. That throws, while a file that is simply absent returns Missing.
    std::filesystem::create_symlink("liturden.sva", dir / "liturden.sva");  // a loop
    for (const char* name : {"svatky.dat", "liturden.sva"}) {
        FeastList list(kLiturden);
        bool catholic = true;
        const auto error = test::ErrorOf([&] { list.loadFeasts(dir / name, catholic); });
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->file, dir / name);
        if (std::string(name) == "svatky.dat") EXPECT_EQ(error->type, FileType::Directory);
        else EXPECT_EQ(error->systemError, ELOOP);
    }
}

}  // namespace
}  // namespace kal
