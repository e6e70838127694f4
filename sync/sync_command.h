#pragma once
// `liturgy sync`: the command's arguments, settings and exit codes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kal::sync {

// Exit codes: 0 in step; 1 done, but a conflict was kept or a change waits
// for the next run; 2 the arguments, settings, password or local files; 3
// the server or the network (refused address, TLS, 401/403, 5xx, bad answers).
int RunCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::filesystem::path& defaultDir);

extern const char* const kSyncUsage;

}  // namespace kal::sync
