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
#include "script_console.h"

namespace kal::dos::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kal-dos-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Harness {
    explicit Harness(int d = 5, int m = 3, int y = 1997) {
        todayDay = static_cast<std::int16_t>(d);
        todayMonth = static_cast<std::int16_t>(m);
        todayYear = static_cast<std::int16_t>(y);
        today = TodayDayNumber();
        store.setFile(dir.path() / "zapisy.dat");
        store.loadComments(true);
        app = std::make_unique<Liturdos>(screen, console, store, feasts);
        app->start();
    }
    int run() { return app->run(false); }
    std::string file() const { return ReadFile(dir.path() / "zapisy.dat"); }

    TempDir dir;
    Screen screen;
    ScriptConsole console;
    CommentStore store;
    FeastList feasts{FeastFileKind::Liturdos};
    std::unique_ptr<Liturdos> app;
    DayNumber today = 0;
};

}  // namespace kal::dos::test
