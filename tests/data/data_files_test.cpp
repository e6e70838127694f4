// Shared file helpers: the integer conversion, upper-case file names and the
// atomic rewrite of the comments file.
#include "data/data_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "data/comment_store.h"
#include "test_files.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// An empty optional means the text must be refused, so 0 stays an ordinary result, as "-0" needs,
// and cannot be mistaken for a failure.
struct IntCase {
    const char* text;
    std::optional<std::int32_t> value;
};

// The accepted form is leading blanks, at most one sign, then decimal digits or '$' with
// hexadecimal digits, and nothing after them, not even a blank. Decimal values must fit a signed
// 32-bit integer. Hexadecimal ones may fill all 32 bits and are read as a bit pattern, so
// "$FFFFFFFF" is -1 and "$80000000" is INT32_MIN, while a ninth significant digit as in
// "$100000000" is refused. Leading zeros do not count towards overflow.
TEST(ParseInteger, Table) {
    const IntCase cases[] = {
        {"12", 12},
        {"   12", 12},
        {"+12", 12},
        {"-12", -12},
        {"  -7", -7},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"0000000000012", 12},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"$1f", 31},
        {"$0C", 12},
        {"-$10", -16},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        // Not numbers, or not 32-bit ones.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"a12", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x1F", std::nullopt},
        {"$", std::nullopt},
        {"$G", std::nullopt},
        {"$1G", std::nullopt},
        {"$ 1", std::nullopt},
        {"$-1", std::nullopt},
        {"$100000000", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    // The quotes in the failure text make leading and trailing blanks visible, which is all that
    // sets some of these cases apart.
    for (const IntCase& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

// The steps share one folder and build on each other: first no file, then upper case alone, then
// both spellings. The order matters, because once the lower-case file exists the fallback can no
// longer be seen. The folder must be on a file system that tells the two cases apart.
TEST(ResolveDataFile, PrefersLowerCaseAndFallsBackToUpperCase) {
    ScratchDir dir;
    // Neither exists: the lower-case name, to be created.
    EXPECT_EQ(ResolveDataFile(dir.path(), "zapisy.dat"), dir / "zapisy.dat");

    WriteBytes(dir / "ZAPISY.DAT", "  0\r\n");
    WriteBytes(dir / "SVATKY.DAT", "");
    WriteBytes(dir / "Liturden.sva", "");
    EXPECT_EQ(ResolveDataFile(dir.path(), "zapisy.dat"), dir / "ZAPISY.DAT");
    EXPECT_EQ(ResolveDataFile(dir.path(), "svatky.dat"), dir / "SVATKY.DAT");
    // Only the two spellings are looked for, not any mixture.
    EXPECT_EQ(ResolveDataFile(dir.path(), "liturden.sva"), dir / "liturden.sva");

    // Now both spellings exist and the answer changes from the upper-case file to the lower-case
    // one.
    WriteBytes(dir / "zapisy.dat", "  0\r\n");
    EXPECT_EQ(ResolveDataFile(dir.path(), "zapisy.dat"), dir / "zapisy.dat");
}

// An existence check that follows links would call this name free and pick ZAPISY.DAT instead. The
// link itself has to count as the file, even with no target behind it.
TEST(ResolveDataFile, DanglingLowerCaseLinkStillCounts) {
    ScratchDir dir;
    WriteBytes(dir / "ZAPISY.DAT", "");
    fs::create_symlink("nowhere.dat", dir / "zapisy.dat");
    EXPECT_EQ(ResolveDataFile(dir.path(), "zapisy.dat"), dir / "zapisy.dat");
}

TEST(ResolveDataFile, UpperCaseCommentsFileIsReadAndRewrittenInPlace) {
    ScratchDir dir;
    // The number fields here are narrower than the ones the writer produces, so the final
    // comparison also shows that old records are written out anew: "  100" comes back padded to
    // nine characters.
    WriteBytes(dir / "ZAPISY.DAT", "  1\r\n  100\r\nold\r\n");
    CommentStore store(ResolveDataFile(dir.path(), "zapisy.dat"));
    store.loadComments();
    EXPECT_EQ(store.commentFor(100), "old");
    store.appendComment(101, "new");
    test::SaveHeld(store);
    // Just one name may remain. A save that went to the lower-case spelling would leave two files,
    // and the next start would prefer the new one.
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"ZAPISY.DAT"});
    EXPECT_EQ(ReadBytes(dir / "ZAPISY.DAT"), "        2\r\n      100\r\nold\r\n      101\r\nnew\r\n");
}

// Each test starts with a small valid file on disk and a full store in memory that has not been
// saved yet. The two differ clearly, so a test can tell whether the old or the new content is in
// the file.
class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(file, kOld);
        store.loadComments();
        // One entry was loaded, so maxComments - 1 more fill the store exactly. Each takes 55
        // bytes in the file: nine for the number, 42 of text and two line ends of two bytes.
        for (int k = 0; k < maxComments - 1; ++k) store.appendComment(k, std::string(42, 'q'));
    }

    static constexpr const char* kOld = "        1\r\n      100\r\nold\r\n";
    // The declaration order is needed: members are initialized from top to bottom, file is built
    // from dir, and store from file.
    ScratchDir dir;
    fs::path file = dir / "zapisy.dat";
    CommentStore store{file};
};

TEST_F(AtomicSave, SuccessLeavesNoTemporaryFiles) {
    test::SaveHeld(store);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
    EXPECT_EQ(ReadBytes(file), SerializeComments(store.entries()));
}

// Replacing a file by renaming another over it would bring in the new file's mode, so the save has
// to carry the old one across. Three different modes are tried because a single fixed mode could
// match one of them by chance.
TEST_F(AtomicSave, KeepsFileMode) {
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
        fs::permissions(file, mode);
        test::SaveHeld(store);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, mode);
    }
}

TEST_F(AtomicSave, CreatedFileFollowsUmask) {
    const fs::path fresh = dir / "sub" / "zapisy.dat";
    fs::create_directory(dir / "sub");
    // The usual creation mode 0666 with the bits of 027 taken away gives the 0640 expected below.
    // The umask belongs to the whole process, so it is put back before the check, or later tests
    // would inherit it.
    const mode_t old = ::umask(027);
    CommentStore other(fresh);
    // Loading is what creates the file when there is none, so no save is needed here.
    other.loadComments();
    ::umask(old);
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0640));
}

// A rename onto the link's own name would turn it into a regular file and leave the real file
// stale. The save therefore has to work on the target, keep its mode and leave no temporary file
// in either folder.
TEST_F(AtomicSave, SymlinkStaysALink) {
    fs::create_directory(dir / "real");
    // The fixture already put a regular file here, and a link cannot be created over an existing
    // name.
    fs::remove(file);
    WriteBytes(dir / "real" / "comments.dat", kOld);
    fs::permissions(dir / "real" / "comments.dat", fs::perms(0600));
    // The target is relative, so it is resolved from the folder of the link and not from the
    // current directory.
    fs::create_symlink(fs::path("real") / "comments.dat", file);

    test::SaveHeld(store);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), fs::path("real") / "comments.dat");
    EXPECT_EQ(ReadBytes(dir / "real" / "comments.dat"), SerializeComments(store.entries()));
    // status() follows the link, so this is the mode of the real file.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(test::NamesIn(dir.path()), (std::set<std::string>{"real", "zapisy.dat"}));
    EXPECT_EQ(test::NamesIn(dir / "real"), std::set<std::string>{"comments.dat"});
}

using test::InChild;

// A file size limit stops the write part-way for root as well.
TEST_F(AtomicSave, WriteFailingPartWayKeepsOldFileWhole) {
    // The size limit and the ignored signal last for the life of a process, so they are set in a
    // child and the parent's own writes stay unaffected. The outcome comes back as the exit code.
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    const int code = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The full store needs 27 bytes for the count and the old entry plus 55 for each added
        // one, so the limit is crossed with the 19th: 27 + 19 * 55 = 1072. Some bytes are written
        // before the failure, which is the case wanted here.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            test::SaveHeld(store);
        } catch (const DataFileError& e) {
            return e.file() == file && e.kind() == FileErrorKind::Io && e.systemError() == EFBIG ? 0 : 3;
        } catch (...) {
            return 2;
        }
        return 1;
    });
    EXPECT_EQ(code, 0) << "1: saved regardless, 2: wrong exception, 3: not the file's write error";
    // The parent looks at the disk after the child has ended, so this is what a later start of the
    // program would find.
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

TEST_F(AtomicSave, FailedRenameRemovesTemporaryFile) {
    // A non-empty directory cannot be replaced by a file, not even by root.
    fs::remove(file);
    // The store was loaded while the name was still a regular file; the directory appears between
    // load and save, so the save itself has to notice it.
    fs::create_directory(file);
    WriteBytes(file / "keep", "k");
    EXPECT_EQ(test::ErrorKindOf([&] { test::SaveHeld(store); }), FileErrorKind::NotRegular);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
    EXPECT_EQ(ReadBytes(file / "keep"), "k");
    EXPECT_EQ(store.count(), maxComments);  // the store keeps its entries
}

TEST_F(AtomicSave, ReadOnlyDirectoryKeepsOldFile) {
    // Permission bits do not stop root, so the save runs as another user. Mode 0500 forbids new
    // names in the folder but leaves the old file's own mode alone, so the refusal comes from the
    // step that needs a new file.
    const int code = test::AsUnprivilegedUser({dir.path(), file}, [&] {
        if (::chmod(dir.path().c_str(), 0500) != 0) return 2;
        try {
            test::SaveHeld(store);
        } catch (const DataFileError& e) {
            // Refused by the folder, and the old file is still there.
            return e.kind() == FileErrorKind::Io && e.systemError() == EACCES && e.facts().oldFileKept ? 0 : 3;
        }
        return 1;
    });
    // The folder must be writable again before ScratchDir goes out of scope, or its content could
    // not be removed.
    fs::permissions(dir.path(), fs::perms(0700));
    EXPECT_EQ(code, 0) << "1: saved anyway, 2: no chmod, 3: kind, 9x: no unprivileged user";
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

// Nowhere to create the file: the calendar still shows, changes are refused
// with the reason, and nothing is made.
TEST(CommentFileUnreachable, NoFileAndNoWayToCreateOneRefusesChanges) {
    ScratchDir dir;
    // The first path lacks its folder in a place where one could be made; the second lies in
    // /proc, where not even root can create one.
    const fs::path paths[] = {
        dir / "missing-dir" / "zapisy.dat",
        "/proc/kal-no-such-dir/zapisy.dat",
    };
    for (const fs::path& p : paths) {
        CommentStore store(p);
        // A missing folder does not make the load throw. The store stays usable for reading, and
        // the reason is kept for the moment a change is asked for.
        EXPECT_NO_THROW(store.loadComments()) << p;
        EXPECT_EQ(store.state(), CommentStore::State::CreateFailed) << p;
        EXPECT_FALSE(store.changesAllowed()) << p;
        // This one is an ASSERT because the lines below dereference the pointer.
        ASSERT_NE(store.refusalError(), nullptr) << p;
        EXPECT_EQ(store.refusalError()->kind(), FileErrorKind::Missing) << p;
        EXPECT_EQ(store.refusalError()->facts().step, FileStep::Create) << p;
        EXPECT_EQ(store.refusalError()->file(), p);
        EXPECT_FALSE(store.refusalReason().empty());
        // Callers must ask changesAllowed() first; appending regardless is treated as a
        // programming error, not as a file error.
        EXPECT_THROW(store.appendComment(1, "x"), std::logic_error);
        EXPECT_FALSE(fs::exists(p)) << p;
    }
    EXPECT_TRUE(test::NamesIn(dir.path()).empty());
}

TEST(CommentFileUnreachable, ReadOnlyFolderWithoutFileRefusesChanges) {
    ScratchDir dir;
    // The store lives inside the callback, so its state cannot be examined from outside and each
    // failed check gets its own code.
    const int code = test::AsUnprivilegedUser({dir.path()}, [&] {
        if (::chmod(dir.path().c_str(), 0500) != 0) return 2;
        CommentStore store(dir / "zapisy.dat");
        try {
            store.loadComments();
        } catch (...) {
            return 3;
        }
        if (store.state() != CommentStore::State::CreateFailed) return 4;
        const DataFileError* why = store.refusalError();
        // A refused creation is reported as Io with the system's error, while a missing folder has
        // the kind Missing.
        return why != nullptr && why->kind() == FileErrorKind::Io && why->systemError() == EACCES ? 0 : 5;
    });
    fs::permissions(dir.path(), fs::perms(0700));
    EXPECT_EQ(code, 0) << "3: load threw, 4: state, 5: reason";
    EXPECT_TRUE(test::NamesIn(dir.path()).empty());
}

// Unlike a folder that is merely missing, a plain file in the middle of the path makes the load
// throw, and the state is LoadFailed instead of CreateFailed.
TEST(CommentFileUnreachable, FileWhereTheFolderShouldBeFailsTheLoad) {
    ScratchDir dir;
    WriteBytes(dir / "plain", "p");
    CommentStore store(dir / "plain" / "zapisy.dat");
    const auto error = test::ErrorOf([&] { store.loadComments(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, FileErrorKind::Io);
    EXPECT_EQ(error->systemError, ENOTDIR);
    EXPECT_EQ(store.state(), CommentStore::State::LoadFailed);
    EXPECT_EQ(ReadBytes(dir / "plain"), "p");
}

TEST(CommentFileUnreachable, SaveIntoMissingDirectoryThrows) {
    ScratchDir dir;
    CommentStore store(dir / "gone" / "zapisy.dat");
    // The entries are set without a load, so the save is the first step to meet the missing
    // folder. It must report that and not create the folder on its own.
    store.assignEntries({{1, "a"}});
    EXPECT_EQ(test::ErrorKindOf([&] { test::SaveHeld(store); }), FileErrorKind::Missing);
    EXPECT_TRUE(test::NamesIn(dir.path()).empty());
}

TEST(CommentFileUnreachable, LinkLoopIsAnErrorNotAMissingFile) {
    ScratchDir dir;
    // The link names itself, so following it never ends and the system answers ELOOP. Taken for a
    // missing file, it would invite creating a new one in place of the user's link.
    fs::create_symlink("zapisy.dat", dir / "zapisy.dat");
    CommentStore store(dir / "zapisy.dat");
    const auto error = test::ErrorOf([&] { store.loadComments(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, FileErrorKind::Io);
    EXPECT_EQ(error->systemError, ELOOP);
    EXPECT_FALSE(store.changesAllowed());
    EXPECT_TRUE(fs::is_symlink(dir / "zapisy.dat"));
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
}

TEST(CommentFileUnreachable, DirectoryInPlaceOfFileFailsTheLoad) {
    ScratchDir dir;
    fs::create_directory(dir / "zapisy.dat");
    CommentStore store(dir / "zapisy.dat");
    EXPECT_EQ(test::ErrorKindOf([&] { store.loadComments(); }), FileErrorKind::NotRegular);
    EXPECT_FALSE(store.changesAllowed());
    ASSERT_NE(store.refusalError(), nullptr);
    // The refusal keeps what was found in place of the file, so that the message can name it.
    EXPECT_EQ(store.refusalError()->fileType(), FileType::Directory);
}

// A file whose stat gives a size other than what it holds (the kernel's
// files say 0) is read to its end all the same, and its limit still holds.
TEST(ReadWholeFile, ReadsPastTheSizeStatGives) {
    const fs::path maps = "/proc/self/maps";
    struct stat st {};
    // The test means something only where stat reports 0 for a file that has content, so other
    // systems skip it.
    if (::stat(maps.c_str(), &st) != 0 || st.st_size != 0) GTEST_SKIP() << "no /proc with sizes of 0";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(maps, bytes));
    // Several of the reader's first steps long, whole lines to the last.
    EXPECT_GT(bytes.size(), 4096u);
    EXPECT_EQ(bytes.back(), '\n');
    // A zero byte would show that the buffer had been enlarged but not cut back to the bytes
    // really read.
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    // The size from stat is 0 and cannot trip the limit, so the bytes have to be counted while
    // reading. After the refusal the output is empty, not a partial text.
    EXPECT_EQ(test::ErrorKindOf([&] { ReadWholeFile(maps, bytes, nullptr, 1000); }), FileErrorKind::TooLarge);
    EXPECT_EQ(bytes, "");
}

TEST(ReadWholeFile, GivesTheBytesAndTheStamp) {
    ScratchDir dir;
    // The sizes cover an empty file, a single byte, a common block size and a file much longer
    // than that.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        std::string content(size, 'x');
        // The alphabet repeats every 26 bytes, and 4096 is not a multiple of 26 (it leaves 14), so
        // a block of that size lost or read twice shifts the letters and shows up.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
        WriteBytes(dir / "f", content);
        // The old content proves that the output is replaced and not appended to, also when the
        // file is empty.
        std::string bytes = "old";
        FileStamp stamp;
        ASSERT_TRUE(ReadWholeFile(dir / "f", bytes, &stamp));
        EXPECT_EQ(bytes, content);
        EXPECT_EQ(stamp.size, static_cast<std::int64_t>(size));
    }
    std::string bytes = "old";
    // A missing file is an ordinary answer, false without an exception, and the output is still
    // cleared.
    EXPECT_FALSE(ReadWholeFile(dir / "missing", bytes));
    EXPECT_EQ(bytes, "");
}

// There are three outcomes: true when the file was made, false when the name is taken, and an
// exception for anything else. A taken name keeps its content, so "other" never reaches the file.
TEST(CreateFileExclusively, TakesOnlyAFreeNameAndSaysWhyItCouldNot) {
    ScratchDir dir;
    EXPECT_TRUE(CreateFileExclusively(dir / "a.dat", "new"));
    EXPECT_FALSE(CreateFileExclusively(dir / "a.dat", "other"));
    EXPECT_EQ(ReadBytes(dir / "a.dat"), "new");
    try {
        CreateFileExclusively(dir / "gone" / "a.dat", "x");
        ADD_FAILURE() << "made in a missing folder";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), FileErrorKind::Missing);
        EXPECT_EQ(e.facts().step, FileStep::Create);
        EXPECT_EQ(e.file(), dir / "gone" / "a.dat");
    }
    EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"a.dat"});
}

// The words the programs show, made in one place from the kind and its facts.
TEST(FileErrorMessage, EachKindInCzech) {
    using F = DataFileError::Facts;
    // Fills the facts by hand, for the kinds below that are not built through one of the named
    // makers.
    auto with = [](FileErrorKind kind, FileStep step = FileStep::Read, std::string detail = {}) {
        F f;
        f.kind = kind;
        f.file = "/d/zapisy.dat";
        f.step = step;
        f.detail = std::move(detail);
        return f;
    };
    const std::string at = "Soubor „/d/zapisy.dat“: ";
    struct Case {
        F facts;
        std::string expected;
    };
    // Optional parts depend on the facts. A size of -1 leaves the size out of the sentence, a
    // limit of 1000 is given in bytes while kMaxDataFileBytes appears as 1 MiB, and the final true
    // passed to System adds that the old file is unchanged.
    const Case cases[] = {
        {DataFileError::System("/d/zapisy.dat", FileStep::Open, EACCES).facts(), at + "nelze otevřít (chybí oprávnění)"},
        {DataFileError::System("/d/zapisy.dat", FileStep::Replace, ENOSPC, true).facts(),
         at + "nelze přepsat (na disku není volné místo); původní soubor zůstal beze změny"},
        {DataFileError::System("/d/zapisy.dat", FileStep::Save, ENOENT).facts(),
         at + "nelze uložit (soubor nebo adresář neexistuje)"},
        {DataFileError::System("/d/zapisy.dat", FileStep::Load, ENOMEM).facts(), at + "nelze načíst (nedostatek paměti)"},
        {DataFileError::Busy("/d/zapisy.dat").facts(),
         at + "soubor právě ukládá jiný program, změna nebyla uložena; zkuste to prosím za chvíli znovu"},
        {DataFileError::NotRegular("/d/zapisy.dat", FileType::Fifo, false).facts(),
         at + "je to roura (FIFO), ne obyčejný soubor"},
        {DataFileError::NotRegular("/d/zapisy.dat", FileType::Directory, true).facts(),
         at + "je to adresář, ne soubor; nic nebylo uloženo"},
        {DataFileError::NotRegular("/d/zapisy.dat", FileType::Device, false).facts(),
         at + "je to zařízení, ne obyčejný soubor"},
        {DataFileError::TooLarge("/d/zapisy.dat", 2147483648, kMaxDataFileBytes).facts(),
         at + "je příliš velký (2147483648 bajtů); největší dovolená velikost je 1 MiB, soubor nebyl načten"},
        {DataFileError::TooLarge("/d/zapisy.dat", -1, 1000).facts(),
         at + "je příliš velký; největší dovolená velikost je 1000 bajtů, soubor nebyl načten"},
        {DataFileError::WriteProtected("/d/zapisy.dat").facts(),
         at + "soubor je chráněn proti zápisu, změna nebyla uložena; původní soubor zůstal beze změny"},
        {DataFileError::NotANumber("/d/zapisy.dat", 4, "datum", "7b").facts(),
         "Soubor „/d/zapisy.dat“, řádek 4: datum „7b“ není celé číslo"},
        {DataFileError::OutOfRange("/d/zapisy.dat", 1, "počet záznamů", 401, 400).facts(),
         "Soubor „/d/zapisy.dat“, řádek 1: počet záznamů 401 je mimo rozsah 0 až 400; soubor nebyl načten"},
        {with(FileErrorKind::BadText),
         at + "komentář obsahuje znak CR nebo 1A, který by soubor poškodil; nic nebylo uloženo"},
        {with(FileErrorKind::Unsettled), at + "soubor se při načítání stále mění"},
        {with(FileErrorKind::Io, FileStep::Load, "vector"), at + "nelze načíst (vector)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorMessage(c.facts), c.expected);
        // The exception must carry the very same words, so a caller may show what() or build the
        // message from the facts.
        EXPECT_EQ(DataFileError(c.facts).what(), c.expected);
    }
}

}  // namespace
}  // namespace kal
