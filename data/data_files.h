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

// A file that could not be read or written. what() is a Czech message in UTF-8
// that names the file and, where there is one, the line.
class DataFileError : public std::runtime_error {
public:
    DataFileError(std::filesystem::path file, int line, const std::string& message);
    const std::filesystem::path& file() const { return file_; }
    int line() const { return line_; }  // 0 when no line applies

private:
    std::filesystem::path file_;
    int line_;
};

// Another program held the file's lock for longer than we wait. Nothing was
// written; the same change can be tried again.
class FileBusyError : public DataFileError {
public:
    explicit FileBusyError(std::filesystem::path file);
};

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
// where the file system has no links). Gives 0, EEXIST when the name is
// taken, or the errno that stopped it.
int CreateFileExclusively(const std::filesystem::path& file, std::string_view content);

// An exclusive flock on `fd`, waited for until `deadline`. False with errno
// EWOULDBLOCK when it stayed taken, or the error of flock.
bool LockBy(int fd, std::chrono::steady_clock::time_point deadline);

// An exclusive advisory lock on a file, held for one read-modify-write. The
// lock belongs to the open file, so a killed holder never leaves it behind.
// A missing file is created empty to have something to lock (created()).
// Throws FileBusyError when another holder keeps it past `wait`, and
// DataFileError when the file cannot be opened or is no regular file.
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
