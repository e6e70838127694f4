// Files written whole: made from what the file holds under its lock, put in
// place whole, and left as they were when anything on the way fails.
#include "data/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>

#include "test_files.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Puts RewriteFile and ReplaceFile through success, refusal, a failing callback and a held lock,
// then looks at what the directory holds. RewriteFile hands the old content to a callback and
// stores what it returns; ReplaceFile is given the new content outright. googletest builds a new
// fixture for each test, so `file` starts as a name with nothing behind it. `dir` has to stay
// declared before `file`, whose initialiser uses it. Where a file must be left alone, snapshots
// from before and after are compared, so that even a rewrite with equal bytes would show.
class WholeFile : public ::testing::Test {
protected:
    ScratchDir dir;
    fs::path file = dir / "liturden.ini";
};

TEST_F(WholeFile, RewriteMakesTheNewContentFromTheOld) {
    std::vector<std::string> seen;
    auto append = [&seen](const std::string& old) {
        seen.push_back(old);
        return old + "x\r\n";
    };
    RewriteFile(file, append);  // no file yet: it starts empty
    RewriteFile(file, append);
    // The callback gets "" when there is no file, and the second call gets what the first one
    // stored.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "x\r\n"}));
    EXPECT_EQ(ReadBytes(file), "x\r\nx\r\n");
    // A single name shows that no helper file is left in the directory.
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"liturden.ini"});
}

TEST_F(WholeFile, ReplaceNeverReadsTheOldFileSoEvenAHugeOneIsReplaced) {
    WriteBytes(file, std::string(kMaxDataFileBytes + 1, 'a'));
    ReplaceFile(file, "rows\r\n");
    EXPECT_EQ(ReadBytes(file), "rows\r\n");
}

TEST_F(WholeFile, RewriteLeavesAFileThatIsNoDataFileAlone) {
    WriteBytes(file, std::string(kMaxDataFileBytes + 1, 'a'));
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    // Stays false only if the size is refused before the callback runs.
    bool composed = false;
    EXPECT_THROW(RewriteFile(file, [&composed](const std::string&) {
                     composed = true;
                     return std::string("1\r\n2\r\n3\r\n");
                 }),
                 DataFileError);
    EXPECT_FALSE(composed);
    EXPECT_EQ(test::Snapshot(file), before);
}

TEST_F(WholeFile, SpecialFilesStayWhatTheyAre) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // opened for reading it would block
    EXPECT_EQ(test::ErrorKindOf([&] { ReplaceFile(file, "rows\r\n"); }), FileErrorKind::NotRegular);
    EXPECT_EQ(test::ErrorKindOf([&] { RewriteFile(file, [](const std::string&) { return std::string("x"); }); }),
              FileErrorKind::NotRegular);
    // A rename over the FIFO would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(file));
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(test::ErrorKindOf([&] { ReplaceFile(file, "rows\r\n"); }), FileErrorKind::NotRegular);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"liturden.ini"});
}

TEST_F(WholeFile, AFailedComposeLeavesTheOldFileOrNoFile) {
    // The return type is spelled out because a body that only throws would be deduced as void.
    auto fail = [](const std::string&) -> std::string { throw std::runtime_error("no"); };
    EXPECT_THROW(RewriteFile(file, fail), std::runtime_error);
    EXPECT_FALSE(fs::exists(file)) << "the lock's empty file stayed behind";
    WriteBytes(file, "120\r\n80\r\n540\r\n");
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    EXPECT_THROW(RewriteFile(file, fail), std::runtime_error);
    EXPECT_EQ(test::Snapshot(file), before);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"liturden.ini"});
}

// flock belongs to the open file, so a second open in this process stands
// for another program.
TEST_F(WholeFile, ALockHeldElsewhereIsWaitedForThenReported) {
    WriteBytes(file, "old\r\n");
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    const int other = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    // LOCK_EX works on a descriptor opened read-only, as flock does not look at the open mode.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    const auto wait = std::chrono::milliseconds(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(test::ErrorKindOf([&] { ReplaceFile(file, "new\r\n", wait); }), FileErrorKind::Busy);
    // The start was taken before the call, so a call that gave up early would come out under 50
    // ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, wait);
    EXPECT_EQ(test::ErrorKindOf([&] { RewriteFile(file, [](const std::string& old) { return old + "new\r\n"; }, wait); }),
              FileErrorKind::Busy);
    EXPECT_EQ(test::Snapshot(file), before);
    ::close(other);
    // Closing the only descriptor of that open released its lock. The call that reported Busy now
    // goes through, and its result holds "new" once, so the failed tries left nothing.
    RewriteFile(file, [](const std::string& old) { return old + "new\r\n"; }, wait);
    EXPECT_EQ(ReadBytes(file), "old\r\nnew\r\n");
}

}  // namespace
}  // namespace kal
