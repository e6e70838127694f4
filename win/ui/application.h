#pragma once
// The application object: what every event goes through before its widget
// sees it (key state, the forms' key preview, hints, pop-up menus) and the
// default handling of an exception a handler throws.
#include <QApplication>
#include <QTranslator>

#include <exception>
#include <functional>
#include <map>
#include <set>

#include "win/ui/services.h"

namespace kal::ui {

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
    QTranslator qtTranslation_;
};
TApplication* Application();

// Runs an event handler with the default exception handling: an error shows a
// message box, the handler is abandoned and the program goes on.
void Invoke(const std::function<void()>& handler);

// Key state tracked from press and release events, in place of asking the
// keyboard driver; forgotten when the application loses the focus.
class TrackedKeyState final : public KeyState {
public:
    bool isKeyDown(int vk) const override { return down_.count(vk) != 0; }
    unsigned pressCount(int vk) const override {
        const auto it = presses_.find(vk);
        return it == presses_.end() ? 0 : it->second;
    }
    void press(int vk) {
        if (down_.insert(vk).second) ++presses_[vk];
    }
    void release(int vk) { down_.erase(vk); }
    void clear() { down_.clear(); }

private:
    std::set<int> down_;
    std::map<int, unsigned> presses_;
};
TrackedKeyState& TrackedKeys();

}  // namespace kal::ui
