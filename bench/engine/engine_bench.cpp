// The day computation and the row texts, per day, as a refill of the day
// list runs them: nothing cached, every lookup scanned in full.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "bench/engine/full_stores.h"
#include "data/comment_commands.h"
#include "dos/day_row_layout.h"
#include "engine/day_row.h"
#include "engine/liturgical_day.h"
#include "data/store_lookup.h"

namespace kal::bench {
namespace {

// The two stores and the context of one program.
struct Program {
    CommentStore comments;
    FeastList feasts;
    StoreLookup lookup{comments, feasts};
    DayContext ctx;

    Program(kal::Program program, bool full)
        : feasts(program == kal::Program::Liturden ? FeastFileKind::Liturden : FeastFileKind::Liturdos) {
        if (full) {
            comments.assignEntries(FullComments());
            feasts.assignEntries(FullFeasts(feasts.kind()));
        }
        ctx.program = program;
        ctx.lookup = &lookup;
    }
};

DayNumber DayOf(std::int64_t i) { return FirstDay() + static_cast<DayNumber>(i % kDaySpan); }

void BM_ComputeDayRecord(benchmark::State& state, kal::Program program, bool full) {
    const Program p(program, full);
    DayRecord rec;
    std::int64_t i = 0;
    for (auto _ : state) {
        ComputeDayRecord(DayOf(i++), rec, p.ctx);
        benchmark::DoNotOptimize(rec);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ComputeDayRecord, liturden_empty, kal::Program::Liturden, false);
BENCHMARK_CAPTURE(BM_ComputeDayRecord, liturden_full, kal::Program::Liturden, true);
BENCHMARK_CAPTURE(BM_ComputeDayRecord, liturdos_empty, kal::Program::Liturdos, false);
BENCHMARK_CAPTURE(BM_ComputeDayRecord, liturdos_full, kal::Program::Liturdos, true);

// Full stores against empty ones in the same run: blocks of the same days
// computed in turns with each, so that a busy machine slows both alike. The
// benchmark's time is the full stores' block; "ratio" is the median of the
// blocks' full / empty, "full_ns" and "empty_ns" the medians per day.
void BM_FullAgainstEmptyStores(benchmark::State& state, kal::Program program) {
    using Clock = std::chrono::steady_clock;
    const Program full(program, true);
    const Program empty(program, false);
    constexpr int kBlock = 2048;
    DayRecord rec;
    std::vector<double> ratios, fullDay, emptyDay;
    std::int64_t first = 0;
    for (auto _ : state) {
        double t[2];
        for (const Program* p : {&full, &empty}) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlock; ++i) {
                ComputeDayRecord(DayOf(first + i), rec, p->ctx);
                benchmark::DoNotOptimize(rec);
            }
            t[p == &full ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        first += kBlock;
        state.SetIterationTime(t[0]);
        fullDay.push_back(1e9 * t[0] / kBlock);
        emptyDay.push_back(1e9 * t[1] / kBlock);
        ratios.push_back(t[0] / t[1]);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["full_ns"] = median(fullDay);
    state.counters["empty_ns"] = median(emptyDay);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK_CAPTURE(BM_FullAgainstEmptyStores, liturden, kal::Program::Liturden)->UseManualTime();
BENCHMARK_CAPTURE(BM_FullAgainstEmptyStores, liturdos, kal::Program::Liturdos)->UseManualTime();

// The same days without any lookup: the arithmetic and the texts alone.
void BM_ComputeDayRecord_NoLookup(benchmark::State& state) {
    DayContext ctx;
    DayRecord rec;
    std::int64_t i = 0;
    for (auto _ : state) {
        ComputeDayRecord(DayOf(i++), rec, ctx);
        benchmark::DoNotOptimize(rec);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeDayRecord_NoLookup);

// ComputeDayRecord and the three row texts; the difference to
// BM_ComputeDayRecord is what the texts add.
void BM_ComposeDayRow(benchmark::State& state, bool full) {
    const Program p(kal::Program::Liturden, full);
    DayRecord rec;
    DayRow row;
    std::int64_t i = 0;
    for (auto _ : state) {
        ComposeDayRow(DayOf(i++), rec, row, p.ctx);
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ComposeDayRow, empty, false);
BENCHMARK_CAPTURE(BM_ComposeDayRow, full, true);

// One refill of LITURDEN's 15 rows with full stores.
void BM_Refill15(benchmark::State& state, bool full) {
    const Program p(kal::Program::Liturden, full);
    DayRecord rec;
    std::array<DayRow, 15> rows;
    std::int64_t first = 0;
    for (auto _ : state) {
        for (int r = 0; r < 15; ++r) ComposeDayRow(DayOf(first + r), rec, rows[static_cast<std::size_t>(r)], p.ctx);
        benchmark::DoNotOptimize(rows);
        first += 14;  // a page down
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Refill15, empty, false);
BENCHMARK_CAPTURE(BM_Refill15, full, true);

// LITURDOS's row: the layout of the fields and the 78 characters, over
// records computed beforehand.
void BM_DosRowLayoutAndText(benchmark::State& state) {
    const Program p(kal::Program::Liturdos, true);
    std::array<DayRecord, 64> recs;
    for (std::size_t k = 0; k < recs.size(); ++k) ComputeDayRecord(DayOf(static_cast<std::int64_t>(k) * 5), recs[k], p.ctx);
    dos::DosRowLayout layout;
    std::string text;
    std::size_t k = 0;
    for (auto _ : state) {
        const DayRecord& rec = recs[k++ % recs.size()];
        dos::LayoutDosRow(rec, static_cast<int>(k % 7) + 1, k % 20 == 0, layout);
        dos::DosRowText(layout, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DosRowLayoutAndText);

// A whole LITURDOS row: the record with full stores, its layout and text.
void BM_DosRow(benchmark::State& state) {
    const Program p(kal::Program::Liturdos, true);
    DayRecord rec;
    dos::DosRowLayout layout;
    std::string text;
    std::int64_t i = 0;
    for (auto _ : state) {
        const DayNumber n = DayOf(i++);
        ComputeDayRecord(n, rec, p.ctx);
        dos::LayoutDosRow(rec, WeekdayOfDayNumber(n), false, layout);
        dos::DosRowText(layout, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DosRow);

}  // namespace
}  // namespace kal::bench
