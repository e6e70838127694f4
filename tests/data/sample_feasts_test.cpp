// The feast files shipped for a new user: they turn the computed calendar on,
// hold no fixed-date liturgical entries that could contradict it, and their
// example line reads as the programs read a day.
#include <gtest/gtest.h>

#include <string>

#include "codepage/text_encoding.h"
#include "data/data_files.h"
#include "data/feast_list.h"

namespace kal {
namespace {

const std::filesystem::path kSamples = KAL_SAMPLES_DIR;

std::string FileBytes(const std::filesystem::path& p) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(p, bytes)) << p;
    return bytes;
}

// Each line ends in CR LF and is a comment line or a switch line.
void ExpectOnlyCommentsAndSwitches(const std::string& bytes) {
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = bytes.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_TRUE(line.starts_with("/") || line.starts_with("KALENDAR=") || line.starts_with("KATOL="))
            << line;
        at = end + 2;
    }
}

// The commented example line, with its slash taken away, as the program reads it.
std::string ExampleEntry(const std::string& bytes, FeastFileKind kind) {
    const std::size_t at = bytes.find("\r\n/ 24 12");
    if (at == std::string::npos) return "";
    const std::size_t end = bytes.find("\r\n", at + 2);
    const FeastParseResult r = ParseFeasts(bytes.substr(at + 3, end - at - 3) + "\r\n", kind);
    if (r.entries.size() != 1 || r.entries[0].key != feastKey(24, 12)) return "";
    return r.entries[0].text;
}

// The file turns the Czech calendar on, explains every layer and holds no
// entry; example: the commented example line's text in the file's code page.
void ExpectSample(const char* name, FeastFileKind kind, CodePage cp, const std::string& example) {
    const std::string bytes = FileBytes(kSamples / name);
    ExpectOnlyCommentsAndSwitches(bytes);
    FeastList list(kind);
    bool catholic = true;
    ASSERT_EQ(list.loadFeasts(kSamples / name, catholic), FeastList::LoadResult::Ok);
    EXPECT_TRUE(catholic);
    EXPECT_EQ(list.calendar(), CalendarLayer::Czech);
    EXPECT_EQ(list.count(), 0);
    // In the code page, not UTF-8.
    EXPECT_FALSE(IsValidUtf8(bytes));
    EXPECT_EQ(ExampleEntry(bytes, kind), example);
    const std::string text = ToUtf8(cp, bytes);
    for (int i = 0; i < kCalendarLayerCount; ++i)
        EXPECT_NE(text.find(std::string(LayerName(static_cast<CalendarLayer>(i)))), std::string::npos) << i;
}

TEST(SampleFeasts, LiturdenFileTurnsTheCalendarOn) {
    // "Štědrý" in 1250 is 8A 74 EC 64 72 FD.
    ExpectSample("liturden.sva", FeastFileKind::Liturden, CodePage::Cp1250, "\x8At\xEC" "dr\xFD den");
}

TEST(SampleFeasts, LiturdosFileTurnsTheCalendarOn) {
    // "Štědrý" in 852 is E6 74 D8 64 72 EC; LITURDOS knows no KATOL= line.
    ExpectSample("svatky.dat", FeastFileKind::Liturdos, CodePage::Cp852, "\xE6t\xD8" "dr\xEC den");
    EXPECT_EQ(FileBytes(kSamples / "svatky.dat").find("KATOL="), std::string::npos);
}

}  // namespace
}  // namespace kal
