#pragma once
// The program over a scripted console, with its stores in a scratch directory.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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

    TempDir dir;
    Screen screen;
    ScriptConsole console;
    CommentStore store;
    FeastList feasts{FeastFileKind::Liturdos};
    DayNumber today;
    std::unique_ptr<Liturdos> app;
};

}  // namespace kal::dos::test
