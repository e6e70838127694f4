/*
 * Supplies the desktop side of the program's services: message and input boxes, opening a file
 * through xdg-open, key code translation and the theme's button labels. InstallDefaultEnvironment
 * fills the one Environment that Env returns, and code such as TForm::ShowModal reads its hooks
 * from there. It has to run once the application object exists, because the platform name is not
 * known earlier.
 */
#include "win/ui/services.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "win/ui/application.h"
#include "win/ui/controls.h"
#include "win/ui/form.h"

namespace kal::ui {

namespace {

const QString kMessageTitle = QStringLiteral("LITURDEN");

// Null while there is no main form; the boxes then open without a parent.
QWidget* DialogParent() { return Application() ? Application()->mainForm() : nullptr; }

// The standard input box: a prompt, one edit field of up to 255 characters, OK and Cancel.
bool RunInputBox(const QString& caption, const QString& prompt, QString& value) {
    QDialog box(DialogParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(caption);
    box.setFont(QtFont(TFont{"MS Sans Serif", -12, false, QColor(0, 0, 0)}));
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(prompt, &box);
    auto* edit = new QLineEdit(value, &box);
    // A longer starting value is cut to 255 characters here. Selecting comes afterwards, since
    // such a cut drops the selection.
    edit->setMaxLength(255);
    edit->setMinimumWidth(320);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Measured only after the layout holds all three parts, so that the fixed size fits them.
    box.setFixedSize(box.sizeHint());
    // On Cancel the caller's value stays as it was.
    if (box.exec() != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}

class RealDialogs final : public Dialogs {
public:
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override {
        return RunInputBox(caption, prompt, value);
    }
    void showMessage(const QString& text) override {
        // The program's messages break lines with LF CR; Qt wants one LF.
        QString shown = text;
        // CR LF text is caught between the two passes: CR LF CR LF becomes CR LF LF here and LF LF
        // in the next, so two breaks stay two.
        shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox box(QMessageBox::NoIcon, kMessageTitle, shown, QMessageBox::Ok, DialogParent());
        box.exec();
    }
    bool warningYesNo(const QString& text) override {
        QMessageBox box(QMessageBox::Warning, kMessageTitle, text, QMessageBox::Yes | QMessageBox::No,
                        DialogParent());
        // What it asks is not undone: only a deliberate Yes goes on, Enter and Esc say no.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    void beep() override { QApplication::beep(); }
};

class RealOpener final : public DesktopOpener {
public:
    // True means only that xdg-open started; a crash or a non-zero exit is reported later through
    // failed. If it cannot start, the result is false and failed is not called.
    bool open(const std::filesystem::path& file, std::function<void()> failed) override {
        // xdg-open's exit says whether a program took the file. It may run that
        // program itself and end with it, so it is not waited for; nor is it
        // ever stopped. The URL carries the path's own bytes.
        auto* opener = new QProcess;
        opener->setProgram(QStringLiteral("xdg-open"));
        opener->setArguments({QStringLiteral("file://") +
                              QString::fromLatin1(QByteArray(file.c_str()).toPercentEncoding("/"))});
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        opener->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(opener, &QProcess::finished, opener,
                         [opener, failed = std::move(failed)](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0) failed();
                             // The process object is still emitting its signal here, so it may be
                             // deleted only once control is back in the event loop.
                             opener->deleteLater();
                         });
        opener->start();
        if (opener->waitForStarted()) return true;
        // No finished signal follows a failed start, so nothing else would delete the object.
        delete opener;
        return false;
    }
};

RealDialogs& TheRealDialogs() {
    static RealDialogs dialogs;
    return dialogs;
}

RealOpener& TheRealOpener() {
    static RealOpener opener;
    return opener;
}

}  // namespace

// Both Enter keys give VK_RETURN; a key without an entry gives 0.
int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_F1: return VK_F1;
    default: return 0;
    }
}

Environment& Env() {
    static Environment env;
    return env;
}

QString StandardButtonLabel(StandardButton button) {
    QDialogButtonBox::StandardButton which = QDialogButtonBox::Ok;
    switch (button) {
    case StandardButton::Ok: which = QDialogButtonBox::Ok; break;
    case StandardButton::Cancel: which = QDialogButtonBox::Cancel; break;
    case StandardButton::Yes: which = QDialogButtonBox::Yes; break;
    case StandardButton::No: which = QDialogButtonBox::No; break;
    }
    // The platform theme names the buttons; the box asks it as every dialog does.
    QDialogButtonBox box;
    QString label = box.addButton(which)->text();
    // Drops the mnemonic mark, so "&Yes" becomes "Yes". In a doubled "&&" only the second is
    // removed, which leaves the one literal ampersand it stands for.
    label.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return label;
}

Dialogs& SystemDialogs() { return TheRealDialogs(); }
DesktopOpener& SystemOpener() { return TheRealOpener(); }

void InstallDefaultEnvironment() {
    Environment& env = Env();
    env.dialogs = &TheRealDialogs();
    env.keys = &TrackedKeys();
    env.opener = &TheRealOpener();
    env.timerClock = nullptr;
    // Wayland does not let a client place its own windows. The prefix test also covers variants
    // such as wayland-egl.
    env.windowPositions = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Asks for the primary screen at each call, so a changed screen is noticed; without a screen
    // the width is 0.
    env.screenWidth = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    };
    // With no runner set, TForm::ShowModal falls back to QDialog's exec.
    env.modalRunner = nullptr;
    env.applicationActive = nullptr;
}

}  // namespace kal::ui
