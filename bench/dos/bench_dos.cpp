// The drawing of the day list into the screen model and onto a terminal.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "data/comment_commands.h"
#include "dos/screen_layout.h"
#include "dos/terminal.h"
#include "data/store_lookup.h"

namespace kal::dos {
namespace {

struct Stores {
    Stores() {
        std::vector<CommentEntry> comments;
        for (int i = 0; i < maxComments; ++i) comments.push_back({60000 + i * 3, "komentar cislo " + std::to_string(i)});
        store.assignEntries(comments);
        std::vector<FeastEntry> entries;
        for (int d = 1; d <= 366; ++d) entries.push_back({feastKey(d % 28 + 1, d % 12 + 1), "svatek"});
        feasts.assignEntries(entries);
    }
    CommentStore store;
    FeastList feasts{FeastFileKind::Liturdos};
    StoreLookup lookup{store, feasts};
};

// A full list pass: clear the list area and draw 20 rows, with full stores.
void BM_FullListPass(benchmark::State& state) {
    Stores s;
    Screen screen;
    drawScreen(screen);
    DayNumber first = 61390;
    for (auto _ : state) {
        screen.textBackground(Blue);
        screen.clear();
        for (int row = 1; row <= kRowCount; ++row) drawDayRow(screen, &s.lookup, first, row, 5);
        benchmark::DoNotOptimize(screen.at(10, 10));
    }
}
BENCHMARK(BM_FullListPass);

// A one-row move: the old and the new selected row and the row after it.
void BM_OneRowMove(benchmark::State& state) {
    Stores s;
    Screen screen;
    drawScreen(screen);
    int selected = 5;
    for (auto _ : state) {
        selected = selected == 5 ? 6 : 5;
        if (selected < kRowCount) drawDayRow(screen, &s.lookup, 61390, selected + 1, selected);
        if (selected > 1) drawDayRow(screen, &s.lookup, 61390, selected - 1, selected);
        drawDayRow(screen, &s.lookup, 61390, selected, selected);
        benchmark::DoNotOptimize(screen.at(10, 10));
    }
}
BENCHMARK(BM_OneRowMove);

// What the terminal receives for a one-row move, through curses into memory.
void BM_TerminalBytesOneRowMove(benchmark::State& state) {
    Stores s;
    Screen screen;
    // curses writes through the descriptor, so a file counts the bytes.
    std::FILE* out = std::tmpfile();
    auto written = [out] {
        std::fflush(out);
        struct stat st {};
        ::fstat(fileno(out), &st);
        return static_cast<std::size_t>(st.st_size);
    };
    std::FILE* in = std::fopen("/dev/null", "r");
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    double bytes = 0;
    {
        TerminalConsole terminal(screen, {out, in, "xterm-256color", false, false});
        drawScreen(screen);
        for (int row = 1; row <= kRowCount; ++row) drawDayRow(screen, &s.lookup, 61390, row, 5);
        terminal.show();
        int selected = 5;
        long moves = 0;
        const std::size_t before = written();
        for (auto _ : state) {
            selected = selected == 5 ? 6 : 5;
            drawDayRow(screen, &s.lookup, 61390, selected + 1, selected);
            drawDayRow(screen, &s.lookup, 61390, selected - 1, selected);
            drawDayRow(screen, &s.lookup, 61390, selected, selected);
            terminal.show();
            ++moves;
        }
        bytes = static_cast<double>(written() - before) / static_cast<double>(moves);
        terminal.close();
    }
    state.counters["bytes_per_move"] = bytes;
    std::fclose(out);
    std::fclose(in);
}
BENCHMARK(BM_TerminalBytesOneRowMove);

}  // namespace
}  // namespace kal::dos

BENCHMARK_MAIN();
