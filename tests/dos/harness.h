#pragma once
// The program over a scripted console, with its stores in a scratch directory.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/comment_store.h"
#include "data/feast_list.h"
#include "dos/main_loop.h"
#include "scratch_files.h"
#include "script_console.h"

namespace kal::dos::test {

using TempDir = kal::test::ScratchDir;

// The file's bytes, or nothing when it is not there (yet).
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Harness {
    explicit Harness(int d = 5, int m = 3, int y = 1997)
        : today(DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                                static_cast<std::int16_t>(y))) {
        store.setFile(dir.path() / "zapisy.dat");
        store.loadComments(true);
        app = std::make_unique<Liturdos>(screen, console, store, feasts, today);
        app->start();
    }
    int run() { return app->run(false); }
    std::string file() const { return ReadFile(dir.path() / "zapisy.dat"); }
    // The comments as a file the program finds at its start.
    void saveComments(std::vector<CommentEntry> entries) {
        store.saveComments([&](CommentStore& s) {
            s.assignEntries(std::move(entries));
            return true;
        });
    }

    DayNumber firstDay() const { return app->days().firstDay(); }
    // As the screen counts the list rows, from 1.
    int selectedRow() const { return app->days().selectedRow() + 1; }

    // Scripts the keys that bring the list there: the date entry, then Down.
    // A day after 2199 is typed as a day of December 2199, which the entry
    // takes as it is.
    void scriptGoTo(DayNumber first, int row) {
        std::int16_t d = 0, m = 0, y = 0;
        DateOfDayNumber(first, d, m, y);
        if (y > 2199) {
            d = static_cast<std::int16_t>(first - DayNumberOfDate(0, 12, 2199));
            m = 12;
            y = 2199;
        }
        console.key('d').keys(std::to_string(d) + "\r" + std::to_string(m) + "\r" + std::to_string(y) + "\r");
        for (int r = 1; r < row; ++r) console.ext(KeyDown);
    }

    TempDir dir;
    Screen screen;
    ScriptConsole console;
    CommentStore store;
    FeastList feasts{FeastFileKind::Liturdos};
    DayNumber today;
    std::unique_ptr<Liturdos> app;
};

}  // namespace kal::dos::test
