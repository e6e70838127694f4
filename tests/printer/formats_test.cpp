#include "tools/liturgy/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/text_encoding.h"

namespace kal::printer {
namespace {

std::string Folded(std::string_view line) {
    std::string out;
    AppendFoldedLine(out, line);
    return out;
}

TEST(IcsFolding, BreaksAtSeventyFiveOctets) {
    const std::string a75(75, 'a');
    EXPECT_EQ(Folded(""), "\r\n");
    EXPECT_EQ(Folded(a75), a75 + "\r\n");
    EXPECT_EQ(Folded(a75 + "b"), a75 + "\r\n b\r\n");
    // A continuation line holds 74 octets after its blank.
    EXPECT_EQ(Folded(a75 + std::string(74, 'b') + "c"), a75 + "\r\n " + std::string(74, 'b') + "\r\n c\r\n");
    // "č" is two octets: it moves whole to the next line.
    EXPECT_EQ(Folded(std::string(74, 'a') + "čx"), std::string(74, 'a') + "\r\n čx\r\n");
    EXPECT_EQ(Folded(std::string(73, 'a') + "čx"), std::string(73, 'a') + "č\r\n x\r\n");
}

// Every position of characters of one to four octets around the fold: each
// line within 75 octets, whole characters only, and unfolding gives the line back.
TEST(IcsFolding, NeverSplitsACharacter) {
    const std::vector<std::string> characters = {"x", "č", "€", "😀"};
    for (const std::string& ch : characters) {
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

TEST(IcsText, EscapesBackslashSemicolonCommaAndLineFeeds) {
    std::string out;
    AppendIcsText(out, "a,b;c\\d\ne:f\"g");
    EXPECT_EQ(out, "a\\,b\\;c\\\\d\\ne:f\"g");
}

}  // namespace
}  // namespace kal::printer
