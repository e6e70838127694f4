// Where the program keeps its files when it may not write beside itself, and
// the sample feast files a new user gets.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "data/data_files.h"
#include "win/data_home.h"

namespace fs = std::filesystem;
using namespace kal::win;

namespace {

// Copies the stream buffer whole, byte for byte. A file that cannot be opened comes back as an
// empty string and raises no error, so an expected text should not be empty where the file's
// existence matters.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes can be read back by the
// next one. The parent folder must already exist, and a failed open goes unnoticed here.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The mask 07777 drops the file type that st_mode also carries, so a private directory compares
// equal to plain 0700. A path that cannot be examined gives 0.
mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A scratch folder with an installation's layout, and the environment put back afterwards.
class DataHomeTest : public ::testing::Test {
protected:
    // SetUp creates root, bin and share but merely names xdg. Its absence lets a test see whether
    // the code under test made a per-user folder.
    fs::path root, bin, share, xdg;

    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/kal-data-home-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        bin = root / "usr" / "bin";
        share = root / "usr" / "share" / "liturgicky-kalendar";
        xdg = root / "home" / ".data";
        fs::create_directories(bin);
        fs::create_directories(share);
        // Both values are saved before either is changed. An optional tells an unset variable from
        // one set to the empty string, and TearDown restores that difference.
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) saved_[name] = Get(name);
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
    }
    // Environment first, then the folder. The error-code overloads are used so that a cleanup
    // failure does not throw out of the fixture.
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        std::error_code ec;
        // Tests take the write permission from bin, and entries cannot be deleted from a folder
        // without it. Links are passed over because changing permissions through one would affect
        // its target, which may lie elsewhere.
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // The recursive walk yields what lies below root, not root itself.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    // Returns a copy: the pointer from getenv may become invalid once setenv changes the variable.
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // The default option replaces the whole mode, so bin becomes 0555: it can be listed and
    // entered, but not even its owner has the write bit.
    void ReadOnlyBin() { fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec); }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(DataHomeTest, AWritableProgramDirectoryKeepsTheFiles) {
    const DataHome home = FindDataHome(bin);
    EXPECT_EQ(home.dir, bin);
    EXPECT_FALSE(home.madeNow);
    // Choosing the program's directory must not leave an empty per-user folder behind as a side
    // effect.
    EXPECT_FALSE(fs::exists(xdg));
}

TEST_F(DataHomeTest, AReadOnlyProgramDirectorySendsThemToThePerUserFolder) {
    ReadOnlyBin();  // for root too: nobody may write there
    EXPECT_FALSE(IsWritableDirectory(bin));
    const DataHome home = FindDataHome(bin);
    EXPECT_EQ(home.dir, xdg / "liturgicky-kalendar");
    EXPECT_TRUE(home.madeNow);
    // Made private, and so is the missing folder above it.
    EXPECT_EQ(Mode(home.dir), mode_t(0700));
    EXPECT_EQ(Mode(xdg), mode_t(0700));
    // The next start finds it.
    const DataHome again = FindDataHome(bin);
    // madeNow tells the first start from later ones: the same folder is returned, but the flag is
    // true just for the call that created it.
    EXPECT_EQ(again.dir, home.dir);
    EXPECT_FALSE(again.madeNow);
    // Nor is a program directory that is no directory, or missing, written to.
    EXPECT_EQ(FindDataHome(root / "nowhere").dir, home.dir);
}

// An old installation's comments beside a program that became read-only are
// not left out of sight for an empty folder elsewhere.
TEST_F(DataHomeTest, CommentsBesideAReadOnlyProgramStayInView) {
    // Both spellings count on a case-sensitive file system, where they are two different files.
    for (const char* name : {"zapisy.dat", "ZAPISY.DAT"}) {
        std::ofstream(bin / name) << "        1\r\n    60000\r\nold\r\n";
        ReadOnlyBin();
        const DataHome home = FindDataHome(bin);
        EXPECT_EQ(home.dir, bin) << name;
        EXPECT_FALSE(fs::exists(xdg)) << name;
        // Write permission has to return before the file can be removed, and before the next round
        // can create its own file in bin.
        fs::permissions(bin, fs::perms::owner_all, fs::perm_options::add);
        fs::remove(bin / name);
    }
}

TEST_F(DataHomeTest, ThePerUserFolderFromTheEnvironment) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        fs::path want;
    };
    // The table stores pointers into this path's text, so h has to outlive cases.
    const fs::path h = root / "home";
    const Case cases[] = {
        {"/data/here", h.c_str(), "/data/here/liturgicky-kalendar"},
        {"", h.c_str(), h / ".local/share/liturgicky-kalendar"},
        {nullptr, h.c_str(), h / ".local/share/liturgicky-kalendar"},
        {"relative/data", h.c_str(), h / ".local/share/liturgicky-kalendar"},  // ignored, as the standard says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Null and empty are separate cases: null removes the variable, while "" leaves it set
        // with no value. Both must lead to the folder under HOME.
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(PerUserDataDirectory(), std::optional<fs::path>(c.want));
    }
    // Without HOME the user database names the home folder.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const auto fromPasswd = PerUserDataDirectory();
    // A missing value ends the test here, before the lines below dereference it. They check just
    // the shape of the path, since the home folder depends on the account that runs the test.
    ASSERT_TRUE(fromPasswd);
    EXPECT_TRUE(fromPasswd->is_absolute());
    EXPECT_EQ(fromPasswd->filename(), "liturgicky-kalendar");
}

TEST_F(DataHomeTest, AFolderThatCannotBeMadeIsStillTheAnswerWithItsReason) {
    ReadOnlyBin();
    fs::create_directories(xdg.parent_path());
    // With a plain file at xdg, no folder can be created beneath it. Its parent is made first
    // because Write does not create folders.
    Write(xdg, "a file where the folder belongs");
    const DataHome home = FindDataHome(bin);
    // Still the folder, never the program's directory, with the reason.
    EXPECT_EQ(home.dir, xdg / "liturgicky-kalendar");
    EXPECT_FALSE(home.madeNow);
    // The problem text has to name the folder as well as the reason, so that the user can tell
    // which path is meant.
    EXPECT_NE(home.problem.find(home.dir.string()), std::string::npos) << home.problem;
    EXPECT_NE(home.problem.find("není adresář"), std::string::npos) << home.problem;
    EXPECT_EQ(Read(xdg), "a file where the folder belongs");
}

TEST_F(DataHomeTest, SamplesCopiedWholeForANewUser) {
    for (const char* name : {"liturden.sva", "svatky.dat"}) fs::copy_file(fs::path(KAL_SAMPLES_DIR) / name, share / name);
    // The samples are found from the program's directory alone: usr/bin leads to
    // usr/share/liturgicky-kalendar.
    EXPECT_EQ(SampleFeastDirectory(bin), share);
    const fs::path dir = root / "new";
    fs::create_directory(dir);
    CopySampleFeasts(SampleFeastDirectory(bin), dir);
    for (const char* name : {"liturden.sva", "svatky.dat"}) EXPECT_EQ(Read(dir / name), Read(share / name)) << name;
    // Nothing else: no temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(DataHomeTest, AnyFeastFileOfTheUsersKeepsTheSamplesOut) {
    Write(share / "liturden.sva", "  1  1sample\r\n");
    Write(share / "svatky.dat", "  1  1sample\r\n");
    // One file of the user's, under either spelling, holds back both samples. The count of 1 below
    // would become 2 if the other sample were still copied.
    for (const char* own : {"liturden.sva", "svatky.dat", "LITURDEN.SVA", "SVATKY.DAT"}) {
        SCOPED_TRACE(own);
        const fs::path dir = root / "user" / own;
        fs::create_directories(dir);
        Write(dir / own, " 24 12mine");
        CopySampleFeasts(share, dir);
        EXPECT_EQ(Read(dir / own), " 24 12mine");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    // A link that points nowhere is the user's too.
    const fs::path dir = root / "link";
    fs::create_directory(dir);
    fs::create_symlink(root / "elsewhere.sva", dir / "liturden.sva");
    CopySampleFeasts(share, dir);
    // fs::exists follows links, so a dangling link looks absent to it. A copy relying on that
    // would write through the link and create elsewhere.sva, which the next check rules out.
    EXPECT_FALSE(fs::exists(dir / "svatky.dat"));
    EXPECT_FALSE(fs::exists(root / "elsewhere.sva"));
}

TEST_F(DataHomeTest, MissingSamplesAreSkippedAnUnreadableOneReported) {
    const fs::path dir = root / "new";
    fs::create_directory(dir);
    // A samples folder that does not exist is no error: an installation may come without one.
    CopySampleFeasts(root / "no-share", dir);
    EXPECT_TRUE(fs::is_empty(dir));
    Write(share / "svatky.dat", "  1  1only this one\r\n");
    CopySampleFeasts(share, dir);
    EXPECT_FALSE(fs::exists(dir / "liturden.sva"));
    EXPECT_EQ(Read(dir / "svatky.dat"), "  1  1only this one\r\n");
    const fs::path other = root / "other";
    fs::create_directory(other);
    fs::remove(share / "svatky.dat");
    // A directory under the sample's name exists but cannot be read as a file, which separates an
    // unreadable sample from a missing one. The first is thrown, the second skipped.
    fs::create_directory(share / "liturden.sva");
    EXPECT_THROW(CopySampleFeasts(share, other), kal::DataFileError);
    EXPECT_TRUE(fs::is_empty(other));
}
