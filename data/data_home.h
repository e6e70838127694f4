#pragma once
// Where the three programs keep the user's files, by one rule:
//
// - A current directory that holds a comments file is where LITURDOS and the
//   printer work, whatever the installation: the old way of keeping several
//   calendars, or one beside the programs.
// - An installation of the user's own (a program directory they may write to,
//   as tools/setup makes it) keeps the files beside the programs: LITURDEN in
//   its program's directory, LITURDOS and the printer in the current one.
// - An installation for all users (built with KAL_FILES_PER_USER, as the
//   Debian package is, or a program directory the user may not write to)
//   keeps them in the per-user folder, so the three share them wherever they
//   are started. LITURDEN or LITURDOS, whichever starts first, makes it with
//   the installation's sample feast files; the printer never makes anything.
#include <filesystem>
#include <optional>
#include <string>

namespace kal {

enum class FilesUser { Window, Terminal, Printer };

struct Installation {
    std::filesystem::path programDir;
    bool filesPerUser = false;  // built for all users: never beside the programs
};

// The running program file's directory, in the bytes the system names it by
// (a folder name need not be UTF-8): from /proc/self/exe, or without /proc
// from argv0 as the shell found it. Empty when neither tells.
std::filesystem::path ProgramDirectory(const char* argv0);
// The second way alone: argv0 with a slash from the current directory,
// without one through PATH; links resolved.
std::filesystem::path ProgramDirectoryFromArgv0(const char* argv0);

// The installation in programDir, as this build was made for it.
Installation InstallationAt(const std::filesystem::path& programDir);

// $XDG_DATA_HOME/liturgicky-kalendar, by default ~/.local/share/liturgicky-kalendar;
// nothing when no home folder is known.
std::optional<std::filesystem::path> PerUserDataDirectory();

// Whether this program may create and replace files in the directory. A
// directory nobody may write to counts as read-only for root too.
bool IsWritableDirectory(const std::filesystem::path& dir);

struct DataHome {
    std::filesystem::path dir;
    bool madeNow = false;  // the per-user folder did not exist before
    // Why the files cannot be kept there (Czech, UTF-8); empty when they can.
    std::string problem;
};

// The folder `user`, started in currentDir, keeps its files in. The per-user
// folder is made with mode 0700 (and so are missing folders above it), with
// the samples copied in. A folder that cannot be made, or samples that cannot
// be copied, leave the folder the answer, with the problem: nothing is then
// written anywhere else. Without a known home folder the files stay where
// they were always kept.
DataHome FindDataHome(const Installation& installation, FilesUser user, const std::filesystem::path& currentDir = ".");

// The installation's sample feast files, from `<program dir>/../share/liturgicky-kalendar`.
std::filesystem::path SampleFeastDirectory(const std::filesystem::path& programDir);

// Copies liturden.sva and svatky.dat from `samples` into `dir` when neither
// feast file (under either case of its name) is there, and never over a file:
// each appears whole or not at all. A missing sample is skipped; one that
// cannot be read, or a copy that cannot be written, throws DataFileError.
void CopySampleFeasts(const std::filesystem::path& samples, const std::filesystem::path& dir);

}  // namespace kal
