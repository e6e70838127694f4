// Start-up against a bare Qt window, and the two kinds of list redraw.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/day_number.h"
#include "win/date_dialog.h"
#include "win/main_form.h"
#include "win/ui/application.h"
#include "win/ui/form.h"
#include "win/ui/services.h"

extern char** environ;

namespace {

// Each iteration starts the program at path with no arguments and waits for it to exit, so the
// time covers process creation, the program's whole run and its teardown. A failed start, a death
// by signal or a nonzero exit code ends the benchmark with an error instead of a time.
void RunProcess(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(path), nullptr};
        if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the probe");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe failed");
            return;
        }
    }
}

void BM_StartToFirstPaint_Liturden(benchmark::State& state) { RunProcess(state, LITURDEN_PROBE); }
void BM_StartToFirstPaint_Minimal45Labels(benchmark::State& state) { RunProcess(state, MINIMAL_PROBE); }
BENCHMARK(BM_StartToFirstPaint_Minimal45Labels)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StartToFirstPaint_Liturden)->Unit(benchmark::kMillisecond)->Iterations(30);

// Set in main before the benchmarks run and deleted after them; both list benchmarks work on this
// one window.
kal::win::TForm1* form = nullptr;

void BM_OneDayMove(benchmark::State& state) {
    form->selectRow(5);
    bool down = true;
    for (auto _ : state) {
        // Alternating keeps the move inside the list: two rows each time.
        if (down)
            form->oneDayDown();
        else
            form->oneDayUp();
        down = !down;
        // The argument "paint" is 0 to time the move alone and 1 to add the drawing. repaint()
        // draws at once, while update() would only queue an event that this loop never processes.
        if (state.range(0)) form->repaint();
    }
}
BENCHMARK(BM_OneDayMove)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

void BM_FullRefill(benchmark::State& state) {
    for (auto _ : state) {
        form->pageDown();  // a page forward: all 15 rows
        if (state.range(0)) form->repaint();
    }
}
BENCHMARK(BM_FullRefill)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this must come first. The
    // last 0 leaves a value already set in the environment alone.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kal::ui::TApplication app(argc, argv);
    kal::ui::InstallDefaultEnvironment();
    QTemporaryDir dir;
    kal::ui::Env().programDir = dir.path().toStdString();
    form = kal::ui::CreateForm<kal::win::TForm1>(kal::TodayDayNumber(kal::SystemClock{}));
    kal::win::Form1 = form;
    form->show();
    // Until the window is on the screen a repaint paints nothing.
    QElapsedTimer waited;
    waited.start();
    // Exposure arrives as an event, so events must be processed while waiting. After 5 seconds the
    // wait ends either way.
    while (!(form->windowHandle() && form->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form->windowActivated();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kal::win::DestroyDateDialog();
    // Widgets must be gone before the application object, which is destroyed when main returns.
    delete form;
    return 0;
}
