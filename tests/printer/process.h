#pragma once
// Runs the real liturgy binary as a child process and collects what it did.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_files.h"

namespace kal::test {

// The scratch folder of the shared helpers, by the name these tests use.
using TempDir = ScratchDir;

struct RunOptions {
    std::filesystem::path cwd;           // empty: the test's own
    const char* stdoutDevice = nullptr;  // e.g. "/dev/null"; none: captured in RunResult::out
    std::vector<std::string> wrapper;    // e.g. prlimit and its limit, put before the binary
    std::vector<std::string> environment;  // NAME=value entries set for the child on top of ours
};

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal
    std::string out;
    std::string err;
    long maxRssKb = 0;  // the child's peak resident set
};

// The liturgy binary this build made.
const std::filesystem::path& LiturgyBinary();

RunResult Run(const std::filesystem::path& program, const std::vector<std::string>& args,
              const RunOptions& options = {});
inline RunResult RunLiturgy(const std::vector<std::string>& args, const RunOptions& options = {}) {
    return Run(LiturgyBinary(), args, options);
}

std::vector<std::string> SplitLines(std::string_view text);  // on LF; the last LF ends a line

}  // namespace kal::test
