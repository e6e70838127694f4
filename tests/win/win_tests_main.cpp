// One executable for the window's tests; the first argument names the suite.
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "win/ui/application.h"
#include "win_suites.h"

int main(int argc, char** argv) {
    kal::ui::TApplication app(argc, argv);
    const auto& suites = kal::wintest::Suites();
    if (argc < 2 || !suites.count(argv[1])) {
        for (const auto& [name, make] : suites) std::printf("%s\n", name.c_str());
        return argc < 2 ? 0 : 2;
    }
    std::unique_ptr<QObject> suite = suites.at(argv[1])();
    // QTest sees the remaining arguments.
    argv[1] = argv[0];
    return QTest::qExec(suite.get(), argc - 1, argv + 1);
}
