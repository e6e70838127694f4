// The liturgy binary's whole run over 500 years (1 January 1700 to
// 31 December 2199), output to /dev/null: start, load, compute, write, exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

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

}  // namespace
}  // namespace kal::bench
