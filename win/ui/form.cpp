#include "win/ui/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "win/ui/services.h"
#include "win/ui/text.h"

namespace kal::ui {

TForm::TForm(QWidget* parent) : QDialog(parent), TControl(this) {
    parentFont_ = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(pal);
    setAutoFillBackground(true);
    SetMinimizeButton(false);
    setSizeGripEnabled(false);
}

TForm::~TForm() {
    if (Application() && Application()->mainForm() == this) Application()->setMainForm(nullptr);
}

void TForm::SetCaption(std::string cp1250) { setWindowTitle(FromCp1250(cp1250)); }

void TForm::SetClientSize(int w, int h) {
    clientWidth_ = w;
    clientHeight_ = h;
    width_ = w;
    height_ = h;
    setFixedSize(w, h);
}

void TForm::SetMinimizeButton(bool on) {
    Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    f |= on ? (Qt::Window | Qt::WindowMinimizeButtonHint) : Qt::Dialog;
    setWindowFlags(f);
}

int TForm::OuterLeft() const { return frameGeometry().x(); }
int TForm::OuterTop() const { return frameGeometry().y(); }
int TForm::OuterWidth() const { return std::max(frameGeometry().width(), width()); }
void TForm::MoveOuter(int left, int top) { move(left, top); }

int TForm::ShowModal() {
    modal_ = true;
    int r = Env().modalRunner ? Env().modalRunner(*this) : exec();
    modal_ = false;
    return r == mrOk ? mrOk : mrCancel;
}

void TForm::Close() { close(); }

void TForm::setVisible(bool visible) {
    // Qt's own placement leaves room for a frame it guesses; the window
    // belongs in the middle of the screen with the frame it really has.
    if (visible && !isVisible()) CenterOnScreen();
    QDialog::setVisible(visible);
}

QPoint TForm::CentredPosition() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return pos();
    const QRect desk = s->geometry();
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int outerWidth = width() + m.left() + m.right();
    const int outerHeight = height() + m.top() + m.bottom();
    return {desk.x() + (desk.width() - outerWidth) / 2, desk.y() + (desk.height() - outerHeight) / 2};
}

void TForm::CenterOnScreen() {
    move(CentredPosition());
    centredAt_ = pos();
}

void TForm::ScaleBy(int m, int d) {
    if (m <= 0 || d <= 0) return;
    font_.height = MulDiv(font_.height, m, d);
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all)
        if (TControl* c = ControlOf(w)) c->ScaleControl(m, d);
    // Controls that take the form's font follow the scaled form font.
    for (QWidget* w : all)
        if (TControl* c = ControlOf(w); c && c->ParentFont()) c->FontChanged();
    SetClientSize(MulDiv(clientWidth_, m, d), MulDiv(clientHeight_, m, d));
    Realign();
}

void TForm::Realign() {
    int topUsed = 0;
    const QList<QWidget*> kids = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : kids)
        if (TControl* c = ControlOf(w); c && c->Align == TAlign::Top) {
            c->SetBounds(0, topUsed, clientWidth_, c->Height());
            topUsed += c->Height();
        }
    for (QWidget* w : kids)
        if (TControl* c = ControlOf(w); c && c->Align == TAlign::Right)
            c->SetBounds(clientWidth_ - c->Width(), topUsed, c->Width(), clientHeight_ - topUsed);
}

void TForm::FontChanged() { setFont(QtFont(font_)); }

bool TForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // By now the window manager has framed the window: centre it again
        // unless something has moved it since it was shown.
        if (centredAt_ && pos() == *centredAt_) CenterOnScreen();
        centredAt_.reset();
        Invoke(OnActivate);
    }
    return QDialog::event(e);
}

void TForm::closeEvent(QCloseEvent* e) {
    // The main window closes at once; only dialogs turn a close into Cancel.
    if (modal_)
        QDialog::closeEvent(e);
    else
        e->accept();
}

void TForm::wheelEvent(QWheelEvent* e) {
    if (!OnMouseWheel) {
        QDialog::wheelEvent(e);
        return;
    }
    e->accept();
    // Fine-grained wheels and touchpads send parts of a notch (120).
    constexpr int kNotch = QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ += e->angleDelta().y();
    const QPoint at = e->position().toPoint();
    for (; wheelTurned_ >= kNotch; wheelTurned_ -= kNotch) Invoke([&] { OnMouseWheel(true, at); });
    for (; wheelTurned_ <= -kNotch; wheelTurned_ += kNotch) Invoke([&] { OnMouseWheel(false, at); });
}

void TForm::reject() {
    // Esc closes dialogs only; the main window has its own Esc command.
    if (modal_ || isModal()) QDialog::reject();
}

}  // namespace kal::ui
