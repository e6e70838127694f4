#pragma once
// Where LITURDEN keeps its files. Beside the program file, as it always has;
// but a program installed system-wide (/usr/bin) may not write there, and
// then its files live in the user's own data folder, which a new user gets
// with the sample feast files of the installation.
#include <filesystem>
#include <optional>
#include <string>

namespace kal::win {

// $XDG_DATA_HOME/liturgicky-kalendar, by default ~/.local/share/liturgicky-kalendar;
// nothing when no home folder is known.
std::optional<std::filesystem::path> PerUserDataDirectory();

// Whether this program may create and replace files in the directory. A
// directory nobody may write to counts as read-only for root too.
bool IsWritableDirectory(const std::filesystem::path& dir);

struct DataHome {
    std::filesystem::path dir;
    bool madeNow = false;  // the per-user folder did not exist before
    // Why the files cannot be kept anywhere (Czech, UTF-8); empty when they can.
    std::string problem;
};

// The program directory where it is writable or already holds a comments
// file, otherwise the per-user folder,
// made with mode 0700 (and so are missing folders above it). A folder that
// cannot be made is still the answer, with the problem: nothing is then
// written beside the program either.
DataHome FindDataHome(const std::filesystem::path& programDir);

// The installation's sample feast files, from `<program dir>/../share/liturgicky-kalendar`.
std::filesystem::path SampleFeastDirectory(const std::filesystem::path& programDir);

// Copies liturden.sva and svatky.dat from `samples` into `dir` when neither
// feast file (under either case of its name) is there, and never over a file:
// each appears whole or not at all. A missing sample is skipped; one that
// cannot be read, or a copy that cannot be written, throws DataFileError.
void CopySampleFeasts(const std::filesystem::path& samples, const std::filesystem::path& dir);

}  // namespace kal::win
