/*
 * These controls join a Qt widget with TControl, which holds the position, size and font that
 * scaling and font inheritance work from. A setter stores its value and then passes it to the
 * widget or asks for a repaint, and the plain controls paint themselves from those fields. Mouse,
 * key and timer events end in handlers called through Invoke, so an exception in one shows a
 * message and the control carries on. Captions come in as CP1250 bytes and are converted once,
 * when they are set. Timers run on the clock in Env when there is one, otherwise on a QTimer.
 */
#include "win/ui/controls.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "win/ui/application.h"
#include "win/ui/pictures.h"
#include "win/ui/text.h"

namespace kal::ui {

namespace {
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);

// Draws width one-pixel rings, each one pixel further in: at width 2, a rectangle over columns 0
// to 99 gets rings at 0 and 99, then at 1 and 98. The bottom and right lines come last, so the top
// right and bottom left corners take their colour.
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
    // A negative height is in pixels and a positive one in points: -13 gives 13 pixels, 10 gives
    // 10 points. Zero leaves Qt's default size, as Qt accepts no size of 0.
    if (font.height < 0)
        f.setPixelSize(-font.height);
    else if (font.height > 0)
        f.setPointSize(font.height);
    f.setBold(font.bold || font.name == "System");
    return f;
}

// Rounds to the nearest integer, halves away from zero: 10 * 5 / 4 = 12.5 gives 13. The product is
// formed in double, so it cannot overflow an int. A zero divisor returns a unchanged.
int MulDiv(int a, int m, int d) {
    if (d == 0) return a;
    const double q = static_cast<double>(a) * m / d;
    return static_cast<int>(std::lround(q));
}

// QWidget and TControl are separate bases of a control, so only a dynamic_cast gets from one to
// the other. The result is null for a null object, a non-widget or a plain Qt widget.
TControl* ControlOf(QObject* o) {
    return o && o->isWidgetType() ? dynamic_cast<TControl*>(static_cast<QWidget*>(o)) : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    self_->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& f) {
    font_ = f;
    parentFont_ = false;
    FontChanged();
}

// Climbs until it meets a control with its own font or a parent that is no TControl. The colour is
// never inherited: each level puts its own back, so the caller's is the one that remains.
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

// Scales from the stored bounds, so rounding adds up over repeated calls. At 5 / 4, a left of 10
// becomes 13 and a width of 75 becomes 94. An inherited font takes its height from the parent, so
// only an own font is scaled here.
void TControl::ScaleControl(int m, int d) {
    SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
    if (!parentFont_) font_.height = MulDiv(font_.height, m, d);
    FontChanged();
}

// TLabel ----------------------------------------------------------------------

namespace {
// A double click counts only when its first click hit the same label.
const TLabel* lastClickedLabel = nullptr;
}  // namespace

TLabel::TLabel(QWidget* parent) : QWidget(parent), TControl(this) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Later measuring and painting use qfont_, so it must hold the effective font before the first
    // caption is set.
    qfont_ = QtFont(EffectiveFont());
}

TLabel::~TLabel() {
    // A new label could be created at the same address and would then pass for the one clicked
    // last.
    if (lastClickedLabel == this) lastClickedLabel = nullptr;
}

void TLabel::SetCaption(std::string cp1250) {
    if (cp1250 == caption_) return;
    caption_ = std::move(cp1250);
    text_ = FromCp1250(caption_);
    if (AutoSize) AdjustBounds();
    update();
}

void TLabel::SetTextColor(const QColor& c) {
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

// The scaled position stays, but an AutoSize label takes its size from its text in the new font
// instead of the scaled width and height.
void TLabel::ScaleControl(int m, int d) {
    TControl::ScaleControl(m, d);
    if (AutoSize) AdjustBounds();
}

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
    // QWidget's handler ignores the event, so the press reaches the parent as well.
    QWidget::mousePressEvent(e);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt reports the second press of a quick pair as a double click even if the first click hit
    // another label. Here it then counts as an ordinary press, and its release fires OnClick.
    if (e->button() == Qt::LeftButton && lastClickedLabel != this) {
        pressed_ = true;
        doublePress_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        doublePress_ = true;
        lastClickedLabel = nullptr;
        Invoke(OnDblClick);
    }
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // The release that ends a double click fires nothing, so a full double click gives OnClick
        // once and then OnDblClick once. A release outside the label cancels the click.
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

TPanel::TPanel(QWidget* parent) : QWidget(parent), TControl(this) {}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Color);
    if (BevelWidth > 0) DrawFrame(p, rect(), kWhite, kGray, BevelWidth);
}

TBevel::TBevel(QWidget* parent) : QWidget(parent), TControl(this) {
    // Mouse events pass through the bevel to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A sunken frame: a grey line with a white one inside-below it.
    const QRect r = rect();
    p.setPen(kGray);
    // drawRect covers one pixel more than the given width, so the shrunken rectangle ends exactly
    // on the last column and row. The white lines drawn afterwards cover its right and bottom
    // sides, so this order matters.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(kWhite);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

TShape::TShape(QWidget* parent) : QWidget(parent), TControl(this) {}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Brush);
    if (Pen) {
        p.setPen(*Pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// TSpeedButton ----------------------------------------------------------------

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent), TControl(this) {
    // Without focus of its own, the button leaves the keyboard with the control that had it when
    // clicked.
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
    // Centres picture, gap and text as one block: in a width of 100, a picture of 16, a gap of 4
    // and a text of 30 start at 25, with the text at 45. Pressed, all of it moves by one pixel.
    int x = (r.width() - gw - gap - tw) / 2 + shift;
    if (gw) {
        // The picture keeps its drawn size and scales only with the button.
        const int side = std::min({gw, r.width() - 4, r.height() - 4});
        p.drawPixmap(QRect(x, (r.height() - side) / 2 + shift, side, side), glyph_);
        x += side + gap;
    }
    if (tw) {
        p.setFont(font());
        p.setPen(kBlack);
        p.drawText(QRect(x, shift, tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
}

// QWidget's double-click handler calls this one, so the second press of a quick pair also counts
// and gives its own Click.
void TSpeedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        down_ = true;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !down_) return;
    // Cleared before Click, so the button is not left looking pressed while a handler runs a
    // dialog.
    down_ = false;
    update();
    if (rect().contains(e->position().toPoint())) Click();
}

// TButton, TBitBtn, TEdit -------------------------------------------------------

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(this) {
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        // OnClick runs first and may still change ModalResult, which is read only afterwards. A
        // result other than mrNone closes the surrounding dialog.
        Invoke(OnClick);
        if (ModalResult != mrNone)
            if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(ModalResult);
    });
}

void TButton::SetCaption(std::string cp1250) { setText(FromCp1250(cp1250)); }

void TButton::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown) {
        int key = VirtualKeyOf(e->key());
        if (key) Invoke([&] { OnKeyDown(key); });
    }
    QPushButton::keyPressEvent(e);
}

void TButton::FontChanged() { setFont(QtFont(EffectiveFont())); }

TBitBtn::TBitBtn(QWidget* parent, TBitBtnKind kind) : TButton(parent) {
    // The captions of the standard buttons, as every dialog of the desktop names them.
    if (kind == TBitBtnKind::OK) {
        setText(StandardButtonLabel(StandardButton::Ok));
        setIcon(PicturePixmap(Picture::Ok));
        ModalResult = mrOk;
        // As the default button, it is also pressed by Enter in the dialog.
        setDefault(true);
    } else {
        setText(StandardButtonLabel(StandardButton::Cancel));
        setIcon(PicturePixmap(Picture::Cancel));
        ModalResult = mrCancel;
    }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {}

void TEdit::FontChanged() { setFont(QtFont(EffectiveFont())); }

// TTimer ----------------------------------------------------------------------

TTimer::TTimer(QObject* parent) : QObject(parent) {
    // A coarse timer may fire 5 % early: the arrow keys' 300 ms pause would
    // shrink to 285.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TTimer::~TTimer() {
    // The clock was given a reference to this timer and must be told to stop before the object is
    // gone. The QTimer member stops by itself.
    if (enabled_ && Env().timerClock) Env().timerClock->stop(*this);
}

void TTimer::Tick() {
    // A tick that still arrives after the timer was switched off does nothing.
    if (enabled_) Invoke(OnTimer);
}

void TTimer::start() {
    if (TimerClock* clock = Env().timerClock)
        clock->start(*this);
    else
        timer_.start(interval_);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    timer_.setInterval(ms);
    // A running timer starts over with the new interval; setting the same interval again returns
    // above and leaves the countdown alone.
    if (enabled_) start();
}

void TTimer::SetEnabled(bool on) {
    enabled_ = on;
    if (on) {
        // Enabling a timer that already runs starts it again: on the QTimer, 200 ms into a 300 ms
        // interval, the next tick is 300 ms away once more.
        start();
        return;
    }
    // Both are stopped, since the clock in Env may have been set after this timer started on its
    // QTimer.
    timer_.stop();
    if (TimerClock* clock = Env().timerClock) clock->stop(*this);
}

}  // namespace kal::ui
