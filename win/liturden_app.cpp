#include "win/liturden_app.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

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
    "v adresáři programu. Kde do něj zapisovat nelze (program instalovaný\n"
    "do /usr/bin), leží ve složce $XDG_DATA_HOME/liturgicky-kalendar, obvykle\n"
    "~/.local/share/liturgicky-kalendar; první spuštění ji založí a zkopíruje\n"
    "do ní ukázkové svátky. Program liturdos spouštějte v téže složce, pak\n"
    "oba sdílejí komentáře.\n"
    "\n"
    "Běží nejvýš jedna instance; další spuštění jen přenese běžící okno\n"
    "do popředí.\n"
    "\n"
    "Ovládání: šipky a kolečko myši po dni, PgUp/PgDn na okraj seznamu a odtud\n"
    "o 14 dní, Home dnešek, Enter komentář, F1 vysvětlivky, Esc minimalizace;\n"
    "pravé tlačítko myši mění velikost okna.\n";

// Ends the program after the first paint of the main window or a control on
// it that comes once the first activation has filled the list (on some
// platforms the window is painted before it is activated).
class FirstPaintWatcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_ && Form1 && !Form1->firstActivation) {
            const auto* widget = qobject_cast<const QWidget*>(o);
            if (widget && widget->window() == Form1) {
                done_ = true;
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool done_ = false;
};

}  // namespace

int HandleInformationArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("liturden %s\n", KAL_VERSION);
            return 0;
        }
    }
    return -1;
}

int RunLiturden(int argc, char** argv, const RunOptions& options) {
    if (const int code = HandleInformationArguments(argc, argv); code >= 0) return code;

    ui::TApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("liturden"));
    // Every window shows the application's icon.
    QApplication::setWindowIcon(ui::ProgramIcon());
    ui::InstallDefaultEnvironment();
    const DayNumber today = TodayDayNumber(SystemClock{});

    InstanceChannel channel(InstanceChannelName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    if (!channel.claim()) return 0;

    Form1 = ui::CreateForm<TForm1>(today);
    channel.onNotified = [] {
        if (Form1) ui::Invoke([] { Form1->bringToFront(); });
    };
    FirstPaintWatcher watcher;
    if (options.exitAfterFirstPaint) qApp->installEventFilter(&watcher);

    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    const int code = app.exec();

    DestroyDateDialog();
    delete Form1;
    Form1 = nullptr;
    (void)code;
    return 0;
}

}  // namespace kal::win
