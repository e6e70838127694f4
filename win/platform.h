#pragma once
// A small class library over Qt Widgets in the shape the forms were designed
// for: integer geometry at 96 dpi, code page 1250 captions, event properties,
// ScaleBy, and the few system services the program asks for, each behind a
// seam that tests replace.
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kal::ui {

// --- texts -----------------------------------------------------------------

QString FromCp1250(std::string_view bytes);
// Nothing when a character has no byte in code page 1250.
std::optional<std::string> ToCp1250(const QString& text);
// For the program's own literals, written in UTF-8 in the source.
std::string Cp1250(std::string_view utf8);
QString FromUtf8(std::string_view utf8);

// --- system services behind seams ------------------------------------------

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The standard input box; false on Cancel (value then unchanged).
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual void showMessage(const QString& text) = 0;
    // A warning dialog with Yes and No; true only for Yes.
    virtual bool warningYesNo(const QString& text) = 0;
    virtual void beep() = 0;
};

class KeyState {
public:
    virtual ~KeyState() = default;
    // Whether the key (a virtual-key code) is held at this moment.
    virtual bool isKeyDown(int vk) const = 0;
};

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual void open(const std::filesystem::path& file) = 0;
};

struct Environment {
    Dialogs* dialogs = nullptr;
    KeyState* keys = nullptr;
    DesktopOpener* opener = nullptr;
    std::function<int()> screenWidth;
    std::filesystem::path programDir;
    // Runs a form modally and gives its modal result; tests answer for the user.
    std::function<int(class TForm&)> modalRunner;
    // Whether this application is the active one; tests put another in front.
    std::function<bool()> applicationActive;
};
Environment& Env();
// The real dialogs, key tracking, opener and screen, program directory from the executable.
void InstallDefaultEnvironment();

// Virtual-key codes of the keys the forms look at.
enum VirtualKey : int {
    VK_RETURN = 13, VK_ESCAPE = 27, VK_PRIOR = 33, VK_NEXT = 34, VK_HOME = 36,
    VK_UP = 38, VK_DOWN = 40, VK_F1 = 112,
};
int VirtualKeyOf(int qtKey);

// Key state tracked from press and release events, in place of asking the
// keyboard driver; forgotten when the application loses the focus.
class TrackedKeyState final : public KeyState {
public:
    bool isKeyDown(int vk) const override { return down_.count(vk) != 0; }
    void press(int vk) { down_.insert(vk); }
    void release(int vk) { down_.erase(vk); }
    void clear() { down_.clear(); }

private:
    std::set<int> down_;
};
TrackedKeyState& TrackedKeys();

// --- application -------------------------------------------------------------

class TForm;

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    void Minimize();
    void Restore();
    bool Active() const;
    void HandleException(const std::exception& e);
    void setMainForm(TForm* form) { mainForm_ = form; }
    TForm* mainForm() const { return mainForm_; }

private:
    TForm* mainForm_ = nullptr;
};
TApplication* Application();

// Runs an event handler with the default exception handling: an error shows a
// message box, the handler is abandoned and the program goes on.
void Invoke(const std::function<void()>& handler);

// --- controls ----------------------------------------------------------------

struct TFont {
    std::string name = "System";
    int height = -13;  // negative: pixel height of the characters
    bool bold = false;
    QColor color = QColor(0, 0, 0);
};
QFont QtFont(const TFont& font);

enum class TAlign { None, Top, Right };

class TPopupMenu;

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
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }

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
    void SetParentFont(bool v);
    TFont EffectiveFont() const;

    // Scales position, size and own font by m / d (MulDiv rounding).
    virtual void ScaleControl(int m, int d);
    QWidget* widget() const { return self_; }
    // Applies the effective font to the widget.
    virtual void FontChanged();

protected:
    QWidget* self_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TFont font_;
    bool parentFont_ = true;
};

int MulDiv(int a, int m, int d);

class TLabel final : public QWidget, public TControl {
public:
    explicit TLabel(QWidget* parent);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string cp1250);
    const QString& DisplayText() const { return text_; }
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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

public:
    void FontChanged() override;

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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
public:
    void FontChanged() override;

protected:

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
    int ModalResult = 0;  // closes the form with this result when clicked
    std::function<void()> OnClick;
    std::function<void(int& key)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent*) override;
public:
    void FontChanged() override;

protected:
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

protected:
public:
    void FontChanged() override;

protected:
};

class TTimer final : public QObject {
public:
    explicit TTimer(QObject* parent);
    int Interval() const { return interval_; }
    // A change restarts the timer; the value it already has changes nothing.
    void SetInterval(int ms);
    bool Enabled() const { return timer_.isActive(); }
    void SetEnabled(bool on);
    std::function<void()> OnTimer;

private:
    QTimer timer_;
    int interval_ = 1000;
};

class TMenuItem {
public:
    TMenuItem(QMenu* menu, std::string name, std::string cp1250Caption);  // "-" is a separator
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    QAction* action() const { return action_; }
    std::function<void()> OnClick;
    void Click();

private:
    std::string name_;
    std::string caption_;
    QAction* action_;
};

class TPopupMenu final {
public:
    explicit TPopupMenu(QWidget* owner);
    ~TPopupMenu();
    TMenuItem* Add(std::string name, std::string cp1250Caption);
    TMenuItem* Item(std::string_view name) const;
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    void Popup(const QPoint& globalPos);
    QMenu* menu() const { return menu_; }

private:
    QMenu* menu_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TForm : public QDialog, public TControl {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    bool KeyPreview = false;
    std::function<void()> OnCreate;
    std::function<void()> OnActivate;
    std::function<void()> OnDestroy;
    std::function<void(int& key)> OnKeyDown;
    // Once per notch of the mouse wheel (up: away from the user), with the
    // pointer in client coordinates; over any control that leaves the wheel alone.
    std::function<void(bool up, QPoint at)> OnMouseWheel;

    void SetCaption(std::string cp1250);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int w, int h);
    // Dialog border with a minimise button (main window) or a close box only.
    void SetMinimizeButton(bool on);
    // The window's outer edge and width on the screen, frame included.
    int OuterLeft() const;
    int OuterTop() const;
    int OuterWidth() const;
    void MoveOuter(int left, int top);

    // Centres the window, frame included, on the screen whenever it is shown.
    bool ScreenCenter = true;
    void setVisible(bool visible) override;

    int ShowModal();
    void Close();
    void ScaleBy(int m, int d);
    // Lays out the aligned panels again.
    void Realign();

    void DoCreate();
    void DoDestroy();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void wheelEvent(QWheelEvent* e) override;
public:
    void FontChanged() override;

protected:

private:
    void CenterOnScreen();
    int wheelTurned_ = 0;  // eighths of a degree not yet a whole notch
    int clientWidth_ = 0, clientHeight_ = 0;
    // Where the last show put the window; the frame is known only once it is mapped.
    std::optional<QPoint> centredAt_;
    bool destroyed_ = false;
    bool modal_ = false;
};

// Creates a form and runs its OnCreate; the first one becomes the main form.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
    T* form = new T(std::forward<Args>(args)...);
    if (Application() && !Application()->mainForm()) Application()->setMainForm(form);
    form->DoCreate();
    return form;
}

// The pictures of the buttons and the window's icon, drawn at 16 x 16.
enum class Picture { Text, Today, Date, Delete, Help, Print, Exit, Minimize, Up, PageUp, PageDown, Down, Ok, Cancel };
QPixmap PicturePixmap(Picture p);
QIcon ProgramIcon();

}  // namespace kal::ui
