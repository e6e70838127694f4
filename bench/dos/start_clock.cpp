// Clocks programs' starts to their first screen, in turns: each run starts
// every program once, in an order that moves by one each run, on a fresh
// pseudo-terminal of 80x25, and takes
//   - wall time from the fork to the last byte of the first screen (the
//     program has been quiet for kQuietMs since and sleeps);
//   - the program's CPU time until then (/proc/PID/schedstat);
//   - the bytes of that first screen.
// Then it sends Escape and waits for the end. Medians of the runs, and the
// first two programs against each.
//
//   bench_dos_start_clock RUNS 'NAME|[FOLDER|]PROGRAM ARG...' ...
//
// The programs get this process' environment, and start in FOLDER or in
// this process' current folder.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kQuietMs = 300;

struct Program {
    std::string name;
    std::string folder;
    std::vector<std::string> args;
    std::vector<double> wall, cpu, bytes;
};

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The process' state letter and its CPU microseconds so far.
bool ReadProc(pid_t pid, char& state, double& cpuUs) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return false;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* close = std::strrchr(buf, ')');
    if (close == nullptr || close[1] == 0) return false;
    state = close[2];
    std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid));
    f = std::fopen(path, "r");
    if (f == nullptr) return false;
    unsigned long long ns = 0;
    const bool ok = std::fscanf(f, "%llu", &ns) == 1;
    std::fclose(f);
    cpuUs = static_cast<double>(ns) / 1e3;
    return ok;
}

bool RunOnce(Program& p) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    const double start = Now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
        if (!p.folder.empty() && chdir(p.folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (std::string& a : p.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    double last = start;
    double bytes = 0;
    double cpu = 0;
    bool done = false;
    char buf[65536];
    while (!done) {
        pollfd pfd{master, POLLIN, 0};
        const int ready = poll(&pfd, 1, kQuietMs);
        if (ready > 0) {
            const ssize_t got = read(master, buf, sizeof buf);
            if (got <= 0) break;  // gone before it slept
            last = Now();
            bytes += static_cast<double>(got);
            continue;
        }
        char state = 0;
        if (bytes > 0 && ReadProc(pid, state, cpu) && state == 'S') done = true;
    }
    if (done) {
        const char esc = '\x1b';
        (void)!write(master, &esc, 1);
        while (read(master, buf, sizeof buf) > 0) {}
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!done) return false;
    p.wall.push_back(last - start);
    p.cpu.push_back(cpu);
    p.bytes.push_back(bytes);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS 'NAME|[FOLDER|]PROGRAM ARG...' ...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string given = argv[i];
        const std::size_t bar = given.find('|');
        Program p;
        p.name = given.substr(0, bar);
        std::string rest = given.substr(bar + 1);
        if (const std::size_t second = rest.find('|'); second != std::string::npos) {
            p.folder = rest.substr(0, second);
            rest = rest.substr(second + 1);
        }
        for (std::size_t at = 0; at < rest.size();) {
            const std::size_t space = rest.find(' ', at);
            const std::size_t end = space == std::string::npos ? rest.size() : space;
            if (end > at) p.args.push_back(rest.substr(at, end - at));
            at = end + 1;
        }
        programs.push_back(p);
    }
    const std::size_t n = programs.size();
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < n; ++k) {
            Program& p = programs[(k + static_cast<std::size_t>(run)) % n];
            if (!RunOnce(p)) {
                std::fprintf(stderr, "%s: no first screen\n", p.name.c_str());
                return 1;
            }
        }
    }
    // Each against the first two programs (those measured, the rest yardsticks).
    const Program& one = programs[0];
    const Program& two = programs[n > 1 ? 1 : 0];
    std::printf("%-16s %9s %6s %6s %9s %6s %6s %7s   (medians of %d runs in turns)\n", "program", "wall us", "x",
                "x 2nd", "CPU us", "x", "x 2nd", "bytes", runs);
    for (const Program& p : programs) {
        const double wall = Median(p.wall);
        const double cpu = Median(p.cpu);
        std::printf("%-16s %9.0f %5.2fx %5.2fx %9.0f %5.2fx %5.2fx %7.0f\n", p.name.c_str(), wall,
                    Median(one.wall) / wall, Median(two.wall) / wall, cpu, Median(one.cpu) / cpu,
                    Median(two.cpu) / cpu, Median(p.bytes));
    }
    return 0;
}
