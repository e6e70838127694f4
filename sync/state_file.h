#pragma once
// The sync's own files beside zapisy.dat: a header line, then lines of
// fields apart by tabs; each saved whole under its lock.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/day_number.h"

namespace kal::sync {

// The lines after the header, split at tabs. Throws SyncError (Local), with
// `what` naming the file for the user, when the header is not `header`.
std::vector<std::vector<std::string>> StateLines(const std::string& text, std::string_view header, const std::string& what);
// Throws SyncError (Local): the file cannot be trusted.
[[noreturn]] void BadStateFile(const std::string& what, const std::string& why);

// False when there is no file; SyncError (Local) when it cannot be read or written.
bool ReadStateFile(const std::filesystem::path& file, std::string& text);
void WriteStateFile(const std::filesystem::path& file, const std::string& text);

// "2026-12-24"
std::string IsoDate(DayNumber day);

}  // namespace kal::sync
