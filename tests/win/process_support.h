#pragma once
// Real processes for the tests that are about processes: copies of liturden
// started at the same instant, and waits on their ends without polling.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace kal::wintest {

// The test's environment with some variables set (or, for nullptr, removed).
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, const char*>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + value);
    return env;
}

// Started together: every child waits on one pipe and execs the moment the
// parent closes it, so they reach the program's first line side by side.
inline std::vector<pid_t> StartTogether(const std::string& exe, int copies, const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) return {};
    std::vector<pid_t> pids;
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::execve(exe.c_str(), argv, envp.data());
            ::_exit(127);
        }
        if (pid > 0) pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    return pids;
}

// Waits until `count` of the processes have ended or the time is up, and
// gives the wait status of each that ended (reaped).
inline std::map<pid_t, int> WaitForEnds(const std::vector<pid_t>& pids, std::size_t count, int timeoutMs) {
    std::vector<pollfd> fds;
    // A pidfd turns readable when its process ends.
    for (pid_t pid : pids) fds.push_back({static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)), POLLIN, 0});
    std::map<pid_t, int> ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ended.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0) break;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].fd >= 0 && (fds[i].revents & POLLIN)) {
                int status = 0;
                ::waitpid(pids[i], &status, 0);
                ended[pids[i]] = status;
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    return ended;
}

// Ends whatever is still running when a test leaves, passed or failed.
struct Reaper {
    std::vector<pid_t> pids;
    ~Reaper() {
        for (pid_t pid : pids)
            if (::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
    void forget(pid_t pid) { std::erase(pids, pid); }
};

// A copy of the program under a name of the test's own, in `dir` (which then
// holds its data files).
inline QString CopyProgram(const QString& binary, const QString& dir, const QString& name) {
    const QString target = dir + QLatin1Char('/') + name;
    QFile::copy(binary, target);
    QFile(target).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// A directory only this user may enter.
inline QString MakePrivateDir(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

}  // namespace kal::wintest
