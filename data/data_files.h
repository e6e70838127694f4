#pragma once
// What the data files share: their errors, where they are found, and how
// they are read and written.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kal {

// What went wrong with a data file.
enum class FileErrorKind {
    Missing,         // a file or folder on the way does not exist (errno ENOENT)
    Busy,            // another program held the lock past our wait; try again later
    NotRegular,      // a directory, FIFO, device or socket stands in the file's place
    TooLarge,        // over the limit of what is read (facts: size, limit)
    WriteProtected,  // the user protected the file; it is not replaced
    Io,              // a system call failed (systemError())
    BadLine,         // line() holds what cannot be read (a number, a count out of range)
    BadText,         // a comment holds a byte that would break the file; nothing was written
    Unsettled,       // the file kept changing while it was read
};

// Which step a system call failed in (Missing, Io).
enum class FileStep { Open, Read, Load, Save, Write, Replace, Lock, Create };

// What stands where a regular file should be (NotRegular).
enum class FileType { Regular, Directory, Fifo, Device, Socket, Other };

// A file that could not be read, written or created. The kind and its facts
// are for code to decide on; what() is the Czech message (UTF-8) made from
// them by FileErrorMessage, naming the file and, where there is one, the line.
class DataFileError : public std::runtime_error {
public:
    struct Facts {
        FileErrorKind kind = FileErrorKind::Io;
        std::filesystem::path file;
        int line = 0;             // BadLine; 0 when no line applies
        int systemError = 0;      // Missing, Io: the errno
        FileStep step = FileStep::Read;
        FileType type = FileType::Regular;  // NotRegular
        bool wasWriting = false;  // the failure stopped a write
        bool oldFileKept = false; // a write failed over an existing file, which stays as it was
        std::int64_t size = -1;   // TooLarge: the file's size, -1 when it grew while being read
        std::size_t limit = 0;    // TooLarge
        std::string field;        // BadLine: what the line should hold ("počet záznamů", "datum")
        std::string token;        // BadLine: the text that is not a number; empty for a range
        std::int64_t value = 0;   // BadLine: the number out of range
        std::int64_t maximum = 0; // BadLine: the range's top
        std::string detail;       // Io with no errno: what the run time said
    };

    explicit DataFileError(Facts facts);

    // A failed system call in `step`: Missing for ENOENT, else Io.
    static DataFileError System(std::filesystem::path file, FileStep step, int err, bool oldFileKept = false);
    static DataFileError Busy(std::filesystem::path file);
    static DataFileError NotRegular(std::filesystem::path file, FileType type, bool writing);
    static DataFileError TooLarge(std::filesystem::path file, std::int64_t size, std::size_t limit);
    static DataFileError WriteProtected(std::filesystem::path file);
    static DataFileError NotANumber(std::filesystem::path file, int line, std::string field, std::string token);
    static DataFileError OutOfRange(std::filesystem::path file, int line, std::string field, std::int64_t value,
                                    std::int64_t maximum);

    const Facts& facts() const { return facts_; }
    FileErrorKind kind() const { return facts_.kind; }
    const std::filesystem::path& file() const { return facts_.file; }
    int line() const { return facts_.line; }
    int systemError() const { return facts_.systemError; }
    FileType fileType() const { return facts_.type; }

private:
    Facts facts_;
};

// The Czech message for an error: "Soubor „…“[, řádek N]: …". The one place
// where data-file errors become words.
std::string FileErrorMessage(const DataFileError::Facts& facts);

// The Czech words for a system error (errno), for the common cases.
std::string SystemReasonCzech(int err);

// What a file looked like when this program last read or wrote it. Every
// save renames a new inode into place; an editor writing in place changes
// the time or the size. (Not the change time: the rename moves it.)
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1, modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Neither file the programs read comes near this: 400 comments take 22 KB.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{1} << 20;

// How long a save waits for another program's lock on the file.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// dir/name, or dir/NAME when only the upper-case name (copied from an old
// installation) exists.
std::filesystem::path ResolveDataFile(const std::filesystem::path& dir, const std::string& name);

// The whole file. False when it does not exist. It is opened without
// blocking and must be a regular file of at most maxBytes; anything else
// (a FIFO, a device, a directory, a huge file, no memory) throws
// DataFileError before much is read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& content, FileStamp* stamp = nullptr,
                   std::size_t maxBytes = kMaxDataFileBytes);
// The same from a descriptor already open on `file`, from its start.
void ReadWholeDescriptor(int fd, const std::filesystem::path& file, std::string& content,
                         std::size_t maxBytes = kMaxDataFileBytes);

// The path a write to `file` lands on: symbolic links are followed, also a
// dangling one, whose target the write then creates. Throws DataFileError on
// a loop.
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& file);

// Writes the whole content next to the file and renames it over the old one,
// so the file is always either the old or the new content. Only ever
// replaces a regular file, and never one that is write-protected; a link
// stays a link. The temporary file bears the program's name and process id;
// one that a killed save left behind goes at a later save, once its process
// is gone. No file of any other name is ever removed. Throws DataFileError.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         FileStamp* written = nullptr);

// Makes `file` with `content` only where nothing has the name yet, whole or
// not at all (a temporary file beside it, then a hard link; an exclusive open
// where the file system has no links). False when the name is taken; throws
// DataFileError (step Create) when it could not be made.
bool CreateFileExclusively(const std::filesystem::path& file, std::string_view content);

// An exclusive flock on `fd`, waited for until `deadline`. False when it
// stayed taken; throws DataFileError (step Lock, named after `file`) when
// flock fails otherwise.
bool LockBy(int fd, std::chrono::steady_clock::time_point deadline, const std::filesystem::path& file);

// An exclusive advisory lock on a file, held for one read-modify-write. The
// lock belongs to the open file, so a killed holder never leaves it behind.
// A missing file is created empty to have something to lock (created()).
// Throws DataFileError: Busy when another holder keeps it past `wait`, other
// kinds when the file cannot be opened or is no regular file.
class FileLock {
public:
    FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    int fd() const { return fd_; }
    bool created() const { return created_; }
    const FileStamp& stamp() const { return stamp_; }
    // Takes back the empty file this lock created (nothing was written).
    void removeCreated();

private:
    std::filesystem::path target_;
    int fd_ = -1;
    bool created_ = false;
    FileStamp stamp_;
};

// The run time's string-to-integer conversion: leading blanks, an optional
// sign, then decimal digits or "$" and hex digits, and nothing after them.
// Nothing when the text is not such a number or leaves the 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace kal
