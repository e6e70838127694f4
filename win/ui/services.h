#pragma once
// The few system services the forms ask for, each behind a seam that tests
// replace: the standard dialogs, the keyboard's state, the desktop's opener,
// the timers' clock, the screen, the program's directory, modal runs and the
// active application.
#include <QString>

#include <filesystem>
#include <functional>

namespace kal::ui {

class TForm;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The standard input box; false on Cancel (value then unchanged).
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual void showMessage(const QString& text) = 0;
    // A warning dialog with Yes and No, No the default (Enter); true only for Yes.
    virtual bool warningYesNo(const QString& text) = 0;
    virtual void beep() = 0;
};

// Virtual-key codes of the keys the forms look at.
enum VirtualKey : int {
    VK_RETURN = 13, VK_ESCAPE = 27, VK_PRIOR = 33, VK_NEXT = 34, VK_HOME = 36,
    VK_UP = 38, VK_DOWN = 40, VK_F1 = 112,
};
// 0 for a key the forms do not look at.
int VirtualKeyOf(int qtKey);

class KeyState {
public:
    virtual ~KeyState() = default;
    // Whether the key (a virtual-key code) is held at this moment.
    virtual bool isKeyDown(int vk) const = 0;
    // How often the key has gone down; the window system's auto-repeat does
    // not count. A key held with the same count has not been let go since.
    virtual unsigned pressCount(int vk) const = 0;
};

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // False when no program could be asked to open the file. `failed` is
    // called later when the program asked says it could not open it.
    virtual bool open(const std::filesystem::path& file, std::function<void()> failed) = 0;
};

class TTimer;
// What runs the timers: without one, Qt's own clock; tests bring their own
// and tick the timers themselves.
class TimerClock {
public:
    virtual ~TimerClock() = default;
    // The timer starts (or starts again) now: its first tick is one interval away.
    virtual void start(TTimer& timer) = 0;
    virtual void stop(TTimer& timer) = 0;
};

struct Environment {
    Dialogs* dialogs = nullptr;
    KeyState* keys = nullptr;
    DesktopOpener* opener = nullptr;
    TimerClock* timerClock = nullptr;
    std::function<int()> screenWidth;
    // Whether the window system lets a window know and choose its place on
    // the screen (not so under Wayland).
    bool windowPositions = true;
    std::filesystem::path programDir;
    // Runs a form modally and gives its modal result; tests answer for the user.
    std::function<int(TForm&)> modalRunner;
    // Whether this application is the active one; tests put another in front.
    std::function<bool()> applicationActive;
};
Environment& Env();

enum class StandardButton { Ok, Cancel, Yes, No };
// A standard button's label as Qt's dialogs show it (its translation, no mnemonic).
QString StandardButtonLabel(StandardButton button);
// The real dialogs, key tracking, opener and screen; the program sets programDir.
void InstallDefaultEnvironment();
// The real dialogs and opener, which InstallDefaultEnvironment installs.
Dialogs& SystemDialogs();
DesktopOpener& SystemOpener();

}  // namespace kal::ui
