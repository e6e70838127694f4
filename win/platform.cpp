/*
 * Puts integer rectangles, font records and std::function events on top of Qt widgets. An input
 * event first passes TApplication::notify, which tracks keys, shows them to the form and serves
 * hints and context menus; then the widget gets it and calls its handler through Invoke, where an
 * exception ends in a message box. Dialogs, file opening and modal runs go through the shared
 * Env(), which InstallDefaultEnvironment fills once the application object exists; until then
 * error messages are dropped. Scaling starts at TForm::ScaleBy and works on the sizes stored in
 * the controls, so these must follow every change of geometry.
 */
#include "win/platform.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <cmath>

#include "codepage/text_encoding.h"

namespace kal::ui {

// --- texts -----------------------------------------------------------------

QString FromCp1250(std::string_view bytes) {
    // Built once, on the first call. Each byte maps to exactly one UTF-16 unit, which is why the
    // result below can be given its final length beforehand.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = QChar(static_cast<char16_t>(ToUnicode(CodePage::Cp1250, static_cast<unsigned char>(b))));
        return t;
    }();
    // The characters start out uninitialized; the loop writes every one of them, since the string
    // is as long as the input.
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = s.data();
    for (unsigned char c : bytes) *out++ = table[c];
    return s;
}

std::optional<std::string> ToCp1250(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is looked up once as a whole. One
    // character without a byte discards the entire result, not just that character.
    for (char32_t ch : text.toUcs4()) {
        const auto b = FromUnicode(CodePage::Cp1250, ch);
        if (!b) return std::nullopt;
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

std::string Cp1250(std::string_view utf8) {
    // This is the converter from codepage, not the one-argument FromUtf8 below. If it yields no
    // value the caller gets an empty string.
    return FromUtf8(CodePage::Cp1250, utf8, '?').value_or(std::string());
}

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// --- system services -----------------------------------------------------------

namespace {

const QString kMessageTitle = QStringLiteral("LITURDEN");

QFont DialogFont() { return QtFont(TFont{"MS Sans Serif", -12, false, QColor(0, 0, 0)}); }

// The standard input box: a prompt, one edit field of up to 255 characters, OK and Cancel.
bool RunInputBox(const QString& caption, const QString& prompt, QString& value) {
    // With CustomizeWindowHint the title bar has only what is listed here, so no help or minimise
    // button appears. The main form is the owner when there is one.
    QDialog box(Application() ? Application()->mainForm() : nullptr,
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(caption);
    box.setFont(DialogFont());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(prompt, &box);
    auto* edit = new QLineEdit(value, &box);
    edit->setMaxLength(255);
    edit->setMinimumWidth(320);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Has to come after the layout is filled, because the size hint depends on the prompt's length
    // and the edit field's minimum width.
    box.setFixedSize(box.sizeHint());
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
        // Doubled breaks come out right in either form: LF CR LF CR becomes LF LF here, while CR
        // LF CR LF becomes CR LF LF here and LF LF in the next step.
        shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox box(QMessageBox::NoIcon, kMessageTitle, shown, QMessageBox::Ok,
                        Application() ? Application()->mainForm() : nullptr);
        box.exec();
    }
    bool warningYesNo(const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text,
                        QMessageBox::Yes | QMessageBox::No,
                        Application() ? Application()->mainForm() : nullptr);
        box.setDefaultButton(QMessageBox::Yes);
        // Anything but Yes counts as no, closing the box included.
        return box.exec() == QMessageBox::Yes;
    }
    void beep() override { QApplication::beep(); }
};

class RealOpener final : public DesktopOpener {
public:
    void open(const std::filesystem::path& file) override {
        // Without a handler for text files nothing happens, and nothing is said.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
};

}  // namespace

// A local static is built on first use, so initialization order doesn't matter. Its pointers start
// null and its functions empty, and callers test for that before using them.
Environment& Env() {
    static Environment env;
    return env;
}

// TApplication::notify writes here directly, while Env().keys is the replaceable way to read it.
// Replacing that pointer doesn't stop the tracking.
TrackedKeyState& TrackedKeys() {
    static TrackedKeyState keys;
    return keys;
}

// Call it after the TApplication is constructed, since the program directory comes from the
// application object. The static services live until the program ends, so the raw pointers in the
// environment stay valid. Calling it again puts the defaults back over any replacements.
void InstallDefaultEnvironment() {
    static RealDialogs dialogs;
    static RealOpener opener;
    Environment& env = Env();
    env.dialogs = &dialogs;
    env.keys = &TrackedKeys();
    env.opener = &opener;
    env.screenWidth = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    };
    env.programDir = QCoreApplication::applicationDirPath().toStdString();
    // Empty means the built-in way: ShowModal falls back to exec() and Active() to Qt's
    // application state.
    env.modalRunner = nullptr;
    env.applicationActive = nullptr;
}

// Both Enter keys give VK_RETURN. A result of 0 means a key the forms don't follow, and callers
// treat it as no key.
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

// --- application -------------------------------------------------------------

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Null when there is no application object or when it is a plain QApplication, so callers check
// the result.
TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

namespace {

// TControl is no QObject, so the way to it is a cross cast from the widget. Plain Qt widgets give
// null.
TControl* ControlOf(QObject* o) {
    return o && o->isWidgetType() ? dynamic_cast<TControl*>(static_cast<QWidget*>(o)) : nullptr;
}

// Hints as the forms expect them: the nearest control with a hint speaks,
// a control whose hints are off stays silent.
bool ShowHintFor(QWidget* w, QHelpEvent* he) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        TControl* c = ControlOf(p);
        if (!c) continue;
        // Stops the climb altogether, so a control with its hints off doesn't show its parent's
        // hint either.
        if (!c->ShowHint) break;
        if (!c->Hint.empty()) {
            QToolTip::showText(he->globalPos(), FromCp1250(c->Hint), w);
            return true;
        }
        // The window itself has been asked by now; the climb must not go on into the window that
        // owns it.
        if (p->isWindow()) break;
    }
    QToolTip::hideText();
    // Handled even when there is no hint, which keeps Qt from looking for a tooltip of its own.
    return true;
}

// Climbs to the nearest control with a menu, up to and including the window. Because this runs
// before the widget sees the event, an edit field on a form with a menu shows the form's menu and
// not its own. False lets Qt carry on as usual.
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
            // Qt hands a key to the native window object first and then to the focused widget.
            // Taking only widgets makes the form's handler run once per press.
            if (receiver->isWidgetType()) {
                auto* ke = static_cast<QKeyEvent*>(event);
                const int vk = VirtualKeyOf(ke->key());
                if (vk) TrackedKeys().press(vk);
                auto* form = dynamic_cast<TForm*>(static_cast<QWidget*>(receiver)->window());
                if (vk && form && form->KeyPreview && form->OnKeyDown) {
                    // The form sees the key before the focused widget. The handler works on this
                    // local copy, and the event itself still goes on to the widget below.
                    int key = vk;
                    Invoke([&] { form->OnKeyDown(key); });
                }
            }
            break;
        case QEvent::KeyRelease:
            if (receiver->isWidgetType()) {
                auto* ke = static_cast<QKeyEvent*>(event);
                // A held key can produce repeated releases; skipping those keeps it counted as
                // down. Untracked keys give 0, which is never recorded on a press, so releasing it
                // changes nothing.
                if (!ke->isAutoRepeat()) TrackedKeys().release(VirtualKeyOf(ke->key()));
            }
            break;
        case QEvent::ApplicationDeactivate:
            // A key let go while another application is in front sends no release here and would
            // otherwise stay down.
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
        // Handlers run through Invoke have their exceptions caught there. This catches those
        // thrown elsewhere during delivery, so that they don't unwind Qt's event loop.
        HandleException(e);
        return false;
    }
}

void TApplication::Minimize() {
    if (mainForm_) mainForm_->showMinimized();
}

void TApplication::Restore() {
    if (!mainForm_) return;
    // Clears only the minimised bit, so other states such as maximised survive the restore.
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

// An empty handler is allowed, so callers needn't test it. The exception stops here and not in the
// caller, whose remaining steps still run. Only std::exception is caught, and its text is read as
// UTF-8.
void Invoke(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        if (Env().dialogs) Env().dialogs->showMessage(FromUtf8(e.what()));
    }
}

// --- controls ----------------------------------------------------------------

QFont QtFont(const TFont& font) {
    QStringList families;
    QFont::StyleHint hint = QFont::AnyStyle;
    if (font.name == "Courier New CE" || font.name == "Courier New") {
        families = {"Liberation Mono", "monospace"};
        hint = QFont::Monospace;
    } else if (font.name == "Times New Roman CE" || font.name == "Times New Roman") {
        families = {"Liberation Serif", "serif"};
        hint = QFont::Serif;
    } else {
        // "Arial CE", "MS Sans Serif" and "System" are the sans faces.
        families = {"Liberation Sans", "sans-serif"};
        hint = QFont::SansSerif;
    }
    QFont f(families.front());
    f.setFamilies(families);
    f.setStyleHint(hint);
    if (hint == QFont::Monospace) f.setFixedPitch(true);
    // The sign picks the unit: -12 gives 12 pixels, 12 gives 12 points, and 0 leaves Qt's default
    // size.
    if (font.height < 0)
        f.setPixelSize(-font.height);
    else if (font.height > 0)
        f.setPointSize(font.height);
    f.setBold(font.bold || font.name == "System");
    return f;
}

// Halves round away from zero, so negative font heights scale like positive ones: 10 * 5 / 4 gives
// 13 and -10 * 5 / 4 gives -13. The product is formed as a double and can't overflow an int. A
// zero divisor returns the value unchanged.
int MulDiv(int a, int m, int d) {
    if (d == 0) return a;
    const double q = static_cast<double>(a) * m / d;
    return static_cast<int>(std::lround(q));
}

// The fields hold the requested rectangle, and scaling and alignment read them, not the widget.
// Geometry set directly on the QWidget would be lost at the next scaling.
void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    self_->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& f) {
    font_ = f;
    // Must be cleared before FontChanged, or EffectiveFont would still answer with the parent's
    // font.
    parentFont_ = false;
    FontChanged();
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    FontChanged();
}

// Climbs parent by parent until a control has its own font; a form starts with parentFont_ off and
// so ends the chain. The colour is never inherited. Under a parent that is no TControl the
// control's own font is used.
TFont TControl::EffectiveFont() const {
    if (parentFont_) {
        if (TControl* p = ControlOf(self_->parentWidget())) {
            TFont f = p->EffectiveFont();
            f.color = font_.color;
            return f;
        }
    }
    return font_;
}

void TControl::FontChanged() { self_->setFont(QtFont(EffectiveFont())); }

void TControl::ScaleControl(int m, int d) {
    SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
    // An inherited font gets its scaled height from the parent, so only an own font is scaled
    // here.
    if (!parentFont_) font_.height = MulDiv(font_.height, m, d);
    FontChanged();
}

// TLabel ----------------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : QWidget(parent), TControl(this) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    qfont_ = QtFont(EffectiveFont());
}

void TLabel::SetCaption(std::string cp1250) {
    if (cp1250 == caption_) return;
    caption_ = std::move(cp1250);
    text_ = FromCp1250(caption_);
    if (AutoSize) AdjustBounds();
    update();
}

void TLabel::SetTextColor(const QColor& c) {
    // Colour isn't part of the QFont, so a repaint is enough and the label needn't be measured
    // again.
    if (font_.color == c) return;
    font_.color = c;
    update();
}

void TLabel::SetColor(const QColor& c) {
    if (color_ == c) return;
    color_ = c;
    update();
}

void TLabel::FontChanged() {
    qfont_ = QtFont(EffectiveFont());
    setFont(qfont_);
    if (AutoSize) AdjustBounds();
    update();
}

void TLabel::ScaleControl(int m, int d) {
    TControl::ScaleControl(m, d);
    if (AutoSize) AdjustBounds();
}

// Keeps the top left corner and stores the measured size in width_ and height_, so the next
// scaling starts from what is shown.
void TLabel::AdjustBounds() {
    const QFontMetrics fm(qfont_);
    const int w = fm.horizontalAdvance(text_);
    const int h = fm.height();
    width_ = w;
    height_ = h;
    setGeometry(left_, top_, w, h);
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Transparent) p.fillRect(rect(), color_);
    p.setFont(qfont_);
    p.setPen(font_.color);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(rect(), flags, text_);
}

void TLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        doublePress_ = false;
    }
    // QWidget's handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(e);
}

namespace {
// Shared by all labels: the one whose click completed last, or null.
const TLabel* lastClickedLabel = nullptr;
}

TLabel::~TLabel() {
    // Otherwise a new label created at the same address could pass for the one clicked before.
    if (lastClickedLabel == this) lastClickedLabel = nullptr;
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click counts only when its first click hit this label too.
    if (e->button() == Qt::LeftButton && lastClickedLabel != this) {
        // Qt sends the second press as a double click instead of a press. Treated as an ordinary
        // press here, it lets the release fire OnClick.
        pressed_ = true;
        doublePress_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        // Tells the coming release not to fire OnClick. A full double click thus gives OnClick on
        // the first release, OnDblClick on the second press and nothing on the second release.
        doublePress_ = true;
        lastClickedLabel = nullptr;
        Invoke(OnDblClick);
    }
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // Releasing outside the label cancels the click, and a double click can no longer build on
        // it.
        if (!doublePress_ && rect().contains(e->position().toPoint())) {
            lastClickedLabel = this;
            Invoke(OnClick);
        } else {
            lastClickedLabel = nullptr;
        }
    }
    QWidget::mouseReleaseEvent(e);
}

// TPanel, TBevel, TShape ------------------------------------------------------

namespace {
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);

// Draws one ring per step, each a pixel further in; a 100 x 20 rectangle with width 2 gets rings
// 100 x 20 and 98 x 18. The bottomRight colour comes second and so owns the two corners that both
// colours share.
void DrawFrame(QPainter& p, QRect r, const QColor& topLeft, const QColor& bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}
}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent), TControl(this) {}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Color);
    if (BevelWidth > 0) DrawFrame(p, rect(), kWhite, kGray, BevelWidth);
}

TBevel::TBevel(QWidget* parent) : QWidget(parent), TControl(this) {
    // Clicks pass through the frame to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A sunken frame: a grey line with a white one inside-below it.
    const QRect r = rect();
    p.setPen(kGray);
    // drawRect covers one pixel more than its rectangle each way, so it is shrunk to stay inside
    // the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(kWhite);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    // Goes over the grey bottom and right edges just drawn, leaving grey at the top and left only.
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

TShape::TShape(QWidget* parent) : QWidget(parent), TControl(this) {}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Brush);
}

// TSpeedButton ----------------------------------------------------------------

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent), TControl(this) {
    // Clicking the button leaves the keyboard focus where it was, for instance in an edit field.
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::SetCaption(std::string cp1250) {
    caption_ = std::move(cp1250);
    text_ = FromCp1250(caption_);
    update();
}

void TSpeedButton::SetGlyph(const QPixmap& p) {
    glyph_ = p;
    update();
}

void TSpeedButton::FontChanged() {
    TControl::FontChanged();
    update();
}

void TSpeedButton::Click() { Invoke(OnClick); }

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, kSilver);
    p.setPen(kBlack);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (down_)
        DrawFrame(p, r.adjusted(1, 1, -1, -1), kGray, kSilver, 1);
    else
        DrawFrame(p, r.adjusted(1, 1, -1, -1), kWhite, kGray, 2);
    const int shift = down_ ? 1 : 0;
    const QFontMetrics fm(font());
    const int gap = (!glyph_.isNull() && !text_.isEmpty()) ? 4 : 0;
    const int gw = glyph_.isNull() ? 0 : glyph_.width();
    const int tw = text_.isEmpty() ? 0 : fm.horizontalAdvance(text_);
    // Centres picture, gap and text as one block. With a width of 100, a 16 pixel picture and 40
    // pixels of text, x is (100 - 16 - 4 - 40) / 2 = 20 and the text starts at 40; pressed, both
    // move by one.
    int x = (r.width() - gw - gap - tw) / 2 + shift;
    if (gw) {
        // The picture keeps its drawn size and scales only with the button.
        const int side = std::min({gw, r.width() - 4, r.height() - 4});
        // The square is limited to the button less 4 pixels each way, so a 16 pixel picture in a
        // button 18 high is drawn at 14.
        p.drawPixmap(QRect(x, (r.height() - side) / 2 + shift, side, side), glyph_);
        x += side + gap;
    }
    if (tw) {
        p.setFont(font());
        p.setPen(kBlack);
        p.drawText(QRect(x, shift, tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
}

void TSpeedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        down_ = true;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !down_) return;
    // Reset before the handler runs, since a handler that opens a dialog would otherwise leave the
    // button drawn as pressed behind it.
    down_ = false;
    update();
    if (rect().contains(e->position().toPoint())) Click();
}

// TButton, TBitBtn, TEdit -------------------------------------------------------

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(this) {
    // ModalResult is read after OnClick, so the handler can still change it; setting it to mrNone
    // keeps the dialog open.
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        Invoke(OnClick);
        if (ModalResult != mrNone)
            if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(ModalResult);
    });
}

void TButton::SetCaption(std::string cp1250) { setText(FromCp1250(cp1250)); }

// Runs before QPushButton acts on the key, and after the form's own OnKeyDown if KeyPreview is on,
// as notify comes first. Keys without a virtual code are not reported.
void TButton::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown) {
        int key = VirtualKeyOf(e->key());
        if (key) Invoke([&] { OnKeyDown(key); });
    }
    QPushButton::keyPressEvent(e);
}

void TButton::FontChanged() { setFont(QtFont(EffectiveFont())); }

TBitBtn::TBitBtn(QWidget* parent, TBitBtnKind kind) : TButton(parent) {
    if (kind == TBitBtnKind::OK) {
        SetCaption("OK");
        setIcon(PicturePixmap(Picture::Ok));
        ModalResult = mrOk;
        // Makes Enter in the dialog press this button.
        setDefault(true);
    } else {
        SetCaption("Cancel");
        setIcon(PicturePixmap(Picture::Cancel));
        ModalResult = mrCancel;
    }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {}

void TEdit::FontChanged() { setFont(QtFont(EffectiveFont())); }

// TTimer ----------------------------------------------------------------------

TTimer::TTimer(QObject* parent) : QObject(parent) {
    // Only sets the interval; nothing ticks until SetEnabled(true). Calling that on a running
    // timer starts its interval afresh.
    timer_.setInterval(interval_);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Invoke(OnTimer); });
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    timer_.setInterval(ms);  // restarts a running timer
}

void TTimer::SetEnabled(bool on) {
    if (on)
        timer_.start(interval_);
    else
        timer_.stop();
}

// TPopupMenu ------------------------------------------------------------------

TMenuItem::TMenuItem(QMenu* menu, std::string name, std::string cp1250Caption)
    : name_(std::move(name)), caption_(std::move(cp1250Caption)) {
    if (caption_ == "-") {
        action_ = menu->addSeparator();
    } else {
        action_ = menu->addAction(FromCp1250(caption_));
        QObject::connect(action_, &QAction::triggered, menu, [this] { Click(); });
    }
}

void TMenuItem::Click() { Invoke(OnClick); }

// The menu is a Qt child of the owner widget, which deletes it; the destructor leaves it alone.
TPopupMenu::TPopupMenu(QWidget* owner) : menu_(new QMenu(owner)) {}
TPopupMenu::~TPopupMenu() = default;

TMenuItem* TPopupMenu::Add(std::string name, std::string cp1250Caption) {
    // The connection made in TMenuItem's constructor captures the item's address, and callers keep
    // it too. Holding items by unique_ptr keeps them in place when the vector grows.
    items_.push_back(std::make_unique<TMenuItem>(menu_, std::move(name), std::move(cp1250Caption)));
    return items_.back().get();
}

// With duplicate names the first one added wins; an unknown name gives null.
TMenuItem* TPopupMenu::Item(std::string_view name) const {
    for (const auto& item : items_)
        if (item->Name() == name) return item.get();
    return nullptr;
}

// Returns at once, without waiting for a choice; that arrives later through the item's OnClick.
void TPopupMenu::Popup(const QPoint& globalPos) { menu_->popup(globalPos); }

// TForm -------------------------------------------------------------------------

TForm::TForm(QWidget* parent) : QDialog(parent), TControl(this) {
    // The form is the root from which its controls inherit their font.
    parentFont_ = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    pal.setColor(QPalette::WindowText, kBlack);
    setPalette(pal);
    setAutoFillBackground(true);
    SetMinimizeButton(false);
    setSizeGripEnabled(false);
}

TForm::~TForm() {
    // Child widgets still exist here, but the members of a derived form are already gone. An
    // OnDestroy that uses those needs DoDestroy called from the derived destructor; this second
    // call then does nothing.
    DoDestroy();
    // Later dialogs take the main form as their parent, so the pointer must not outlive it.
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

// setWindowFlags hides a window that is already shown, so call this before showing the form or
// show it again afterwards.
void TForm::SetMinimizeButton(bool on) {
    Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    f |= on ? (Qt::Window | Qt::WindowMinimizeButtonHint) : Qt::Dialog;
    setWindowFlags(f);
}

int TForm::OuterLeft() const { return frameGeometry().x(); }
int TForm::OuterTop() const { return frameGeometry().y(); }
int TForm::OuterWidth() const { return std::max(frameGeometry().width(), width()); }
// For a window, move() places the corner of the frame, which matches OuterLeft and OuterTop.
void TForm::MoveOuter(int left, int top) { move(left, top); }

int TForm::ShowModal() {
    // closeEvent and reject read this flag, and it holds for a replaced modalRunner too, which may
    // never set Qt's own modality.
    modal_ = true;
    int r = Env().modalRunner ? Env().modalRunner(*this) : exec();
    modal_ = false;
    // Closing the dialog makes exec() return 0, which is mrNone; everything except mrOk is
    // reported as mrCancel.
    return r == mrOk ? mrOk : mrCancel;
}

void TForm::Close() { close(); }

// Centres only on the change from hidden to shown. The show() in Restore finds a minimised window
// still visible to Qt and leaves its position alone.
void TForm::setVisible(bool visible) {
    // Qt's own placement leaves room for a frame it guesses; the window
    // belongs in the middle of the screen with the frame it really has.
    if (visible && !isVisible() && ScreenCenter) CenterOnScreen();
    QDialog::setVisible(visible);
}

void TForm::CenterOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect desk = s->geometry();
    // Before the window has a native handle the margins count as zero; event() centres again once
    // they are known.
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int outerWidth = width() + m.left() + m.right();
    const int outerHeight = height() + m.top() + m.bottom();
    // On a 1920 x 1080 screen, an 800 x 600 form with margins 8, 31, 8 and 8 is 816 x 639 outside
    // and goes to 552, 220.
    move(desk.x() + (desk.width() - outerWidth) / 2, desk.y() + (desk.height() - outerHeight) / 2);
    // Remembers the position Qt reports, for event() to compare with later.
    centredAt_ = pos();
}

void TForm::ScaleBy(int m, int d) {
    if (m <= 0 || d <= 0) return;
    // Comes before the controls, because those with an inherited font read this height when they
    // are scaled.
    font_.height = MulDiv(font_.height, m, d);
    // The search is recursive, so controls inside panels are scaled as well. Coordinates are
    // relative to each parent, so the same factor fits every level.
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all)
        if (TControl* c = ControlOf(w)) c->ScaleControl(m, d);
    // Controls that take the form's font follow the scaled form font.
    for (QWidget* w : all)
        if (TControl* c = ControlOf(w); c && c->ParentFont()) c->FontChanged();
    SetClientSize(MulDiv(clientWidth_, m, d), MulDiv(clientHeight_, m, d));
    // Edges are rounded separately and may miss the new border. At 5 / 4 a client width of 101
    // becomes 126, but a panel at 71 with width 30 becomes 89 and 38, ending at 127.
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
    // Needs the final topUsed, hence the second pass. In a 400 x 300 client area with top panels
    // 30 and 20 high, a right panel 80 wide gets 320, 50, 80, 250.
    for (QWidget* w : kids)
        if (TControl* c = ControlOf(w); c && c->Align == TAlign::Right)
            c->SetBounds(clientWidth_ - c->Width(), topUsed, c->Width(), clientHeight_ - topUsed);
}

void TForm::FontChanged() {
    setFont(QtFont(font_));
}

// CreateForm calls this after the constructor has finished, so OnCreate has to be assigned in the
// constructor to run there.
void TForm::DoCreate() { Invoke(OnCreate); }

void TForm::DoDestroy() {
    if (destroyed_) return;
    // Set before the handler, so a nested call returns at once.
    destroyed_ = true;
    Invoke(OnDestroy);
}

bool TForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // By now the window manager has framed the window: centre it again
        // unless something has moved it since it was shown.
        if (centredAt_ && pos() == *centredAt_) CenterOnScreen();
        // Only the first activation after a show may centre again; later ones leave the window
        // where the user put it. OnActivate runs on every activation.
        centredAt_.reset();
        Invoke(OnActivate);
    }
    return QDialog::event(e);
}

// QDialog::closeEvent works by calling reject(), which does nothing on a form that isn't modal and
// would keep the window open. Such a form therefore accepts the event directly.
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
    // The remainder carries over between events: three turns of 50 make 150, which gives one call
    // and leaves 30. A single turn of 240 gives two calls, and turning back first uses up what is
    // left.
    wheelTurned_ += e->angleDelta().y();
    const QPoint at = e->position().toPoint();
    for (; wheelTurned_ >= kNotch; wheelTurned_ -= kNotch) Invoke([&] { OnMouseWheel(true, at); });
    for (; wheelTurned_ <= -kNotch; wheelTurned_ += kNotch) Invoke([&] { OnMouseWheel(false, at); });
}

// Checks both flags because modal_ covers ShowModal with any runner, while isModal() covers a form
// made modal through Qt directly.
void TForm::reject() {
    // Esc closes dialogs only; the main window has its own Esc command.
    if (modal_ || isModal()) QDialog::reject();
}

}  // namespace kal::ui
