// The liturgy binary's whole run over 500 years (1 January 1700 to
// 31 December 2199), output to /dev/null: start, load, compute, write, exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/engine/full_stores.h"
#include "data/comment_store.h"
#include "scratch_files.h"

extern char** environ;

namespace kal::bench {
namespace {

// A scratch folder, with full data files when asked.
class DataDir {
public:
    explicit DataDir(bool full) {
        if (full) {
            test::WriteBytes(dir_ / "zapisy.dat", SerializeComments(FullComments()));
            test::WriteBytes(dir_ / "liturden.sva", FullFeastFile(FeastFileKind::Liturden));
            test::WriteBytes(dir_ / "svatky.dat", FullFeastFile(FeastFileKind::Liturdos));
        }
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    test::ScratchDir dir_;
};

// Exit code of one run with stdout on /dev/null.
int RunOnce(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// command: the words after the binary, before the range and the directory.
void BM_Printer500Years(benchmark::State& state, bool full, std::vector<std::string> command) {
    const DataDir dir(full);
    std::vector<std::string> args = {LITURGY_BINARY};
    args.insert(args.end(), command.begin(), command.end());
    args.insert(args.end(), {"--from", "1700-01-01", "--days", "182621", "--dir", dir.path().string()});
    for (auto _ : state) {
        if (RunOnce(args) != 0) {
            state.SkipWithError("liturgy failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 182621);
}
using Words = std::vector<std::string>;
BENCHMARK_CAPTURE(BM_Printer500Years, win_no_files, false, Words{"rows", "--style", "win", "--format", "text"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Printer500Years, win_full_files, true, Words{"rows", "--style", "win", "--format", "text"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Printer500Years, dos_full_files, true, Words{"rows", "--style", "dos", "--format", "text"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Printer500Years, csv_full_files, true, Words{"rows", "--style", "win", "--format", "csv"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Printer500Years, json_full_files, true, Words{"rows", "--format", "json"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Printer500Years, ics_full_files, true, Words{"ics"})
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// Two commands run in turns, each pair on the same machine within moments of
// each other, so that a busy machine slows both alike. Reports both medians
// and the median of the pairs' ratios (first / second); the benchmark's own
// time is the first command's.
void RunPairs(benchmark::State& state, const std::vector<std::string>& first, const std::vector<std::string>& second) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> a, b, ratio;
    bool firstFirst = true;
    for (auto _ : state) {
        double t[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool runFirst = (k == 0) == firstFirst;
            const Clock::time_point start = Clock::now();
            if (RunOnce(runFirst ? first : second) != 0) {
                state.SkipWithError("a run failed");
                return;
            }
            t[runFirst ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        firstFirst = !firstFirst;  // neither always runs on a cache the other warmed
        state.SetIterationTime(t[0]);
        a.push_back(t[0]);
        b.push_back(t[1]);
        ratio.push_back(t[0] / t[1]);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["first_ms"] = 1000 * median(a);
    state.counters["second_ms"] = 1000 * median(b);
    state.counters["ratio"] = median(ratio);
}

std::vector<std::string> PrinterArgs(const DataDir& dir) {
    return {LITURGY_BINARY, "rows", "--from", "1700-01-01", "--days", "182621", "--dir", dir.path().string()};
}

// The printer's whole run against the hand-written loop computing the same
// rows without printing them.
void BM_PrinterAgainstHandLoop(benchmark::State& state) {
    const DataDir none(false);
    RunPairs(state, PrinterArgs(none), {HAND_LOOP_BINARY});
}
BENCHMARK(BM_PrinterAgainstHandLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The printer's whole run with 400 comments and 400 feasts against no files.
void BM_PrinterFullAgainstNoFiles(benchmark::State& state) {
    const DataDir full(true);
    const DataDir none(false);
    RunPairs(state, PrinterArgs(full), PrinterArgs(none));
}
BENCHMARK(BM_PrinterFullAgainstNoFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace kal::bench
