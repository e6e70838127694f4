/*
 * Starts a program with posix_spawn, waits for it and returns its exit code, output and peak
 * memory. The output goes to files rather than pipes, so a child that writes a lot can't block on
 * a full pipe while the parent waits. The files are read after the child ends and before the
 * scratch folder is removed on return.
 */
#include "tests/printer/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kal::test {

const std::filesystem::path& LiturgyBinary() {
    static const std::filesystem::path binary = LITURGY_BINARY;
    return binary;
}

RunResult Run(const std::filesystem::path& program, const std::vector<std::string>& args,
              const RunOptions& options) {
    // Output goes to files in a directory of its own, so the directory the
    // program runs in holds only what the test put there.
    TempDir scratch;
    const std::string outFile = (scratch / "stdout").string();
    const std::string errFile = (scratch / "stderr").string();

    // With a wrapper, its first word is what gets started, and the program becomes one of its
    // arguments.
    std::vector<std::string> argv = options.wrapper;
    argv.push_back(program.string());
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must not change until the spawn is done.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.stdoutDevice ? options.stdoutDevice : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    std::vector<std::string> env = options.environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // The name keeps its "=", so an override of PATH= doesn't also drop an entry such as
        // PATHX=.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        bool overridden = false;
        for (const std::string& o : options.environment) overridden |= o.rfind(name, 0) == 0;
        if (!overridden) env.emplace_back(entry);
    }
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    pid_t pid = 0;
    // There is no search through PATH, and the error comes back as the result, not in errno.
    const int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(rc));

    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; a wait interrupted by a signal is repeated.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    }

    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxRssKb = usage.ru_maxrss;
    if (!options.stdoutDevice) r.out = ReadBytes(outFile);
    r.err = ReadBytes(errFile);
    return r;
}

// Empty lines inside are kept: "a\n\nb" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace kal::test
