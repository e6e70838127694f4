// Loading and saving a comments file with the full 400 entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/engine/full_stores.h"
#include "data/comment_store.h"
#include "scratch_files.h"

namespace kal::bench {
namespace {

using test::ScratchDir;

void BM_ParseComments400(benchmark::State& state) {
    const std::string image = SerializeComments(FullComments());
    for (auto _ : state) {
        std::vector<CommentEntry> entries = ParseComments(image, "zapisy.dat");
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_ParseComments400);

void BM_SerializeComments400(benchmark::State& state) {
    const std::vector<CommentEntry> entries = FullComments();
    for (auto _ : state) {
        std::string image = SerializeComments(entries);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_SerializeComments400);

// From a real file: open, read, parse.
void BM_LoadComments400(benchmark::State& state) {
    const ScratchDir dir;
    const std::filesystem::path file = dir.path() / "zapisy.dat";
    {
        std::ofstream out(file, std::ios::binary);
        out << SerializeComments(FullComments());
    }
    CommentStore store(file);
    for (auto _ : state) {
        store.loadComments(/*createIfMissing=*/false);
        benchmark::DoNotOptimize(store.count());
    }
    if (store.count() != maxComments) state.SkipWithError("the file did not load 400 entries");
}
BENCHMARK(BM_LoadComments400)->UseRealTime();

// The save after every change: temporary file, fsync, rename. Its time is
// the disk's, so the real time is what counts.
void BM_SaveComments400(benchmark::State& state) {
    const ScratchDir dir;
    CommentStore store(dir.path() / "zapisy.dat");
    store.assignEntries(FullComments());
    for (auto _ : state) store.saveComments([](CommentStore&) { return true; });
}
BENCHMARK(BM_SaveComments400)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kal::bench
