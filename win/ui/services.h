#pragma once
// The few system services the forms ask for, each behind a seam that tests
// replace: the standard dialogs, the keyboard's state, the desktop's opener,
// the screen, the program's directory, modal runs and the active application.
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
    // A warning dialog with Yes and No; true only for Yes.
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
    std::function<int(TForm&)> modalRunner;
    // Whether this application is the active one; tests put another in front.
    std::function<bool()> applicationActive;
};
Environment& Env();
// The real dialogs, key tracking, opener and screen; the program sets programDir.
void InstallDefaultEnvironment();

}  // namespace kal::ui
