#pragma once
// `liturgy sync`: the command's arguments, settings and exit codes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sync/day_sync.h"

namespace kal::sync {

// Exit codes: 0 in step; 1 done, but a conflict was kept or a change waits
// for the next run; 2 the arguments, settings, password or local files; 3
// the server or the network (refused address, TLS, 401/403, 5xx, bad answers).
// composeDays gives the printer's events for the days collection, for the
// days' folder and the calendar layer's name ("" for the default).
using ComposeDaysIn = std::function<std::string(DayNumber from, int count, const std::filesystem::path& dir,
                                                const std::string& calendar)>;
int RunCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::filesystem::path& defaultDir, const ComposeDaysIn& composeDays, DayNumber today);

extern const char* const kSyncUsage;

}  // namespace kal::sync
