/*
 * Every event passes through the notify override before Qt delivers it. There key state is
 * recorded, a form with KeyPreview sees a key press ahead of the widget, and hints and pop-up
 * menus are looked up along the chain of parents; what is not answered goes on to QApplication.
 * Invoke and notify both turn a std::exception into a message box, so the event loop goes on, and
 * both show nothing while Env has no dialogs.
 */
#include "win/ui/application.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QToolTip>

#include "win/ui/controls.h"
#include "win/ui/form.h"
#include "win/ui/menu.h"
#include "win/ui/text.h"

namespace kal::ui {

// installTranslator takes no ownership, so the translator is a member. If the file does not load,
// Qt's built-in texts stay.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The standard buttons speak Czech like the program's own messages, in
    // the words of Qt's own translation.
    if (qtTranslation_.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTranslation_);
}

TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

TrackedKeyState& TrackedKeys() {
    static TrackedKeyState keys;
    return keys;
}

namespace {

// Hints as the forms expect them: the nearest control with a hint speaks,
// a control whose hints are off stays silent.
bool ShowHintFor(QWidget* w, QHelpEvent* he) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        TControl* c = ControlOf(p);
        if (!c) continue;
        if (!c->ShowHint) break;
        if (!c->Hint.empty()) {
            QToolTip::showText(he->globalPos(), FromCp1250(c->Hint), w);
            return true;
        }
        // Stopping at the window keeps a dialog from showing the hint of the window that owns it.
        if (p->isWindow()) break;
    }
    QToolTip::hideText();
    return true;
}

bool PopupFor(QWidget* w, QContextMenuEvent* ce) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        TControl* c = ControlOf(p);
        if (c && c->PopupMenu) {
            c->PopupMenu->Popup(ce->globalPos());
            return true;
        }
        if (p->isWindow()) break;
    }
    return false;
}

}  // namespace

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Qt sends key events to its window objects too, which are not widgets; the casts
            // below hold only behind this check.
            if (receiver->isWidgetType()) {
                auto* ke = static_cast<QKeyEvent*>(event);
                const int vk = VirtualKeyOf(ke->key());
                // A repeat seen first (the key went down elsewhere) is no press either.
                if (vk && !ke->isAutoRepeat()) TrackedKeys().press(vk);
                auto* form = dynamic_cast<TForm*>(static_cast<QWidget*>(receiver)->window());
                if (vk && form && form->KeyPreview && form->OnKeyDown) {
                    int key = vk;
                    // A handler that throws ends inside Invoke, so the widget still gets the key.
                    Invoke([&] { form->OnKeyDown(key); });
                }
            }
            break;
        case QEvent::KeyRelease:
            if (receiver->isWidgetType()) {
                auto* ke = static_cast<QKeyEvent*>(event);
                // Auto-repeat can report releases while the key is still held; counting them would
                // make each repeat a new press.
                if (!ke->isAutoRepeat()) TrackedKeys().release(VirtualKeyOf(ke->key()));
            }
            break;
        case QEvent::ApplicationDeactivate:
            // A key let go in another application sends no release here and would seem held for
            // good. The press counts stay.
            TrackedKeys().clear();
            break;
        case QEvent::ToolTip:
            if (receiver->isWidgetType())
                return ShowHintFor(static_cast<QWidget*>(receiver), static_cast<QHelpEvent*>(event));
            break;
        case QEvent::ContextMenu:
            if (receiver->isWidgetType() &&
                PopupFor(static_cast<QWidget*>(receiver), static_cast<QContextMenuEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
        return false;
    }
}

void TApplication::Minimize() {
    if (mainForm_) mainForm_->showMinimized();
}

void TApplication::Restore() {
    if (!mainForm_) return;
    // Only the minimized bit is cleared, so a window that was maximized comes back maximized.
    mainForm_->setWindowState((mainForm_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mainForm_->show();
    mainForm_->raise();
    mainForm_->activateWindow();
}

bool TApplication::Active() const {
    if (Env().applicationActive) return Env().applicationActive();
    return applicationState() == Qt::ApplicationActive;
}

void TApplication::HandleException(const std::exception& e) {
    if (Env().dialogs) Env().dialogs->showMessage(FromUtf8(e.what()));
}

void Invoke(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        if (Env().dialogs) Env().dialogs->showMessage(FromUtf8(e.what()));
    }
}

}  // namespace kal::ui
