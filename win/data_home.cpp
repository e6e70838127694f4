/*
 * Decides which folder holds the calendar's files and can put the sample feasts there.
 * FindDataHome tries the program directory first and turns to the per-user folder only when that
 * is neither writable nor holding comments. A folder that cannot be made is reported in
 * DataHome::problem, not by an exception, while CopySampleFeasts is a separate step that lets its
 * errors through.
 */
#include "win/data_home.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_files.h"

namespace kal::win {

namespace {

constexpr const char* kFolderName = "liturgicky-kalendar";
constexpr const char* kFeastFiles[] = {"liturden.sva", "svatky.dat"};

// An unset, empty or relative value gives an empty path, so the data folder never depends on the
// current directory.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::filesystem::path(v) : std::filesystem::path();
}

// lstat looks at the name itself, so a symbolic link counts as present even when its target is
// gone.
bool Exists(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

[[noreturn]] void CannotMake(const std::filesystem::path& dir, int err) {
    throw std::runtime_error("Složku pro soubory kalendáře „" + dir.string() + "“ nelze vytvořit (" +
                             SystemReasonCzech(err) + "); komentáře ani nastavení nelze uložit.");
}

// Makes the folder and any missing above it, each with mode 0700; true when the last one was made now.
bool MakeFolders(const std::filesystem::path& dir) {
    std::filesystem::path at;
    bool made = false;
    for (const auto& part : dir) {
        at /= part;
        // Reset for each part, so the result speaks of the last folder alone: if only its parents
        // had to be made, the answer would be false.
        made = false;
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) CannotMake(dir, ENOTDIR);
            continue;
        }
        if (errno != ENOENT) CannotMake(dir, errno);
        if (::mkdir(at.c_str(), 0700) != 0) {
            if (errno != EEXIST) CannotMake(dir, errno);
            continue;  // made by another program just now
        }
        ::chmod(at.c_str(), 0700);  // whatever the umask
        made = true;
    }
    return made;
}

}  // namespace

std::optional<std::filesystem::path> PerUserDataDirectory() {
    std::filesystem::path base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        std::filesystem::path home = AbsoluteEnv("HOME");
        if (home.empty())
            if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
        if (home.empty()) return std::nullopt;
        base = home / ".local" / "share";
    }
    // With XDG_DATA_HOME unset and HOME=/home/u this gives
    // /home/u/.local/share/liturgicky-kalendar.
    return base / kFolderName;
}

bool IsWritableDirectory(const std::filesystem::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Creating a file in a directory takes both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
    // access() grants root writing whatever the mode, so root is judged by the write bits: 0555 &
    // 0222 is 0, read-only, while 0755 & 0222 is 0200, writable.
    return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
}

DataHome FindDataHome(const std::filesystem::path& programDir) {
    if (IsWritableDirectory(programDir)) return {programDir, false, {}};
    // Comments kept beside the program before it became read-only stay in
    // view there; a change then says why it cannot be saved.
    if (Exists(ResolveDataFile(programDir, "zapisy.dat"))) return {programDir, false, {}};
    const std::optional<std::filesystem::path> dir = PerUserDataDirectory();
    if (!dir)
        return {programDir, false,
                "Do adresáře programu „" + programDir.string() +
                    "“ nelze zapisovat a domovská složka není známa (HOME); komentáře ani nastavení nelze uložit."};
    try {
        return {*dir, MakeFolders(*dir), {}};
    } catch (const std::runtime_error& e) {
        return {*dir, false, e.what()};
    }
}

std::filesystem::path SampleFeastDirectory(const std::filesystem::path& programDir) {
    // Works on the text of the path alone: /usr/bin becomes /usr/share/liturgicky-kalendar.
    return (programDir / ".." / "share" / kFolderName).lexically_normal();
}

void CopySampleFeasts(const std::filesystem::path& samples, const std::filesystem::path& dir) {
    // One feast file is enough to stop both copies, so a user who deleted the other does not get
    // it back.
    for (const char* name : kFeastFiles)
        if (Exists(ResolveDataFile(dir, name))) return;
    for (const char* name : kFeastFiles) {
        std::string content;
        if (!ReadWholeFile(samples / name, content)) continue;
        CreateFileExclusively(dir / name, content);  // a file made meanwhile is kept
    }
}

}  // namespace kal::win
