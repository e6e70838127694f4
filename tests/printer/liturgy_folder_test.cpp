// Where the real printer reads without --dir: installed for all users (its
// directory one nobody may write to), the per-user folder the other programs
// share, which it never makes; a current directory with comments wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.h"

namespace kal::test {
namespace {

namespace fs = std::filesystem;

// Comments files of one comment on 13 January 1997 (day number 50461).
std::string OneComment(const std::string& text) { return "  1\r\n50461\r\n" + text + "\r\n"; }

TEST(LiturgyFolder, InstalledForAllUsersItReadsThePerUserFolderAndMakesNothing) {
    TempDir root;
    const fs::path bin = root / "usr" / "bin", work = root / "work", data = root / "data";
    fs::create_directories(bin);
    fs::create_directories(work);
    fs::copy_file(LiturgyBinary(), bin / "liturgy");
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    RunOptions options;
    options.cwd = work;
    options.environment = {"XDG_DATA_HOME=" + data.string()};
    const std::vector<std::string> args = {"rows", "--from", "1997-01-13", "--days", "1"};

    // No folder yet: the calendar without comments, and still no folder.
    RunResult r = test::Run(bin / "liturgy", args, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "pond\xC4\x9Bl\xC3\xAD 13. 1.1997 1      MEZ \n");
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(fs::is_empty(work));

    fs::create_directories(data / "liturgicky-kalendar");
    WriteBytes(data / "liturgicky-kalendar" / "zapisy.dat", OneComment("shared"));
    r = test::Run(bin / "liturgy", args, options);
    EXPECT_NE(r.out.find("shared"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(fs::is_empty(work));

    // A folder that holds comments, and --dir before all.
    WriteBytes(work / "ZAPISY.DAT", OneComment("here"));
    r = test::Run(bin / "liturgy", args, options);
    EXPECT_NE(r.out.find("here"), std::string::npos) << r.out << r.err;
    std::vector<std::string> given = args;
    given.insert(given.end(), {"--dir", (data / "liturgicky-kalendar").string()});
    EXPECT_NE(test::Run(bin / "liturgy", given, options).out.find("shared"), std::string::npos);
    given.back() = (root / "missing").string();
    EXPECT_EQ(test::Run(bin / "liturgy", given, options).exitCode, 2);
}

}  // namespace
}  // namespace kal::test
