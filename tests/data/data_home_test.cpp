// Where each program keeps the user's files, and the sample feast files a new
// user gets.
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
#include "data/data_home.h"

namespace fs = std::filesystem;
using namespace kal;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A scratch folder with an installation's layout, and the environment put back afterwards.
class DataHomeTest : public ::testing::Test {
protected:
    fs::path root, bin, share, xdg, mine, work;

    void SetUp() override {
        char tmpl[] = "/tmp/kal-data-home-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        bin = root / "usr" / "bin";
        share = root / "usr" / "share" / "liturgicky-kalendar";
        xdg = root / "home" / ".data";
        mine = xdg / "liturgicky-kalendar";
        work = root / "work";
        fs::create_directories(bin);
        fs::create_directories(work);
        fs::create_directories(share);
        for (const char* name : {"XDG_DATA_HOME", "HOME", "PATH"}) saved_[name] = Get(name);
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    void ReadOnlyBin() { fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec); }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(DataHomeTest, AWritableProgramDirectoryKeepsTheFiles) {
    const DataHome home = FindDataHome(Installation{bin}, FilesUser::Window);
    EXPECT_EQ(home.dir, bin);
    EXPECT_FALSE(home.madeNow);
    EXPECT_FALSE(fs::exists(xdg));
}

TEST_F(DataHomeTest, AReadOnlyProgramDirectorySendsThemToThePerUserFolder) {
    ReadOnlyBin();  // for root too: nobody may write there
    EXPECT_FALSE(IsWritableDirectory(bin));
    const DataHome home = FindDataHome(Installation{bin}, FilesUser::Window);
    EXPECT_EQ(home.dir, xdg / "liturgicky-kalendar");
    EXPECT_TRUE(home.madeNow);
    // Made private, and so is the missing folder above it.
    EXPECT_EQ(Mode(home.dir), mode_t(0700));
    EXPECT_EQ(Mode(xdg), mode_t(0700));
    // The next start finds it.
    const DataHome again = FindDataHome(Installation{bin}, FilesUser::Window);
    EXPECT_EQ(again.dir, home.dir);
    EXPECT_FALSE(again.madeNow);
    // Nor is a program directory that is no directory, or missing, written to.
    EXPECT_EQ(FindDataHome(Installation{root / "nowhere"}, FilesUser::Window).dir, home.dir);
}

// An old installation's comments beside a program that became read-only are
// not left out of sight for an empty folder elsewhere.
TEST_F(DataHomeTest, CommentsBesideAReadOnlyProgramStayInView) {
    for (const char* name : {"zapisy.dat", "ZAPISY.DAT"}) {
        std::ofstream(bin / name) << "        1\r\n    60000\r\nold\r\n";
        ReadOnlyBin();
        const DataHome home = FindDataHome(Installation{bin}, FilesUser::Window);
        EXPECT_EQ(home.dir, bin) << name;
        EXPECT_FALSE(fs::exists(xdg)) << name;
        fs::permissions(bin, fs::perms::owner_all, fs::perm_options::add);
        fs::remove(bin / name);
    }
}

// The three programs of one installation, started in a folder with or
// without a comments file: where each keeps the files, and whether that
// start made the per-user folder (with the samples).
TEST_F(DataHomeTest, OneRuleForTheThreePrograms) {
    enum Where { Bin, Work, Mine };
    enum Kind { Own, ReadOnly, ForAllUsers, ForAllUsersWithOldComments };
    struct Case {
        Kind kind;
        const char* inWork;  // a comments file in the current directory, or nullptr
        FilesUser user;
        Where want;
    };
    using U = FilesUser;
    const Case cases[] = {
        // Beside the programs: the window in its directory, the others where they start.
        {Own, nullptr, U::Window, Bin},
        {Own, nullptr, U::Terminal, Work},
        {Own, nullptr, U::Printer, Work},
        {Own, "zapisy.dat", U::Window, Bin},
        {Own, "zapisy.dat", U::Terminal, Work},
        // Installed where the user may not write: all three in the per-user folder...
        {ReadOnly, nullptr, U::Window, Mine},
        {ReadOnly, nullptr, U::Terminal, Mine},
        {ReadOnly, nullptr, U::Printer, Mine},
        // ...but a folder that holds comments is the terminal's and the printer's.
        {ReadOnly, "zapisy.dat", U::Window, Mine},
        {ReadOnly, "zapisy.dat", U::Terminal, Work},
        {ReadOnly, "ZAPISY.DAT", U::Printer, Work},
        // Built for all users: the same even where root may write beside the programs,
        {ForAllUsers, nullptr, U::Window, Mine},
        {ForAllUsers, nullptr, U::Terminal, Mine},
        {ForAllUsers, nullptr, U::Printer, Mine},
        {ForAllUsers, "ZAPISY.DAT", U::Terminal, Work},
        // and comments someone left in /usr/bin are nobody's.
        {ForAllUsersWithOldComments, nullptr, U::Window, Mine},
        {ForAllUsersWithOldComments, nullptr, U::Terminal, Mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", user " << static_cast<int>(c.user) << ", "
                                          << (c.inWork ? c.inWork : "no comments"));
        fs::permissions(bin, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(bin);
        fs::remove_all(work);
        fs::remove_all(xdg);
        fs::create_directories(bin);
        fs::create_directories(work);
        for (const char* name : {"liturden.sva", "svatky.dat"}) Write(share / name, std::string(" 24 12") + name + "\r\n");
        if (c.kind == ForAllUsersWithOldComments) Write(bin / "zapisy.dat", "  0\r\n");
        if (c.kind == ReadOnly) ReadOnlyBin();
        if (c.inWork) Write(work / c.inWork, "  0\r\n");
        const Installation inst{bin, c.kind == ForAllUsers || c.kind == ForAllUsersWithOldComments};

        const DataHome home = FindDataHome(inst, c.user, work);
        const fs::path want = c.want == Bin ? bin : c.want == Work ? work : mine;
        EXPECT_EQ(home.dir, want);
        EXPECT_TRUE(home.problem.empty()) << home.problem;
        // The window and the terminal program make the folder they need,
        // with the samples; the printer makes nothing.
        const bool made = c.want == Mine && c.user != U::Printer;
        EXPECT_EQ(home.madeNow, made);
        EXPECT_EQ(fs::exists(mine), made);
        if (made) {
            for (const char* name : {"liturden.sva", "svatky.dat"}) EXPECT_EQ(Read(mine / name), Read(share / name));
        }
        // Nothing is ever written beside the programs or in the current directory here.
        EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), c.inWork ? 1 : 0);
    }
}

// The samples come only with the folder: a user who emptied it keeps it so.
TEST_F(DataHomeTest, TheTerminalProgramCopiesNoSamplesIntoAFolderThatExists) {
    ReadOnlyBin();
    Write(share / "svatky.dat", "  1  1sample\r\n");
    fs::create_directories(mine);
    const DataHome home = FindDataHome(Installation{bin}, FilesUser::Terminal, work);
    EXPECT_EQ(home.dir, mine);
    EXPECT_FALSE(home.madeNow);
    EXPECT_TRUE(fs::is_empty(mine));
}

TEST_F(DataHomeTest, TheProgramDirectoryInItsOwnBytes) {
    // The running test program, as the system has it.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    EXPECT_EQ(ProgramDirectory(nullptr), fs::path(self).parent_path());

    // Without /proc: from the name it was started by, in a folder whose name
    // is not UTF-8 (Latin-2 "kalendář"), through PATH and through a link.
    const fs::path odd = root / "kalend\xe1\xf8";
    fs::create_directories(odd);
    Write(odd / "liturdos", "#!/bin/sh\n");
    fs::permissions(odd / "liturdos", fs::perms::owner_all);
    fs::create_directory_symlink(odd, root / "link");
    EXPECT_EQ(ProgramDirectoryFromArgv0((odd / "liturdos").c_str()), odd);
    EXPECT_EQ(ProgramDirectoryFromArgv0((root / "link" / "liturdos").c_str()), odd);
    ::setenv("PATH", ("/nonexistent::" + odd.string() + ":/usr/bin").c_str(), 1);
    EXPECT_EQ(ProgramDirectoryFromArgv0("liturdos"), odd);
    EXPECT_EQ(ProgramDirectoryFromArgv0("no-such-program-here"), fs::path());
    EXPECT_EQ(ProgramDirectoryFromArgv0(""), fs::path());
}

TEST_F(DataHomeTest, ThePerUserFolderFromTheEnvironment) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        fs::path want;
    };
    const fs::path h = root / "home";
    const Case cases[] = {
        {"/data/here", h.c_str(), "/data/here/liturgicky-kalendar"},
        {"", h.c_str(), h / ".local/share/liturgicky-kalendar"},
        {nullptr, h.c_str(), h / ".local/share/liturgicky-kalendar"},
        {"relative/data", h.c_str(), h / ".local/share/liturgicky-kalendar"},  // ignored, as the standard says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(PerUserDataDirectory(), std::optional<fs::path>(c.want));
    }
    // Without HOME the user database names the home folder.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const auto fromPasswd = PerUserDataDirectory();
    ASSERT_TRUE(fromPasswd);
    EXPECT_TRUE(fromPasswd->is_absolute());
    EXPECT_EQ(fromPasswd->filename(), "liturgicky-kalendar");
}

TEST_F(DataHomeTest, AFolderThatCannotBeMadeIsStillTheAnswerWithItsReason) {
    ReadOnlyBin();
    fs::create_directories(xdg.parent_path());
    Write(xdg, "a file where the folder belongs");
    const DataHome home = FindDataHome(Installation{bin}, FilesUser::Window);
    // Still the folder, never the program's directory, with the reason.
    EXPECT_EQ(home.dir, xdg / "liturgicky-kalendar");
    EXPECT_FALSE(home.madeNow);
    EXPECT_NE(home.problem.find(home.dir.string()), std::string::npos) << home.problem;
    EXPECT_NE(home.problem.find("není adresář"), std::string::npos) << home.problem;
    EXPECT_EQ(Read(xdg), "a file where the folder belongs");
}

TEST_F(DataHomeTest, SamplesCopiedWholeForANewUser) {
    for (const char* name : {"liturden.sva", "svatky.dat"}) fs::copy_file(fs::path(KAL_SAMPLES_DIR) / name, share / name);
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
    EXPECT_FALSE(fs::exists(dir / "svatky.dat"));
    EXPECT_FALSE(fs::exists(root / "elsewhere.sva"));
}

TEST_F(DataHomeTest, MissingSamplesAreSkippedAnUnreadableOneReported) {
    const fs::path dir = root / "new";
    fs::create_directory(dir);
    CopySampleFeasts(root / "no-share", dir);
    EXPECT_TRUE(fs::is_empty(dir));
    Write(share / "svatky.dat", "  1  1only this one\r\n");
    CopySampleFeasts(share, dir);
    EXPECT_FALSE(fs::exists(dir / "liturden.sva"));
    EXPECT_EQ(Read(dir / "svatky.dat"), "  1  1only this one\r\n");
    const fs::path other = root / "other";
    fs::create_directory(other);
    fs::remove(share / "svatky.dat");
    fs::create_directory(share / "liturden.sva");
    EXPECT_THROW(CopySampleFeasts(share, other), kal::DataFileError);
    EXPECT_TRUE(fs::is_empty(other));
}
