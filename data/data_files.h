#pragma once
// What the data files share: their errors and where they are found.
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

// dir/name, or dir/NAME when only the upper-case name (copied from an old
// installation) exists.
std::filesystem::path ResolveDataFile(const std::filesystem::path& dir, const std::string& name);

// Writes the whole content next to the file and renames it over the old one,
// so the file is always either the old or the new content. Throws DataFileError.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

// The whole file; throws DataFileError. `exists` tells a missing file apart.
bool ReadWholeFile(const std::filesystem::path& file, std::string& content);

}  // namespace kal

namespace kal {

// The run time's string-to-integer conversion: leading blanks, an optional
// sign, then decimal digits or "$" and hex digits, and nothing after them.
// Nothing when the text is not such a number or leaves the 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace kal
