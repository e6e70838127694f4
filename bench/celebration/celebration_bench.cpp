// The celebrations of a day as a day list asks for them: the year's table
// computed once, then one day after another. The goal is at most 100 ns a day.
#include <benchmark/benchmark.h>

#include "celebration/celebrations.h"

namespace kal::bench {
namespace {

// A day of the year, then the next, wrapping at the year's end.
void BM_DayOfAComputedYear(benchmark::State& state) {
    const auto year = CelebrationsOfYear(2026, CalendarLayer::Czech);
    const DayNumber first = year->firstDay();
    const DayNumber days = year->lastDay() - first + 1;
    std::int64_t i = 0;
    for (auto _ : state) {
        auto day = year->day(first + static_cast<DayNumber>(i++ % days));
        benchmark::DoNotOptimize(day);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayOfAComputedYear);

// Through the reader a program keeps: the year looked up in the shared cache
// only when the day leaves it. Twenty years, so that the year changes too.
void BM_DayThroughTheReader(benchmark::State& state) {
    CelebrationCalendar calendar(CalendarLayer::Praha);
    const DayNumber first = DayNumberOfDate(1, 1, 2020);
    constexpr DayNumber kSpan = 20 * 365;
    for (DayNumber n = first; n < first + kSpan; n += 365) calendar.day(n);  // fill the cache
    std::int64_t i = 0;
    for (auto _ : state) {
        auto day = calendar.day(first + static_cast<DayNumber>(i++ % kSpan));
        benchmark::DoNotOptimize(day);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayThroughTheReader);

// What the once-a-year work costs: one calendar's year from the table.
void BM_ComputeYear(benchmark::State& state) {
    int year = 1970;
    for (auto _ : state) {
        YearCelebrations table(year, CalendarLayer::OstravaOpava);
        benchmark::DoNotOptimize(table.day(table.firstDay()));
        year = year == 2200 ? 1970 : year + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeYear);

}  // namespace
}  // namespace kal::bench
