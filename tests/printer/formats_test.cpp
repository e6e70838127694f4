/*
 * Checks the iCalendar helpers octet by octet: line folding, dates, UTC stamps and text escapes.
 * The helpers append to a string the caller owns, so a test starts from an empty string or keeps
 * adding to one. Folding is checked both against exact results at the fold and by a sweep that
 * undoes it and compares with the input. Bytes that are not UTF-8, and seconds outside the years 1
 * to 9999, have fixed results here too.
 */
#include "tools/liturgy/formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codepage/text_encoding.h"

namespace kal::printer {
namespace {

// Starts from an empty string each time, so the result is one folded line with its closing CR LF
// and nothing from an earlier call.
std::string Folded(std::string_view line) {
    std::string out;
    AppendFoldedLine(out, line);
    return out;
}

TEST(IcsFolding, BreaksAtSeventyFiveOctets) {
    const std::string a75(75, 'a');
    // The limit leaves out the CR LF: 75 octets fit without a fold, and an empty line still yields
    // its CR LF.
    EXPECT_EQ(Folded(""), "\r\n");
    EXPECT_EQ(Folded(a75), a75 + "\r\n");
    EXPECT_EQ(Folded(a75 + "b"), a75 + "\r\n b\r\n");
    // A continuation line holds 74 octets after its blank.
    EXPECT_EQ(Folded(a75 + std::string(74, 'b') + "c"), a75 + "\r\n " + std::string(74, 'b') + "\r\n c\r\n");
    // "č" is two octets: it moves whole to the next line.
    EXPECT_EQ(Folded(std::string(74, 'a') + "čx"), std::string(74, 'a') + "\r\n čx\r\n");
    // 73 + 2 octets make exactly 75, so "č" stays on the first line; with 74 before it, as above,
    // it would end at 76.
    EXPECT_EQ(Folded(std::string(73, 'a') + "čx"), std::string(73, 'a') + "č\r\n x\r\n");
}

// Every position of characters of one to four octets around the fold: each
// line within 75 octets, whole characters only, and unfolding gives the line back.
TEST(IcsFolding, NeverSplitsACharacter) {
    const std::vector<std::string> characters = {"x", "č", "€", "😀"};
    for (const std::string& ch : characters) {
        // The first fold comes after 75 octets and the second 74 later, at 149, so prefixes up to
        // 159 carry the start of the characters across both.
        for (std::size_t prefix = 0; prefix < 160; ++prefix) {
            std::string line(prefix, 'a');
            for (int i = 0; i < 60; ++i) line += ch;
            SCOPED_TRACE(std::to_string(ch.size()) + "-octet characters after " + std::to_string(prefix));
            const std::string out = Folded(line);
            ASSERT_GE(out.size(), 2u);
            ASSERT_EQ(out.substr(out.size() - 2), "\r\n");
            std::string unfolded;
            std::size_t start = 0;
            while (start < out.size()) {
                const std::size_t end = out.find("\r\n", start);
                ASSERT_NE(end, std::string::npos);
                std::string_view physical(out.data() + start, end - start);
                EXPECT_LE(physical.size(), 75u);
                EXPECT_TRUE(IsValidUtf8(physical));
                // The blank that opens a continuation line counts toward the 75 octets but is no
                // part of the text, so it comes off only after the length check.
                if (start != 0) {
                    ASSERT_FALSE(physical.empty());
                    EXPECT_EQ(physical[0], ' ');
                    physical.remove_prefix(1);
                }
                unfolded += physical;
                start = end + 2;
            }
            EXPECT_EQ(unfolded, line);
        }
    }
}

// Bytes that are not UTF-8 fold too, each one a character of its own; the
// characters that are valid stay whole beside them.
TEST(IcsFolding, FoldsBytesThatAreNotUtf8) {
    // 74 leaves room for one octet on the first line, 73 for two. After 73 and a stray lead byte
    // one octet is left, so the three of "€" move on whole.
    const std::string a73(73, 'a');
    const std::string a74(74, 'a');
    struct Case {
        const char* what;
        std::string line, folded;
    };
    const std::vector<Case> cases = {
        {"continuation bytes only", std::string(80, '\x80'),
         std::string(75, '\x80') + "\r\n " + std::string(5, '\x80') + "\r\n"},
        {"a lone lead byte", a74 + "\xC4" + "xy", a74 + "\xC4\r\n xy\r\n"},
        {"a cut-off three-octet character", a74 + "\xE2\x82" + "x", a74 + "\xE2\r\n \x82x\r\n"},
        {"an overlong form", a74 + "\xC0\xAF", a74 + "\xC0\r\n \xAF\r\n"},
        {"a surrogate", a73 + "\xED\xA0\x80", a73 + "\xED\xA0\r\n \x80\r\n"},
        {"past U+10FFFF", a73 + "\xF4\x90\x80\x80", a73 + "\xF4\x90\r\n \x80\x80\r\n"},
        {"a valid character after a stray byte", a73 + "\x80" + "č", a73 + "\x80\r\n č\r\n"},
        {"a valid character after a lone lead", a73 + "\xC4" + "€", a73 + "\xC4\r\n €\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Folded(c.line), c.folded) << c.what;
    }
}

TEST(IcsDate, WritesTheDateAndTheUtcTime) {
    std::string out;
    AppendIcsDate(out, CivilDate{.day = 12, .month = 1, .year = 1997});
    out += ' ';
    AppendIcsDate(out, CivilDate{.day = 31, .month = 12, .year = 9999});
    out += ' ';
    AppendIcsDate(out, CivilDate{.day = 1, .month = 1, .year = 1});
    EXPECT_EQ(out, "19970112 99991231 00010101");

    struct Case {
        std::int64_t seconds;
        const char* stamp;
    };
    // Seconds before 1970 round down to the day: -1 is the last second of 1969. 253402300799 is
    // the last second accepted; one more gives the stamp of second 0.
    const std::vector<Case> cases = {
        {0, "19700101T000000Z"},
        {1704666600, "20240107T223000Z"},
        {951868799, "20000229T235959Z"},
        {-1, "19691231T235959Z"},
        {253402300799, "99991231T235959Z"},
        {-62135596800, "00010101T000000Z"},
        // Outside the years a DATE-TIME holds.
        {253402300800, "19700101T000000Z"},
        {-62135596801, "19700101T000000Z"},
        {INT64_MAX, "19700101T000000Z"},
        {INT64_MIN, "19700101T000000Z"},
    };
    for (const Case& c : cases) {
        std::string stamp;
        AppendIcsUtcTime(stamp, c.seconds);
        EXPECT_EQ(stamp, c.stamp) << c.seconds;
    }
}

// A line feed becomes a backslash and "n", while the colon and the double quote pass unchanged.
TEST(IcsText, EscapesBackslashSemicolonCommaAndLineFeeds) {
    std::string out;
    AppendIcsText(out, "a,b;c\\d\ne:f\"g");
    EXPECT_EQ(out, "a\\,b\\;c\\\\d\\ne:f\"g");
}

}  // namespace
}  // namespace kal::printer
