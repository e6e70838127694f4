/*
 * Chooses the folder in which the calendar's files are kept: beside the program, the current
 * directory, or a per-user folder. FindDataHome decides, drawing on the installation record, the
 * kind of user and the probes for writable folders and existing comments. Only when a Window ends
 * at the per-user folder is anything written: missing folders are made and, if the last one is
 * new, sample feasts are copied in. A runtime_error on that path becomes text in the returned
 * DataHome instead of leaving the function.
 */
#include "data/data_home.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_files.h"

namespace kal {

namespace {

constexpr const char* kFolderName = "liturgicky-kalendar";
constexpr const char* kFeastFiles[] = {"liturden.sva", "svatky.dat"};

// A relative value counts as unset, so the per-user folder never shifts with the current
// directory.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::filesystem::path(v) : std::filesystem::path();
}

// lstat does not follow links, so even a dangling link counts as a taken name.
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
    // `made` is reset for each part, so an existing last folder gives false.
    std::filesystem::path at;
    bool made = false;
    for (const auto& part : dir) {
        at /= part;
        made = false;
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) CannotMake(dir, ENOTDIR);
            continue;
        }
        if (errno != ENOENT) CannotMake(dir, errno);
        if (::mkdir(at.c_str(), 0700) != 0) {
            // Losing the race leaves `made` false, so only the program that made the folder goes
            // on to copy samples.
            if (errno != EEXIST) CannotMake(dir, errno);
            continue;  // made by another program just now
        }
        ::chmod(at.c_str(), 0700);  // whatever the umask
        made = true;
    }
    return made;
}

}  // namespace

// Tries XDG_DATA_HOME, then HOME, then the password entry: HOME=/home/u gives
// /home/u/.local/share/liturgicky-kalendar. Nothing is created here.
std::optional<std::filesystem::path> PerUserDataDirectory() {
    std::filesystem::path base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        std::filesystem::path home = AbsoluteEnv("HOME");
        if (home.empty())
            if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
        if (home.empty()) return std::nullopt;
        base = home / ".local" / "share";
    }
    return base / kFolderName;
}

bool IsWritableDirectory(const std::filesystem::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
    // Root passes access() whatever the write bits, so for root at least one must be set: 0555 is
    // refused, 0755 accepted.
    return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
}

namespace {
bool HoldsComments(const std::filesystem::path& dir) { return Exists(ResolveDataFile(dir, "zapisy.dat")); }
}  // namespace

std::filesystem::path ProgramDirectory(const char* argv0) {
    std::string target(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
        if (n < 0) break;
        // readlink cuts a long path silently, so a completely filled buffer may be incomplete; it
        // is doubled and read again.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            if (!target.empty() && target[0] == '/') return std::filesystem::path(target).parent_path();
            break;
        }
        target.resize(target.size() * 2);
    }
    return ProgramDirectoryFromArgv0(argv0);
}

std::filesystem::path ProgramDirectoryFromArgv0(const char* argv0) {
    if (!argv0 || !argv0[0]) return {};
    std::string found = argv0;
    if (found.find('/') == std::string::npos) {
        // Found through PATH, as the shell did; an empty entry is the current directory.
        const char* path = std::getenv("PATH");
        found.clear();
        for (std::string_view rest = path ? path : ""; found.empty();) {
            const std::size_t colon = rest.find(':');
            const std::string entry(rest.substr(0, colon));
            const std::string candidate = (entry.empty() ? std::string(".") : entry) + "/" + argv0;
            if (::access(candidate.c_str(), X_OK) == 0) found = candidate;
            // Must come before remove_prefix: npos + 1 wraps to 0, and the last entry would be
            // tried forever.
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        if (found.empty()) return {};
    }
    // Links are resolved, so a link in a PATH folder leads to the real program's folder. The
    // buffer is malloc'd, hence free().
    char* real = ::realpath(found.c_str(), nullptr);
    if (!real) return {};
    std::filesystem::path dir = std::filesystem::path(real).parent_path();
    std::free(real);
    return dir;
}

Installation InstallationAt(const std::filesystem::path& programDir) { return {programDir, KAL_FILES_PER_USER != 0}; }

DataHome FindDataHome(const Installation& installation, FilesUser user, const std::filesystem::path& currentDir) {
    const bool window = user == FilesUser::Window;
    // For users other than Window, comments in the current directory win over everything below.
    if (!window && HoldsComments(currentDir)) return {currentDir, false, {}};
    const std::filesystem::path beside = window ? installation.programDir : currentDir;
    // Comments kept beside the program before it became read-only stay in
    // view there; a change then says why it cannot be saved. A program built
    // for all users never looks there: root may write to /usr/bin.
    if (!installation.filesPerUser &&
        (IsWritableDirectory(installation.programDir) || HoldsComments(installation.programDir)))
        return {beside, false, {}};
    const std::optional<std::filesystem::path> dir = PerUserDataDirectory();
    if (!dir) {
        if (!window) return {currentDir, false, {}};
        return {installation.programDir, false,
                "Do adresáře programu „" + installation.programDir.string() +
                    "“ nelze zapisovat a domovská složka není známa (HOME); komentáře ani nastavení nelze uložit."};
    }
    // The printer gets the path without creating it, so the folder may not exist.
    if (user == FilesUser::Printer) return {*dir, false, {}};
    DataHome home{*dir, false, {}};
    try {
        home.madeNow = MakeFolders(*dir);
        // Copying only into a new folder keeps feast files the user deleted from coming back.
        if (home.madeNow) CopySampleFeasts(SampleFeastDirectory(installation.programDir), *dir);
    } catch (const std::runtime_error& e) {
        home.problem = e.what();
    }
    return home;
}

// Purely textual: /usr/bin gives /usr/share/liturgicky-kalendar, whether or not it exists.
std::filesystem::path SampleFeastDirectory(const std::filesystem::path& programDir) {
    return (programDir / ".." / "share" / kFolderName).lexically_normal();
}

// One feast file already present, in either letter case, stops the copying of both, so samples
// never mix with the user's own. A missing sample is skipped.
void CopySampleFeasts(const std::filesystem::path& samples, const std::filesystem::path& dir) {
    for (const char* name : kFeastFiles)
        if (Exists(ResolveDataFile(dir, name))) return;
    for (const char* name : kFeastFiles) {
        std::string content;
        if (!ReadWholeFile(samples / name, content)) continue;
        CreateFileExclusively(dir / name, content);  // a file made meanwhile is kept
    }
}

}  // namespace kal
