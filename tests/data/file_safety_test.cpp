// The user's files against odd files, odd bytes and a second program: only
// regular files are read or replaced, nothing breaks the comments file, and
// two programs changing it at once lose nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data/comment_commands.h"
#include "data/comment_store.h"
#include "data/data_files.h"
#include "data/feast_list.h"
#include "test_files.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::InChild;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
using Entries = std::vector<CommentEntry>;

// ---- reading ------------------------------------------------------------------------

enum class Odd { Fifo, Directory, LinkToDevZero, LinkToDevNull, SparseHuge, JustOverLimit };

struct OddCase {
    const char* name;
    Odd odd;
    FileErrorKind kind;
    FileType type;  // for NotRegular
};

void MakeOdd(const fs::path& p, Odd kind) {
    switch (kind) {
        case Odd::Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
        case Odd::Directory: fs::create_directory(p); break;
        // /dev/zero never ends and /dev/null looks like an empty file; neither would give itself
        // away by failing to open or read.
        case Odd::LinkToDevZero: fs::create_symlink("/dev/zero", p); break;
        case Odd::LinkToDevNull: fs::create_symlink("/dev/null", p); break;
        case Odd::SparseHuge: {
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            // Sets a length of 2 * 2^30 bytes without writing them, so the file takes almost no
            // disk space. The off_t keeps the shift from overflowing an int.
            ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
            ::close(fd);
            break;
        }
        case Odd::JustOverLimit: WriteBytes(p, std::string(kMaxDataFileBytes + 1, ' ')); break;
    }
}

class OddFiles : public ::testing::TestWithParam<OddCase> {
protected:
    // Each read runs in a child with an alarm: a FIFO that blocks the open
    // fails the test instead of hanging it.
    template <class Body>
    int Bounded(Body body) {
        // The alarm is set inside the child, so its signal ends the child and not the test
        // program. InChild reports a death by signal as 100 plus the signal number, hence 114 for
        // SIGALRM, which is 14.
        return InChild([&] {
            ::alarm(10);
            return body();
        });
    }
    ScratchDir dir;
};

TEST_P(OddFiles, AreRefusedAtOnceWithTheFileNamed) {
    const fs::path comments = dir / "zapisy.dat";
    const fs::path feasts = dir / "svatky.dat";
    MakeOdd(comments, GetParam().odd);
    MakeOdd(feasts, GetParam().odd);
    // The error must name the path the caller gave, also where that is a link to a device. The
    // file type is compared for NotRegular alone; for TooLarge the kind says enough.
    auto expected = [](const DataFileError& e, const fs::path& file) {
        return e.file() == file && e.kind() == GetParam().kind &&
               (e.kind() != FileErrorKind::NotRegular || e.fileType() == GetParam().type);
    };

    // The body runs in a separate process, where a failed EXPECT would not reach this one, so the
    // outcome travels back as the exit code.
    EXPECT_EQ(Bounded([&] {
                  CommentStore store(comments);
                  try {
                      store.loadComments();
                  } catch (const DataFileError& e) {
                      if (!expected(e, comments)) return 4;
                      // A failed load must also close the store to changes, or a later save could
                      // replace a file whose comments were not read.
                      if (store.state() != CommentStore::State::LoadFailed || store.changesAllowed()) return 5;
                      return 0;
                  } catch (...) {
                      return 2;
                  }
                  return 1;
              }),
              0)
        << "1: loaded, 2: other exception, 4: kind or file, 5: store still takes changes, 114: hung";

    EXPECT_EQ(Bounded([&] {
                  FeastList list(FeastFileKind::Liturdos);
                  bool catholic = true;
                  try {
                      list.loadFeasts(feasts, catholic);
                  } catch (const DataFileError& e) {
                      return expected(e, feasts) ? 0 : 3;
                  } catch (...) {
                      return 2;
                  }
                  return 1;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddFiles,
    ::testing::Values(OddCase{"Fifo", Odd::Fifo, FileErrorKind::NotRegular, FileType::Fifo},
                      OddCase{"Directory", Odd::Directory, FileErrorKind::NotRegular, FileType::Directory},
                      OddCase{"LinkToDevZero", Odd::LinkToDevZero, FileErrorKind::NotRegular, FileType::Device},
                      OddCase{"LinkToDevNull", Odd::LinkToDevNull, FileErrorKind::NotRegular, FileType::Device},
                      OddCase{"SparseTwoGigabytes", Odd::SparseHuge, FileErrorKind::TooLarge, FileType::Regular},
                      OddCase{"OneByteOverOneMebibyte", Odd::JustOverLimit, FileErrorKind::TooLarge,
                              FileType::Regular}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(OddFiles, AFileOfExactlyTheLimitIsRead) {
    ScratchDir dir;
    // The feast line has 6 + 6 + 2 = 14 bytes, and the slashes fill the rest up to the limit. They
    // form one long comment at the end of the file, which is read as an entry with key 0 and
    // leaves the feast visible.
    WriteBytes(dir / "svatky.dat", " 24 12Vanoce\r\n" + std::string(kMaxDataFileBytes - 14, '/'));
    FeastList list(FeastFileKind::Liturdos);
    bool catholic = true;
    EXPECT_EQ(list.loadFeasts(dir / "svatky.dat", catholic), FeastList::LoadResult::Ok);
    EXPECT_EQ(list.feastFor(24, 12), "Vanoce");
}

// ---- saving -------------------------------------------------------------------------

class Saving : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(file, kOld);
        store.loadComments();
    }
    // The number of comments, then a day number line and a text line for the one comment, day 100.
    static constexpr const char* kOld = "        1\r\n      100\r\nold\r\n";
    // Declaration order matters: the path is built from dir and the store from the path, and
    // members are initialised in this order.
    ScratchDir dir;
    fs::path file = dir / "zapisy.dat";
    CommentStore store{file};
};

TEST_F(Saving, SpecialFilesAreNeverReplaced) {
    // Through a link, so that the store was loaded from a regular file first.
    fs::remove(file);
    fs::create_symlink("/dev/null", file);
    EXPECT_EQ(test::ErrorKindOf([&] { test::SaveHeld(store); }), FileErrorKind::NotRegular);
    // Renaming a new file onto the path would turn the link into a regular file; both the link and
    // the device behind it must survive.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    try {
        test::SaveHeld(store);
        ADD_FAILURE() << "saved over a FIFO";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), FileErrorKind::NotRegular);
        EXPECT_EQ(e.fileType(), FileType::Fifo);
        EXPECT_TRUE(e.facts().wasWriting);
    }
    EXPECT_TRUE(fs::is_fifo(file));
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

TEST_F(Saving, DanglingLinkGetsItsTargetAndStaysALink) {
    fs::remove(file);
    fs::create_directory(dir / "real");
    // A relative target counts from the link's own directory, so the save has to create the file
    // inside real, where nothing exists yet.
    fs::create_symlink(fs::path("real") / "comments.dat", file);
    store.appendComment(200, "new");
    test::SaveHeld(store);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadBytes(dir / "real" / "comments.dat"), SerializeComments(store.entries()));

    // The same when the programs start with only the link there.
    fs::remove(dir / "real" / "comments.dat");
    // Loading a missing file writes an empty one with a count of 0; through a link it must land at
    // the target.
    CommentStore fresh(file);
    fresh.loadComments();
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadBytes(dir / "real" / "comments.dat"), "  0\r\n");
}

TEST_F(Saving, WriteProtectedFileIsLeftAloneEvenByRoot) {
    // Replacing by rename needs write permission on the directory, not on the file, and root
    // passes permission checks anyway. The save has to look at the mode itself to respect 0444.
    fs::permissions(file, fs::perms(0444));
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    store.appendComment(200, "new");
    EXPECT_EQ(test::ErrorKindOf([&] { test::SaveHeld(store); }), FileErrorKind::WriteProtected);
    EXPECT_EQ(test::Snapshot(file), before);
}

// A save killed before its rename leaves its temporary file; the next save
// takes it away once its process is gone, and nothing else: every file of the
// user's beside zapisy.dat survives saves, kills and restarts.
TEST_F(Saving, OnlyTemporaryFilesOfKilledSavesGo) {
    // Near misses of the temporary name, which is .zapisy.dat.kal-tmp., a process number, a dot
    // and six characters. Among them are names with no process number, a suffix of two characters,
    // process number 0, something after the suffix, and another file's name in front.
    const std::set<std::string> users = {
        ".zapisy.dat.zaloha", ".zapisy.dat.backup", ".zapisy.dat.kopie1", ".zapisy.dat.a1B2c3",
        ".zapisy.dat.bak", "zapisy.dat.zaloha", ".zapisy.dat.kal-tmp.zaloha", ".zapisy.dat.kal-tmp.12.ab",
        ".zapisy.dat.kal-tmp.0.abcdef", ".zapisy.dat.kal-tmp.12.abcdef.txt", ".liturden.ini.Zz9Zz9",
    };
    for (const std::string& name : users) WriteBytes(dir / name, "users own " + name);

    // Saves killed in the middle of their write (the file size limit's signal).
    auto killedSave = [&](const fs::path& target) {
        return InChild([&] {
            // The two texts alone are 84 bytes, so the write runs into the limit of 64, and
            // SIGXFSZ kills a process that does not handle it. No exception handler or destructor
            // gets to remove the temporary file.
            const rlimit limit{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            CommentStore other(target);
            try {
                other.loadComments();
                other.assignEntries({{1, std::string(42, 'k')}, {2, std::string(42, 'k')}});
                test::SaveHeld(other);
            } catch (...) {
                return 1;
            }
            return 2;
        });
    };
    EXPECT_EQ(killedSave(file), 100 + SIGXFSZ);
    EXPECT_EQ(killedSave(file), 100 + SIGXFSZ);
    std::set<std::string> leftovers;
    for (const std::string& name : test::NamesIn(dir.path()))
        if (name != "zapisy.dat" && users.count(name) == 0) leftovers.insert(name);
    // Two, because the second save died during its write, before it got to removing what the first
    // had left.
    ASSERT_EQ(leftovers.size(), 2u);
    for (const std::string& name : leftovers) EXPECT_EQ(name.rfind(".zapisy.dat.kal-tmp.", 0), 0u) << name;
    EXPECT_EQ(ReadBytes(file), kOld);

    // A save that is still running keeps its file; so does a folder of that name.
    const pid_t live = ::getppid();
    const std::string running = ".zapisy.dat.kal-tmp." + std::to_string(live) + ".Ab12Cd";
    WriteBytes(dir / running, "a save in progress");
    const std::string dead = *leftovers.begin();
    // Keeps the dead process number and swaps the six-character suffix. The name alone would allow
    // removal; being a folder is what must protect it.
    const std::string folder = dead.substr(0, dead.size() - 6) + "Q1w2E3";
    fs::create_directory(dir / folder);

    test::SaveHeld(store);
    CommentStore restarted(file);
    restarted.loadComments();
    test::SaveHeld(restarted);
    std::set<std::string> expected = users;
    expected.insert({"zapisy.dat", running, folder});
    EXPECT_EQ(test::NamesIn(dir.path()), expected);
    for (const std::string& name : users) EXPECT_EQ(ReadBytes(dir / name), "users own " + name);
}

TEST_F(Saving, CrAnd1aNeverReachTheFile) {
    for (const std::string& bad : {std::string("a\rb"), std::string("a\x1A" "b")}) {
        // The good first comment must not be written either: one bad text refuses the whole save,
        // and the old bytes stay.
        const Entries held{{100, "old"}, {200, bad}};
        store.assignEntries(held);
        EXPECT_EQ(test::ErrorKindOf([&] { test::SaveHeld(store); }), FileErrorKind::BadText);
        EXPECT_THROW(SerializeComments(held), std::invalid_argument);
        EXPECT_EQ(ReadBytes(file), kOld);
    }
    // A lone LF is an ordinary byte of the format and stays writable.
    store.assignEntries({{100, "a\nb"}});
    test::SaveHeld(store);
    CommentStore again(file);
    again.loadComments();
    EXPECT_EQ(again.commentFor(100), "a\nb");
}

TEST_F(Saving, ErrorSaysWhatWentWrongAndOnlyClaimsAnOriginalWhenThereWasOne) {
    // A size limit fails the write for root too (EFBIG).
    auto failingSave = [](const fs::path& target) {
        // Ignoring SIGXFSZ turns the kill into a write that fails with EFBIG, which can be caught
        // and reported. The limit of 16 against 100 bytes forces the failure. Exit code 10 says
        // the old file was kept, 11 that there was none to keep.
        return InChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                WriteFileAtomically(target, std::string(100, 'x'));
            } catch (const DataFileError& e) {
                if (e.kind() != FileErrorKind::Io || e.systemError() != EFBIG) return 3;
                return e.facts().oldFileKept ? 10 : 11;
            }
            return 1;
        });
    };
    EXPECT_EQ(failingSave(file), 10);
    EXPECT_EQ(failingSave(dir / "new.dat"), 11);
    EXPECT_FALSE(fs::exists(dir / "new.dat"));
    EXPECT_EQ(SystemReasonCzech(ENOSPC), "na disku není volné místo");
    EXPECT_EQ(SystemReasonCzech(EROFS), "systém souborů je jen pro čtení");
    EXPECT_EQ(SystemReasonCzech(EACCES), "chybí oprávnění");
}

// ---- two programs at once ---------------------------------------------------------------

class TwoPrograms : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(file, SerializeComments({{100, "first"}})); }

    // The position is looked up inside the callback because saveComments works on the file's
    // present content, where places may have shifted since this store last loaded. A position
    // beyond count() means the day has no comment yet. Returning true lets the save go ahead.
    bool Edit(CommentStore& store, DayNumber day, const std::string& text) {
        return store.saveComments([&](CommentStore& s) {
            const int p = s.findComment(day);
            if (p <= s.count())
                s.replaceComment(p, day, text);
            else
                s.appendComment(day, text);
            return true;
        });
    }

    ScratchDir dir;
    fs::path file = dir / "zapisy.dat";
};

TEST_F(TwoPrograms, EachKeepsTheOthersComments) {
    CommentStore a(file), b(file);
    a.loadComments();
    b.loadComments();
    ASSERT_TRUE(Edit(a, 200, "from a"));
    // b still holds what it loaded before a's save; writing that back plus day 300 would drop day
    // 200.
    ASSERT_TRUE(Edit(b, 300, "from b"));
    // b saw a's comment when it saved, and a sees b's at its next change.
    EXPECT_EQ(b.commentFor(200), "from a");
    ASSERT_TRUE(Edit(a, 100, "changed by a"));
    EXPECT_EQ(a.commentFor(300), "from b");
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "changed by a"}, {200, "from a"}, {300, "from b"}}));

    // The same day in both: the change made now wins, nothing else is lost.
    ASSERT_TRUE(Edit(b, 200, "b wins"));
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "changed by a"}, {200, "b wins"}, {300, "from b"}}));

    // A prune applies to the file's content too.
    ASSERT_TRUE(a.saveComments([](CommentStore& s) {
        // In a's memory day 200 is still its own old text. The limit 150 removes day 100, and the
        // other two must come from the file.
        s.removeCommentsBefore(150);
        return true;
    }));
    EXPECT_EQ(ReadBytes(file), SerializeComments({{200, "b wins"}, {300, "from b"}}));
}

// Another program rewrote the file in place with the same size and kept its
// time (as cp -p or a restored backup may): the stamp is the one last seen,
// yet the save must apply its change to what the file holds now.
TEST_F(TwoPrograms, AChangeBehindAnUnchangedStampIsNotLost) {
    CommentStore a(file);
    a.loadComments();
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string theirs = SerializeComments({{100, "FIRST"}});
    ASSERT_EQ(theirs.size(), ReadBytes(file).size());
    {
        // Opened without O_TRUNC and overwritten from offset 0, so inode and size stay as they
        // were; futimens then puts the times back.
        const int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Without these checks the test could pass because the stamp had changed, and would prove
    // nothing.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    ASSERT_TRUE(Edit(a, 200, "from a"));
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "FIRST"}, {200, "from a"}}));
}

TEST_F(TwoPrograms, TheEditCommandAppliesItsChangeToTheCurrentFile) {
    CommentStore a(file), b(file);
    a.loadComments();
    b.loadComments();
    ASSERT_TRUE(Edit(b, 100, "b changed it"));
    ASSERT_TRUE(Edit(b, 300, "from b"));
    // a opens its box on the text the file holds now.
    struct Answer final : CommentDialogue {
        std::vector<std::string> opened;
        std::optional<std::string> askText(const std::string& o) override {
            opened.push_back(o);
            // An empty text is an answer and deletes the comment, unlike an optional without a
            // value.
            return std::string();
        }
        void showTooLong() override {}
        void showFullStore() override {}
        bool confirmPrune() override { return false; }
        void refusePrune() override {}
        void showChangesRefused(const std::string&) override {}
        void showSaveFailed(const DataFileError&) override {}
    } ui;
    EXPECT_EQ(editComment(a, 100, ui), CommandOutcome::Changed);
    // One opening, and not with the "first" that a had loaded: the command reads the file again
    // before it asks.
    EXPECT_EQ(ui.opened, std::vector<std::string>{"b changed it"});
    EXPECT_EQ(ReadBytes(file), SerializeComments({{300, "from b"}}));
}

// Processes changing the file as fast as they can: without the lock some
// of their changes are lost between another's read and rename.
TEST_F(TwoPrograms, RealProcessesLoseNothing) {
    constexpr int kProcesses = 3;
    constexpr int kEdits = 40;
    std::vector<pid_t> children;
    for (int c = 0; c < kProcesses; ++c) {
        const pid_t pid = ::fork();
        // The child leaves by _exit on each path, so it does not run the fixture's destructors or
        // go on with further tests.
        if (pid == 0) {
            CommentStore store(file);
            try {
                store.loadComments();
                // Three writers queue for one lock, so a wait may be long; the time is generous so
                // that Busy does not end a child.
                store.setLockWait(std::chrono::seconds(20));
                // Each process has its own range of days, 1000 to 1039, 2000 to 2039 and 3000 to
                // 3039, so no edit replaces another and a missing day is a lost change.
                for (int k = 0; k < kEdits; ++k)
                    if (!Edit(store, 1000 * (c + 1) + k, "p" + std::to_string(c) + "e" + std::to_string(k)))
                        ::_exit(2);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "process %d: %s\n", c, e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    CommentStore all(file);
    all.loadComments();
    EXPECT_EQ(all.count(), 1 + kProcesses * kEdits);
    for (int c = 0; c < kProcesses; ++c)
        for (int k = 0; k < kEdits; ++k)
            EXPECT_EQ(all.commentFor(1000 * (c + 1) + k), "p" + std::to_string(c) + "e" + std::to_string(k));
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

// A process that holds the lock until told to let go (or until it is killed).
class LockHolder {
public:
    // The ready pipe lets the constructor return with the lock already taken; the release pipe
    // holds the child until a byte arrives or the other end closes.
    explicit LockHolder(const fs::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);  // so that the parent's end closing reads as "let go"
            // flock belongs to the open file description, so the child opens its own. With a
            // descriptor inherited from the parent, the parent would hold the lock as well.
            const int fd = ::open(file.c_str(), O_RDONLY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char c;
        // If the child exits without the lock, its end of the pipe closes and the read returns 0.
        // This works because the parent has closed its own write end first.
        if (::read(ready[0], &c, 1) != 1) throw std::runtime_error("lock holder did not start");
        ::close(ready[0]);
    }
    ~LockHolder() { finish(); }
    // Waits for the child to exit, so the lock is free when this returns.
    void letGo() {
        (void)!::write(release_, "g", 1);
        finish();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        finish();
    }

private:
    // Closing the pipe wakes a child that got no byte, so the destructor works without letGo or
    // kill. Setting pid_ to -1 makes a second call do nothing, as when the destructor follows
    // letGo.
    void finish() {
        if (pid_ <= 0) return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int release_ = -1;
};

TEST_F(TwoPrograms, BusyLockIsReportedAndNothingIsLost) {
    CommentStore store(file);
    store.loadComments();
    store.setLockWait(std::chrono::milliseconds(100));
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    {
        LockHolder other(file);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(test::ErrorKindOf([&] { Edit(store, 200, "typed"); }), FileErrorKind::Busy);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_EQ(test::Snapshot(file), before);
        // The change is in neither the file nor memory, yet the store stays usable: a busy lock
        // passes, unlike a file that cannot be read.
        EXPECT_EQ(store.commentFor(200), "");
        EXPECT_TRUE(store.changesAllowed());

        // The edit command shows it and offers the text again; once the other
        // program has let go, the same text saves.
        struct LetGoOnFailure final : CommentDialogue {
            LockHolder* holder;
            std::vector<std::string> opened;
            std::vector<FileErrorKind> failures;
            std::optional<std::string> askText(const std::string& o) override {
                opened.push_back(o);
                return std::string("typed");
            }
            void showTooLong() override {}
            void showFullStore() override {}
            bool confirmPrune() override { return false; }
            void refusePrune() override {}
            void showChangesRefused(const std::string&) override {}
            void showSaveFailed(const DataFileError& error) override {
                failures.push_back(error.kind());
                // Frees the lock while the failure is being shown, so the command's second attempt
                // can take it.
                holder->letGo();
            }
        } ui;
        ui.holder = &other;
        EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Changed);
        EXPECT_EQ(ui.opened, (std::vector<std::string>{"", "typed"}));
        ASSERT_EQ(ui.failures.size(), 1u);
        EXPECT_EQ(ui.failures[0], FileErrorKind::Busy);
    }
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "first"}, {200, "typed"}}));
}

TEST_F(TwoPrograms, ALockOfAKilledProcessNeverBlocks) {
    CommentStore store(file);
    store.loadComments();
    store.setLockWait(kLockWait);
    // The kernel drops a flock when the process that holds it dies, so no stale lock has to be
    // recognised or waited out.
    LockHolder other(file);
    other.kill();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Edit(store, 200, "after the crash"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(TwoPrograms, AFileBrokenByAnotherProgramIsNeverOverwritten) {
    CommentStore store(file);
    store.loadComments();
    WriteBytes(file, "  1\r\n  12x\r\nbroken\r\n");
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    EXPECT_EQ(test::ErrorKindOf([&] { Edit(store, 200, "x"); }), FileErrorKind::BadLine);
    EXPECT_EQ(store.state(), CommentStore::State::LoadFailed);
    EXPECT_FALSE(store.changesAllowed());
    EXPECT_EQ(test::Snapshot(file), before);
}

TEST_F(TwoPrograms, AFileRemovedMeanwhileIsWrittenBackWhole) {
    CommentStore store(file);
    store.loadComments();
    // With no file to read, the entries in memory are the base. Treating the absence as an empty
    // list would lose day 100.
    fs::remove(file);
    EXPECT_TRUE(Edit(store, 200, "x"));
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "first"}, {200, "x"}}));
}

}  // namespace
}  // namespace kal
