/*
 * Reads, creates, replaces and locks data files that several programs may use at once. A save
 * writes a temporary file beside the target, syncs it and renames it over the old one, so a reader
 * finds either the old content or the new. WriteFileAtomically takes no lock: a read-modify-write
 * has to hold a FileLock from ReadWholeDescriptor until the write is done. Since a save puts a new
 * inode under the name, FileLock checks after locking that the path still leads to the file it
 * locked. Failures leave as DataFileError, whose facts FileErrorMessage words in Czech.
 */
#include "data/data_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace kal {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A replaced file normally differs in inode even when size and time are equal, so all four values
// take part in the stamp.
FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    s.modifiedNs = Nanoseconds(st.st_mtim);
    return s;
}

const char* TypeWords(FileType type) {
    switch (type) {
        case FileType::Regular: return "je obyčejný soubor";
        case FileType::Directory: return "je to adresář, ne soubor";
        case FileType::Fifo: return "je to roura (FIFO), ne obyčejný soubor";
        case FileType::Device: return "je to zařízení, ne obyčejný soubor";
        case FileType::Socket: return "je to soket, ne obyčejný soubor";
        case FileType::Other: break;
    }
    return "není obyčejný soubor";
}

const char* StepWords(FileStep step) {
    switch (step) {
        case FileStep::Open: return "nelze otevřít";
        case FileStep::Read: return "chyba při čtení";
        case FileStep::Load: return "nelze načíst";
        case FileStep::Save: return "nelze uložit";
        case FileStep::Write: return "chyba při zápisu";
        case FileStep::Replace: return "nelze přepsat";
        case FileStep::Lock: return "nelze zamknout";
        case FileStep::Create: return "nelze vytvořit";
    }
    return "nelze načíst";
}

// Character and block devices count as one type. A symbolic link's own mode, as lstat gives it,
// falls to Other.
FileType FileTypeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileType::Regular;
    if (S_ISDIR(mode)) return FileType::Directory;
    if (S_ISFIFO(mode)) return FileType::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileType::Device;
    if (S_ISSOCK(mode)) return FileType::Socket;
    return FileType::Other;
}

// Throws when `mode` is no regular file's.
void RequireRegular(const std::filesystem::path& file, mode_t mode, bool writing) {
    // `writing` does not change the check, only the message, which then adds that nothing was
    // saved.
    const FileType type = FileTypeOf(mode);
    if (type != FileType::Regular) throw DataFileError::NotRegular(file, type, writing);
}

// Temporary files are ".<name>.kal-tmp.<pid>.XXXXXX": a name no person
// chooses, which says whose it is. Older builds used ".<name>.XXXXXX", which
// a user's ".zapisy.dat.zaloha" matches too; those are never touched.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".kal-tmp."; }

// Process 1234 saving zapisy.dat gets ".zapisy.dat.kal-tmp.1234.", to which mkostemp adds six
// characters. TemporaryOwner reads the same form back, so the two must change together.
std::string OurTemporaryPrefix(const std::string& name) {
    return TemporaryPrefix(name) + std::to_string(::getpid()) + ".";
}

// The process that made a temporary file of `name`, or 0 when `entry` is no
// such file.
pid_t TemporaryOwner(const std::string& entry, const std::string& name) {
    // For the name "zapisy.dat", the entry ".zapisy.dat.kal-tmp.1234.aB3xYz" gives 1234. The whole
    // entry has to fit the pattern, because a match may lead to its deletion.
    const std::string prefix = TemporaryPrefix(name);
    if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
    std::size_t i = prefix.size();
    long long pid = 0;
    const std::size_t digitsFrom = i;
    // Ten digits are enough for the largest pid accepted, 2147483647, and cannot overflow a long
    // long. An eleventh digit stays unread and then fails the test for the dot.
    for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && i - digitsFrom < 10; ++i)
        pid = pid * 10 + (entry[i] - '0');
    // to_string writes no leading zero, so such a name is not ours. This also keeps out pid 0,
    // which kill would take as the caller's whole process group.
    if (i == digitsFrom || entry[digitsFrom] == '0' || pid > 0x7FFFFFFF) return 0;
    if (i >= entry.size() || entry[i] != '.' || entry.size() - (i + 1) != 6) return 0;
    for (++i; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
    }
    return static_cast<pid_t>(pid);
}

// Signal 0 sends nothing and only tests whether the process exists. EPERM means that it runs under
// another user, so ESRCH alone counts as gone.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Temporary files of saves that were killed before their rename. One of a
// process that still runs may be a save in progress and stays.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& name) {
    DIR* d = ::opendir(dir.c_str());
    // Cleaning up is optional: a directory that cannot be listed does not stop the save.
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        const pid_t owner = TemporaryOwner(entry, name);
        // Our own pid is skipped because WriteFileAtomically calls this before its rename, while
        // the file it has just written still lies in the directory.
        if (owner <= 0 || owner == ::getpid() || !ProcessGone(owner)) continue;
        struct stat st {};
        // The entry itself is examined, not what a link points to, so a link or directory with a
        // matching name stays.
        if (::fstatat(::dirfd(d), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), entry.c_str(), 0);
    }
    ::closedir(d);
}

// Syncing the file secures its content, but its new name is stored in the directory, which needs a
// sync of its own. Failures are ignored, since the file is already in place by then.
void SyncDirectory(const std::filesystem::path& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A bare "zapisy.dat" has an empty parent path, which open and opendir would reject; "." stands
// for the current directory.
std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// Writes `content` into a new file "<prefix>XXXXXX" in `dir` with `mode` and
// syncs it; gives its open descriptor. On failure nothing is left behind and
// the error names `file`, the step that failed and, with `oldFileKept`, that
// the old file stays.
int WriteTemporary(const std::filesystem::path& file, const std::filesystem::path& dir, const std::string& prefix,
                   std::string_view content, mode_t mode, std::string& name, FileStep failedCreate,
                   bool oldFileKept) {
    // The temporary file lies in the target's directory because neither rename nor link works
    // across file systems.
    const std::string pattern = (dir / (prefix + "XXXXXX")).string();
    // mkostemp writes the chosen characters over the X's, so it needs a writable buffer ending in
    // a zero byte.
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) throw DataFileError::System(file, failedCreate, errno, oldFileKept);
    name = tmpl.data();
    auto abandon = [&](FileStep step) {
        // Saved first, since close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(name.c_str());
        throw DataFileError::System(file, step, err, oldFileKept);
    };
    // mkostemp creates the file with mode 0600. fchmod sets the wanted mode exactly, as the umask
    // does not apply to it.
    if (::fchmod(fd, mode) != 0) abandon(failedCreate);
    // write may take fewer bytes than offered, so each round goes on from `done`; an interrupted
    // call is simply repeated.
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(FileStep::Write);
        }
        done += static_cast<std::size_t>(n);
    }
    // The content must be on disk before the caller gives the file its final name. Otherwise a
    // crash could leave that name on an empty or partial file.
    if (::fsync(fd) != 0) abandon(FileStep::Write);
    return fd;
}

// The umask can only be read by setting another, so it is set to 0 and put back at once. A mask of
// 022 gives mode 0644.
mode_t ModeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The answers of link that make CreateFileExclusively take its other way. EEXIST is not among
// them: there the name is already taken.
bool NoHardLinks(int err) { return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS; }

}  // namespace

// The base class is built before facts_, so the message is made from `facts` while it is still
// whole; only then is it moved.
DataFileError::DataFileError(Facts facts) : std::runtime_error(FileErrorMessage(facts)), facts_(std::move(facts)) {}

namespace {

DataFileError::Facts FactsOf(FileErrorKind kind, std::filesystem::path file) {
    DataFileError::Facts f;
    f.kind = kind;
    f.file = std::move(file);
    return f;
}

}  // namespace

// ENOENT becomes Missing and every other code Io. CommentStore::createFile depends on this: it
// turns just these two kinds into the CreateFailed state and passes others on.
DataFileError DataFileError::System(std::filesystem::path file, FileStep step, int err, bool oldFileKept) {
    Facts f = FactsOf(err == ENOENT ? FileErrorKind::Missing : FileErrorKind::Io, std::move(file));
    f.systemError = err;
    f.step = step;
    f.oldFileKept = oldFileKept;
    return DataFileError(std::move(f));
}

DataFileError DataFileError::Busy(std::filesystem::path file) {
    Facts f = FactsOf(FileErrorKind::Busy, std::move(file));
    f.step = FileStep::Lock;
    f.wasWriting = true;
    return DataFileError(std::move(f));
}

DataFileError DataFileError::NotRegular(std::filesystem::path file, FileType type, bool writing) {
    Facts f = FactsOf(FileErrorKind::NotRegular, std::move(file));
    f.type = type;
    f.wasWriting = writing;
    return DataFileError(std::move(f));
}

// A negative size means that it is not known; the message then leaves it out.
DataFileError DataFileError::TooLarge(std::filesystem::path file, std::int64_t size, std::size_t limit) {
    Facts f = FactsOf(FileErrorKind::TooLarge, std::move(file));
    f.size = size;
    f.limit = limit;
    return DataFileError(std::move(f));
}

DataFileError DataFileError::WriteProtected(std::filesystem::path file) {
    Facts f = FactsOf(FileErrorKind::WriteProtected, std::move(file));
    f.wasWriting = true;
    f.oldFileKept = true;
    return DataFileError(std::move(f));
}

DataFileError DataFileError::NotANumber(std::filesystem::path file, int line, std::string field, std::string token) {
    Facts f = FactsOf(FileErrorKind::BadLine, std::move(file));
    f.line = line;
    f.field = std::move(field);
    f.token = std::move(token);
    return DataFileError(std::move(f));
}

DataFileError DataFileError::OutOfRange(std::filesystem::path file, int line, std::string field, std::int64_t value,
                                        std::int64_t maximum) {
    Facts f = FactsOf(FileErrorKind::BadLine, std::move(file));
    f.line = line;
    f.field = std::move(field);
    f.value = value;
    f.maximum = maximum;
    return DataFileError(std::move(f));
}

std::string FileErrorMessage(const DataFileError::Facts& f) {
    std::string out = "Soubor „" + f.file.string() + "“";
    if (f.line > 0) out += ", řádek " + std::to_string(f.line);
    out += ": ";
    switch (f.kind) {
        case FileErrorKind::Missing:
        case FileErrorKind::Io:
            out += StepWords(f.step);
            // A system error goes before the detail text, which is used only when the code is 0,
            // as for a general exception caught by CommentStore::failLoad.
            if (f.systemError != 0) out += " (" + SystemReasonCzech(f.systemError) + ")";
            else if (!f.detail.empty()) out += " (" + f.detail + ")";
            if (f.oldFileKept) out += "; původní soubor zůstal beze změny";
            break;
        case FileErrorKind::Busy:
            out += "soubor právě ukládá jiný program, změna nebyla uložena; zkuste to prosím za chvíli znovu";
            break;
        case FileErrorKind::NotRegular:
            out += TypeWords(f.type);
            if (f.wasWriting) out += "; nic nebylo uloženo";
            break;
        case FileErrorKind::TooLarge: {
            // A limit of whole mebibytes is shown in MiB, another in bytes: 2097152 gives "2 MiB",
            // 1000 gives "1000 bajtů".
            const std::string limit = f.limit % (1024 * 1024) == 0 ? std::to_string(f.limit / (1024 * 1024)) + " MiB"
                                                                    : std::to_string(f.limit) + " bajtů";
            out += "je příliš velký";
            if (f.size >= 0) out += " (" + std::to_string(f.size) + " bajtů)";
            out += "; největší dovolená velikost je " + limit + ", soubor nebyl načten";
            break;
        }
        case FileErrorKind::WriteProtected:
            out += "soubor je chráněn proti zápisu, změna nebyla uložena; původní soubor zůstal beze změny";
            break;
        case FileErrorKind::BadLine:
            // NotANumber and OutOfRange share this kind, and the token decides the wording.
            // Without one the value and its limit are printed: a count of 500 is reported as
            // outside 0 to 400.
            if (!f.token.empty())
                out += f.field + " „" + f.token + "“ není celé číslo";
            else
                out += f.field + " " + std::to_string(f.value) + " je mimo rozsah 0 až " + std::to_string(f.maximum) +
                       "; soubor nebyl načten";
            break;
        case FileErrorKind::BadText:
            out += "komentář obsahuje znak CR nebo 1A, který by soubor poškodil; nic nebylo uloženo";
            break;
        case FileErrorKind::Unsettled:
            out += "soubor se při načítání stále mění";
            break;
    }
    return out;
}


// Codes without a Czech phrase here get strerror's text, whose language follows the C locale.
std::string SystemReasonCzech(int err) {
    switch (err) {
        case ENOSPC: return "na disku není volné místo";
        case EDQUOT: return "je vyčerpána disková kvóta";
        case EACCES:
        case EPERM: return "chybí oprávnění";
        case EROFS: return "systém souborů je jen pro čtení";
        case ENOENT: return "soubor nebo adresář neexistuje";
        case ENOTDIR: return "část cesty není adresář";
        case EISDIR: return "je to adresář";
        case ELOOP: return "symbolické odkazy tvoří smyčku";
        case ENAMETOOLONG: return "jméno je příliš dlouhé";
        case EIO: return "chyba čtení nebo zápisu na disk";
        case EMFILE:
        case ENFILE: return "je otevřeno příliš mnoho souborů";
        case ENOMEM: return "nedostatek paměti";
        case EFBIG: return "soubor by byl příliš velký";
        case EBUSY:
        case ETXTBSY: return "soubor je právě používán";
        default: return std::strerror(err);
    }
}

// Prefers the name as given, then its upper-case form, such as ZAPISY.DAT for zapisy.dat. When
// neither exists the given name comes back, so a new file is made under it. Links are not
// followed, so one that points nowhere still counts as present.
std::filesystem::path ResolveDataFile(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path lower = dir / name;
    if (std::filesystem::symlink_status(lower, ec).type() != std::filesystem::file_type::not_found)
        return lower;
    std::string upperName = name;
    for (char& c : upperName)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::filesystem::path upper = dir / upperName;
    if (std::filesystem::symlink_status(upper, ec).type() != std::filesystem::file_type::not_found)
        return upper;
    return lower;
}

// Reads from offset 0 with pread, which neither uses nor moves the descriptor's file position. The
// descriptor stays open and belongs to the caller, as with the one a FileLock holds.
void ReadWholeDescriptor(int fd, const std::filesystem::path& file, std::string& content, std::size_t maxBytes) {
    content.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw DataFileError::System(file, FileStep::Read, errno);
    RequireRegular(file, st.st_mode, false);
    // Checked before memory is reserved, so an oversized file costs no allocation.
    if (st.st_size > static_cast<off_t>(maxBytes)) throw DataFileError::TooLarge(file, st.st_size, maxBytes);
    try {
        // Read straight into the string, with a byte to spare so that the
        // first read usually finds the end too. The size can still grow
        // while we read: never take more than the limit.
        const std::size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
        // A 100-byte file gets a buffer of 101: the first pread brings 100 bytes, the next has
        // room for one, returns 0 and ends the loop without growing the buffer.
        content.resize(std::min(static_cast<std::size_t>(st.st_size) + 1, cap));
        std::size_t size = 0;
        for (;;) {
            // Reached when the file is longer than fstat said. With a reported size of 0 the
            // buffer grows from 1 to 4098 bytes. The cap leaves one byte above the limit, by which
            // the test below notices a file that is too long.
            if (size == content.size()) content.resize(std::min(2 * size + 4096, cap));
            const ssize_t got = ::pread(fd, content.data() + size, content.size() - size, static_cast<off_t>(size));
            if (got < 0) {
                if (errno == EINTR) continue;
                content.clear();
                throw DataFileError::System(file, FileStep::Read, errno);
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
            if (size > maxBytes) {
                content.clear();
                throw DataFileError::TooLarge(file, -1, maxBytes);
            }
        }
        // Cuts off the spare room, and also the rest when the file shrank during the read.
        content.resize(size);
    } catch (const std::bad_alloc&) {
        content.clear();
        content.shrink_to_fit();
        throw DataFileError::System(file, FileStep::Load, ENOMEM);
    }
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& content, FileStamp* stamp,
                   std::size_t maxBytes) {
    content.clear();
    // Without O_NONBLOCK a FIFO would hang the open until a writer came.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is no error here: false lets the caller choose, as loadComments does
        // between an empty store and a new file.
        if (errno == ENOENT) return false;
        throw DataFileError::System(file, FileStep::Open, errno);
    }
    try {
        ReadWholeDescriptor(fd, file, content, maxBytes);
        // Taken from the open descriptor, so the stamp describes the file that was read even if
        // another has been renamed over the path meanwhile.
        if (stamp != nullptr) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) *stamp = StampOf(st);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return true;
}

// Follows links by hand because the last one may point to a file that does not exist yet, which is
// a valid place to create it.
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& file) {
    std::filesystem::path target = file;
    for (int depth = 0;; ++depth) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        // Up to 40 links are followed; two links pointing at each other end here with ELOOP
        // instead of looping forever.
        if (depth >= 40) throw DataFileError::System(file, FileStep::Save, ELOOP);
        // A link's size is the length of its text. The buffer has one byte more, so a completely
        // filled one shows that the text may have been cut. For a reported size of 0 the length is
        // taken as 255.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buf.size())
            throw DataFileError::System(file, FileStep::Save, n < 0 ? errno : ENAMETOOLONG);
        const std::filesystem::path link(std::string(buf.data(), static_cast<std::size_t>(n)));
        // A relative link counts from the directory that holds it: /data/zapisy.dat pointing to
        // ../common/z.dat gives /data/../common/z.dat.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view content, FileStamp* written) {
    // A link stays a link: the file it points to is replaced, or created.
    const std::filesystem::path target = ResolveWriteTarget(file);
    const std::filesystem::path dir = DirectoryOf(target);

    struct stat old {};
    // Also passed on to the errors, so that the message says the original stayed unchanged only
    // when there was one.
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    auto fail = [&](FileStep step, int err) { throw DataFileError::System(file, step, err, existed); };
    mode_t mode;
    if (existed) {
        // A rename needs write permission for the directory only, and would replace a read-only
        // file or a FIFO without complaint. Both are therefore ruled out before anything is
        // written.
        RequireRegular(file, old.st_mode, true);
        // Root could write anyway; a file without any write permission is
        // the user's own protection all the same.
        if (::access(target.c_str(), W_OK) != 0 || (::geteuid() == 0 && (old.st_mode & 0222) == 0))
            throw DataFileError::WriteProtected(file);
        // The replacement is a new file, so the old one's permission bits have to be carried over.
        mode = old.st_mode & 07777;
    } else {
        mode = ModeForNewFile();
    }

    const std::string name = target.filename().string();
    std::string tmpName;
    const int fd = WriteTemporary(file, dir, OurTemporaryPrefix(name), content, mode, tmpName, FileStep::Save, existed);
    // Stamped before the rename: once it is done, another program may rename
    // its own file there before we could look.
    struct stat st {};
    // The rename keeps inode, size and modification time, so this stamp still fits the file under
    // its final name.
    if (written != nullptr && ::fstat(fd, &st) == 0) *written = StampOf(st);
    RemoveStaleTemporaries(dir, name);
    // Some file systems report a failed write only at close. The old file is then kept and the
    // temporary one removed.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        fail(FileStep::Write, err);
    }
    // The step that makes the save visible. Until here the old file is untouched, and a failure
    // only costs the temporary one.
    if (::rename(tmpName.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        fail(FileStep::Replace, err);
    }
    SyncDirectory(dir);
}

// Gives false when the name is already taken, and leaves that file alone. Links are not resolved
// here, and one under this name counts as taken, so createFile passes a path that
// ResolveWriteTarget has already followed.
bool CreateFileExclusively(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path dir = DirectoryOf(file);
    std::string tmpName;
    const int fd = WriteTemporary(file, dir, OurTemporaryPrefix(file.filename().string()), content, ModeForNewFile(),
                                  tmpName, FileStep::Create, false);
    const bool closed = ::close(fd) == 0;
    // After a failed close the link is not tried, and the close error is the one reported.
    int err = closed ? 0 : errno;
    // A hard link takes the name only where nothing has it yet.
    if (closed && ::link(tmpName.c_str(), file.c_str()) != 0) err = errno;
    ::unlink(tmpName.c_str());
    if (NoHardLinks(err)) {
        // A file system without hard links: an exclusive open, written in place.
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, ModeForNewFile());
        if (out < 0) {
            if (errno == EEXIST) return false;
            throw DataFileError::System(file, FileStep::Create, errno);
        }
        // Drops the error from link; from here on `err` holds the result of writing in place.
        err = 0;
        for (std::size_t done = 0; done < content.size() && err == 0;) {
            const ssize_t n = ::write(out, content.data() + done, content.size() - done);
            if (n < 0 && errno != EINTR) err = errno;
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        if (err == 0 && ::fsync(out) != 0) err = errno;
        ::close(out);
        // A partly written file must not keep the name, or a later start would take it for a
        // finished one.
        if (err != 0) ::unlink(file.c_str());
    }
    // Another program was first. Its file stays, and loadComments goes on to read it.
    if (err == EEXIST) return false;
    if (err != 0) throw DataFileError::System(file, FileStep::Create, err);
    SyncDirectory(dir);
    return true;
}

// flock has no time limit, so the lock is tried without blocking every 5 ms. The deadline is
// looked at after a failed try, so even a wait of 0 makes one attempt.
bool LockBy(int fd, std::chrono::steady_clock::time_point deadline, const std::filesystem::path& file) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) throw DataFileError::System(file, FileStep::Lock, errno);
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

FileLock::FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait) {
    // One deadline covers all rounds, so locking again after a replaced file does not start the
    // wait anew.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        target_ = ResolveWriteTarget(file);
        created_ = false;
        // flock needs no write access, so a read-only file can be opened and locked here;
        // WriteFileAtomically is what refuses it.
        fd_ = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0 && errno == ENOENT) {
            // O_EXCL makes sure that created_ is true only for a file this object made itself.
            fd_ = ::open(target_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd_ < 0 && errno == EEXIST) continue;  // made by another program just now
            created_ = fd_ >= 0;
        }
        if (fd_ < 0) throw DataFileError::System(file, FileStep::Save, errno);
        struct stat st {};
        // No destructor runs for an object whose constructor throws, so the descriptor has to be
        // closed here.
        try {
            if (::fstat(fd_, &st) != 0) throw DataFileError::System(file, FileStep::Save, errno);
            RequireRegular(file, st.st_mode, true);
            if (!LockBy(fd_, deadline, file)) throw DataFileError::Busy(file);
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
        // The holder before us may have renamed a new file over the one we
        // locked: then lock that one.
        struct stat now {};
        // Suppose we wait on inode 7 while the holder renames inode 9 over it. We then get the
        // lock on 7, but the path leads to 9, so 7 is closed and the next round locks 9. A path
        // that has vanished also leads to another round.
        if (::fstat(fd_, &st) == 0 && ::stat(target_.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            stamp_ = StampOf(st);
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
}

// Closing the descriptor also releases the lock, so no separate unlock is needed.
FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

// Takes back the empty file made only to have something to lock, when no save followed. It goes
// only if it is still empty and still the inode we locked, so content saved under the name
// meanwhile is kept. Call it while the lock is held.
void FileLock::removeCreated() {
    if (!created_) return;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && st.st_size == 0 && static_cast<std::uint64_t>(st.st_ino) == stamp_.inode)
        ::unlink(target_.c_str());
    created_ = false;
}

// Takes leading blanks, one optional sign, then decimal digits or "$" with hex digits, up to the
// very end: "  42" gives 42, but "42 " gives nothing because of the trailing blank.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    if (i < text.size() && text[i] == '$') {
        ++i;
        std::uint64_t hex = 0;
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return std::nullopt;
            hex = hex * 16 + static_cast<std::uint64_t>(v);
            // Tested after each digit, so `hex` never gets near the end of its 64 bits, and
            // leading zeros do no harm.
            if (hex > 0xFFFFFFFFu) return std::nullopt;
        }
        // Hex spells the 32 bits, as the run time reads it: $FFFFFFFF is -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(hex));
    } else {
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
            // 2147483648 is let through for now because with a minus sign it is the lowest 32-bit
            // value; without one the range check at the end refuses it.
            if (value > 2147483648LL) return std::nullopt;
        }
    }
    // An empty text, a lone sign and a lone "$" end here.
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    // The sign applies to hex too: -$FFFFFFFF is 1, while -$80000000 would be 2147483648 and is
    // refused.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace kal
