#pragma once
// Files the programs write whole, each save a new file renamed into place
// under the file's lock, as the comments file is.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "data/data_files.h"

namespace kal {

// Puts `content` in place of the file, whatever it held (its old content is
// never read, so also a file too big for a data file is replaced). Only a
// regular file is replaced. Throws DataFileError: of kind Busy when another
// program keeps the lock past `wait`, of the others when the file cannot be
// written; a file that the lock created is then taken back.
void ReplaceFile(const std::filesystem::path& file, std::string_view content,
                 std::chrono::milliseconds wait = kLockWait);

// The same with the new content made from the old one, read under the lock
// ("" for a file that did not exist). The old file must read as a data file
// (regular, not too big) or nothing is written. An exception from `compose`
// leaves the file as it was.
void RewriteFile(const std::filesystem::path& file, const std::function<std::string(const std::string& old)>& compose,
                 std::chrono::milliseconds wait = kLockWait);

}  // namespace kal
