#pragma once
// Scratch folders and byte-exact files for the tests and benchmarks, and
// child processes, also as an ordinary user where the tests run as root.
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kal::test {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with
// everything in it (permissions a test took away given back first) when the
// object goes.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "kal-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a directory, for spotting files left behind.
inline std::set<std::string> NamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs `body` in a child process and gives back its exit code (100 + the
// signal when it was killed).
inline int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

inline constexpr uid_t kNobody = 65534;

// Permissions only mean something to an ordinary user: where the test runs
// as root (as CI does), `paths` are given to nobody and `body` runs as
// nobody in a child process; otherwise it runs in a child as it is.
inline int AsUnprivilegedUser(const std::vector<fs::path>& paths, const std::function<int()>& body) {
    if (::geteuid() == 0)
        for (const fs::path& p : paths)
            if (::lchown(p.c_str(), kNobody, kNobody) != 0) return 90;
    return InChild([&] {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 91;
        }
        return body();
    });
}

// The first directory of PATH that holds the program, or nothing.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A program of the build to start as nobody where the tests run as root.
// Root enters every folder, nobody does not: the build tree may lie where
// only root may go (a clone in /root), so nobody runs a copy from a scratch
// folder open to everyone. Run as an ordinary user the program is used from
// where it is, as that user.
class ProgramAsNobody {
public:
    explicit ProgramAsNobody(const fs::path& program) : path_(program) {
        if (::geteuid() != 0) return;
        const std::string setpriv = FindProgram("setpriv");
        if (setpriv.empty()) {
            missing_ = "running as root and setpriv (util-linux) is missing";
            return;
        }
        wrapper_ = {setpriv, "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                    "--clear-groups", "--"};
        constexpr fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;
        copy_.emplace();
        path_ = copy_->path() / program.filename();
        fs::copy_file(program, path_);
        fs::permissions(path_, open);
        fs::permissions(copy_->path(), open);
        // Nobody's own copy, in a folder of theirs: the programs keep the
        // files where they are started, not in a per-user folder.
        if (::chown(copy_->path().c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("cannot give " + copy_->path().string() + " to nobody");
        const int reached = InChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 2;
            return ::access(path_.c_str(), X_OK) == 0 ? 0 : 1;
        });
        if (reached != 0)
            throw std::runtime_error("nobody cannot run " + path_.string() + " (is " +
                                     copy_->path().parent_path().string() + " open to others?)");
    }

    // Why the program cannot be run as nobody here (the test skips), or empty.
    const std::string& missing() const { return missing_; }
    const fs::path& path() const { return path_; }
    // The words in front of the program: setpriv's, or none.
    const std::vector<std::string>& wrapper() const { return wrapper_; }

private:
    fs::path path_;
    std::string missing_;
    std::vector<std::string> wrapper_;
    std::optional<ScratchDir> copy_;
};

}  // namespace kal::test
