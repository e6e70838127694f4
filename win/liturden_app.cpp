/*
 * Takes the window program from its arguments to its exit. Help and version are answered first,
 * since they need no display; then Qt starts under a guard that words a failed connection itself.
 * The main form is made only after the instance channel is claimed, so a second start never builds
 * a window. An optional event filter ends the run after the first useful paint.
 */
#include "win/liturden_app.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/data_home.h"
#include "engine/day_number.h"
#include "win/date_dialog.h"
#include "win/main_form.h"
#include "win/single_instance.h"
#include "win/ui/application.h"
#include "win/ui/form.h"
#include "win/ui/pictures.h"
#include "win/ui/services.h"
#include "kal_version.h"


namespace kal::win {

namespace {

const char kHelp[] =
    "Použití: liturden [--help] [--version]\n"
    "\n"
    "Liturgický kalendář v okně: dnešek a dalších 14 dní s týdnem žaltáře,\n"
    "cyklem nedělních čtení, liturgickou dobou, pohyblivými svátky, vašimi\n"
    "svátky a výročími (liturden.sva) a komentáři (zapisy.dat).\n"
    "\n"
    "Soubory zapisy.dat, liturden.sva, liturden.ini a liturden.txt leží\n"
    "v adresáři programu. U instalace pro všechny uživatele (balíček), nebo kde\n"
    "do adresáře programu zapisovat nelze, leží ve složce\n"
    "$XDG_DATA_HOME/liturgicky-kalendar, obvykle ~/.local/share/liturgicky-kalendar;\n"
    "první spuštění ji založí a zkopíruje do ní ukázkové svátky. Tamtéž pak\n"
    "čtou liturdos a liturgy, ledaže je spustíte v adresáři se zapisy.dat.\n"
    "\n"
    "Běží nejvýš jedna instance; další spuštění jen přenese běžící okno\n"
    "do popředí.\n"
    "\n"
    "Ovládání: šipky a kolečko myši po dni, PgUp/PgDn na okraj seznamu a odtud\n"
    "o 14 dní, Home dnešek, Enter komentář, F1 vysvětlivky, Esc minimalizace;\n"
    "pravé tlačítko myši mění velikost okna.\n";

const char kNoDisplay[] = "liturden: okno není kde ukázat, grafický displej ";
const char kNoDisplayHint[] = "LITURDEN potřebuje grafické prostředí; v terminálu poslouží liturdos.\n";

// --help and --version: a write that fails (a full disk) is said and fails the program.
int PrintInformation(const char* text) {
    std::fputs(text, stdout);
    // The result of fputs is not needed: a failed write either shows at the flush or has left the
    // stream's error flag set.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int error = errno;
    std::fprintf(stderr, "liturden: zápis výstupu selhal: %s\n", std::strerror(error));
    return 1;
}

// While the application connects to the window system: a display that
// cannot be reached ends the program with a message of its own, where Qt
// would abort with advice to reinstall it. Qt's other messages of the start
// are passed on afterwards.
class FailedDisplayGuard {
public:
    FailedDisplayGuard() { previous_ = qInstallMessageHandler(&Collect); }
    ~FailedDisplayGuard() {
        // The old handler goes back first; otherwise the replayed messages would land in Collect
        // again and grow held_ while it is being walked.
        qInstallMessageHandler(previous_);
        for (const Held& m : held_) qt_message_output(m.type, QMessageLogContext(), m.text);
        held_.clear();
    }
    FailedDisplayGuard(const FailedDisplayGuard&) = delete;
    FailedDisplayGuard& operator=(const FailedDisplayGuard&) = delete;

private:
    struct Held {
        QtMsgType type;
        QString text;
    };
    // With DISPLAY=:1 and WAYLAND_DISPLAY=wayland-0 the message gets " (DISPLAY=:1,
    // WAYLAND_DISPLAY=wayland-0)"; with no variable set the brackets are left out.
    static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtFatalMsg) {
            held_.push_back({type, text});
            return;
        }
        std::string named;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            if (const char* value = std::getenv(name); value && *value)
                named += std::string(named.empty() ? " (" : ", ") + name + "=" + value;
        const std::string message =
            std::string(kNoDisplay) + "není dostupný" + (named.empty() ? "" : named + ")") + ".\n" + kNoDisplayHint;
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
        // Qt aborts once a fatal message's handler returns, so the program ends here. _Exit runs
        // no destructors or exit handlers on the half-built application.
        std::_Exit(1);
    }
    // Static, because Qt takes a plain function as its message handler and Collect has no object
    // to store into.
    static inline std::vector<Held> held_;
    QtMessageHandler previous_ = nullptr;
};

// Ends the program after the first paint of the main window or a control on
// it that comes once the first activation has filled the list (on some
// platforms the window is painted before it is activated).
class FirstPaintWatcher final : public QObject {
public:
    using QObject::QObject;
    // Watches without swallowing: each event goes on to the base class. The filter sits on the
    // application and sees every object's events, so the widget's window is compared with Form1,
    // which also holds for Form1 itself.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_ && Form1 && Form1->activated()) {
            const auto* widget = qobject_cast<const QWidget*>(o);
            if (widget && widget->window() == Form1) {
                done_ = true;
                // The zero timer lets the current paint finish before the event loop is told to
                // stop.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool done_ = false;
};

}  // namespace

// The first known argument wins, so `--version --help` prints the version. The result is the exit
// code of the printing, or -1 when there was nothing to print and the program should start; other
// arguments are passed over.
int HandleInformationArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return PrintInformation(kHelp);
        if (std::strcmp(argv[i], "--version") == 0)
            return PrintInformation((std::string("liturden ") + KAL_VERSION + "\n").c_str());
    }
    return -1;
}

// An empty variable counts as unset. QT_QPA_PLATFORM is enough by itself, as it can name a Qt
// platform that needs no display, such as offscreen.
std::optional<std::string> MissingDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
    return std::string(kNoDisplay) + "není nastaven (proměnná DISPLAY ani WAYLAND_DISPLAY).\n" + kNoDisplayHint;
}

int RunLiturden(int argc, char** argv, const RunOptions& options) {
    if (const int code = HandleInformationArguments(argc, argv); code >= 0) return code;
    if (const auto missing = MissingDisplay()) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }

    // Optional, so that the application can be built inside the guard's block and outlive it: the
    // guard covers the connection to the display and nothing later.
    std::optional<ui::TApplication> started;
    {
        const FailedDisplayGuard guard;
        started.emplace(argc, argv);
    }
    ui::TApplication& app = *started;
    QGuiApplication::setDesktopFileName(QStringLiteral("liturden"));
    // Every window shows the application's icon.
    QApplication::setWindowIcon(ui::ProgramIcon());
    ui::InstallDefaultEnvironment();
    // Qt's own path would lose a folder name that is not UTF-8.
    ui::Env().programDir = ProgramDirectory(argv[0]);
    const DayNumber today = TodayDayNumber(SystemClock{});

    // Needs the application object, which applicationFilePath relies on. The name follows the
    // program file's name.
    InstanceChannel channel(InstanceChannelName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    // Another instance holds the channel; for this start that is a success, not an error.
    if (!channel.claim()) return 0;

    Form1 = ui::CreateForm<TForm1>(today);
    channel.onNotified = [] {
        // The pointer is tested because the channel lives until the function returns, longer than
        // the form.
        if (Form1) ui::Invoke([] { Form1->bringToFront(); });
    };
    FirstPaintWatcher watcher;
    if (options.exitAfterFirstPaint) qApp->installEventFilter(&watcher);

    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    const int code = app.exec();

    // The dialog and the form are deleted by hand while the application still exists: Qt widgets
    // must not outlive it, and `started` is destroyed only on return.
    DestroyDateDialog();
    delete Form1;
    Form1 = nullptr;
    (void)code;
    return 0;
}

}  // namespace kal::win
