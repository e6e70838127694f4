#pragma once
// The controls in the shape the forms were designed for: integer geometry at
// 96 dpi, code page 1250 captions, event properties and ScaleBy's scaling.
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace kal::ui {

class TPopupMenu;

struct TFont {
    std::string name = "System";
    int height = -13;  // negative: pixel height of the characters
    bool bold = false;
    QColor color = QColor(0, 0, 0);
};
QFont QtFont(const TFont& font);

enum class TAlign { None, Top, Right };

// What a button closes its form with.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// What every control shares: integer geometry and the properties the program sets.
class TControl {
public:
    explicit TControl(QWidget* self) : self_(self) {}
    virtual ~TControl() = default;

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Visible() const { return !self_->isHidden(); }
    void SetVisible(bool v) { self_->setVisible(v); }

    int Tag = 0;
    std::string Hint;  // code page 1250
    bool ShowHint = true;
    TAlign Align = TAlign::None;
    TPopupMenu* PopupMenu = nullptr;

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& f);
    bool ParentFont() const { return parentFont_; }
    TFont EffectiveFont() const;

    // Scales position, size and own font by m / d (MulDiv rounding).
    virtual void ScaleControl(int m, int d);
    // Applies the effective font to the widget.
    virtual void FontChanged();

protected:
    QWidget* self_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TFont font_;
    bool parentFont_ = true;
};

// The control a widget is, if it is one.
TControl* ControlOf(QObject* o);

int MulDiv(int a, int m, int d);

class TLabel final : public QWidget, public TControl {
public:
    explicit TLabel(QWidget* parent);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string cp1250);
    QColor TextColor() const { return font_.color; }
    void SetTextColor(const QColor& c);
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    bool Transparent = false;
    bool AutoSize = false;
    bool WordWrap = false;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    void ScaleControl(int m, int d) override;
    void FontChanged() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void AdjustBounds();
    std::string caption_;
    QString text_;
    QColor color_ = QColor(192, 192, 192);
    QFont qfont_;
    bool pressed_ = false;
    bool doublePress_ = false;
};

class TPanel final : public QWidget, public TControl {
public:
    explicit TPanel(QWidget* parent);
    int BevelWidth = 0;  // 0: no bevel; otherwise a raised frame that wide
    QColor Color = QColor(192, 192, 192);

protected:
    void paintEvent(QPaintEvent*) override;
};

class TBevel final : public QWidget, public TControl {
public:
    explicit TBevel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

class TShape final : public QWidget, public TControl {
public:
    explicit TShape(QWidget* parent);
    QColor Brush = QColor(0, 0, 0);
    // An outline in this colour, for a fill that the background would hide.
    std::optional<QColor> Pen;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TSpeedButton final : public QWidget, public TControl {
public:
    explicit TSpeedButton(QWidget* parent);
    void SetCaption(std::string cp1250);
    const std::string& Caption() const { return caption_; }
    void SetGlyph(const QPixmap& p);
    std::function<void()> OnClick;
    // What a mouse click does, for tests and keyboards alike.
    void Click();
    void FontChanged() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::string caption_;
    QString text_;
    QPixmap glyph_;
    bool down_ = false;
};

class TButton : public QPushButton, public TControl {
public:
    explicit TButton(QWidget* parent);
    void SetCaption(std::string cp1250);
    int ModalResult = mrNone;  // closes the form with this result when clicked
    std::function<void()> OnClick;
    std::function<void(int& key)> OnKeyDown;
    void FontChanged() override;

protected:
    void keyPressEvent(QKeyEvent*) override;
};

enum class TBitBtnKind { OK, Cancel };
class TBitBtn final : public TButton {
public:
    TBitBtn(QWidget* parent, TBitBtnKind kind);
};

class TEdit final : public QLineEdit, public TControl {
public:
    explicit TEdit(QWidget* parent);
    // The text as typed (Unicode); callers convert.
    QString Text() const { return text(); }
    void SetText(const QString& t) { setText(t); }
    void FontChanged() override;
};

// A periodic timer, on Qt's clock or on the environment's TimerClock.
class TTimer final : public QObject {
public:
    explicit TTimer(QObject* parent);
    ~TTimer() override;
    int Interval() const { return interval_; }
    // A change restarts the timer; the value it already has changes nothing.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    // Enabling an enabled timer starts its interval again.
    void SetEnabled(bool on);
    std::function<void()> OnTimer;
    // One tick: what the clock calls each interval.
    void Tick();

private:
    void start();
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace kal::ui
