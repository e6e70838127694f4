#pragma once
// A real main window over a temporary program directory, with the user's
// answers, the keyboard, the screen and the desktop opener scripted.
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/day_number.h"
#include "win/date_dialog.h"
#include "win/main_form.h"
#include "win/ui/form.h"
#include "win/ui/services.h"
#include "win/ui/text.h"

namespace kal::wintest {

class ScriptedDialogs final : public ui::Dialogs {
public:
    // One answer per input box: a text for OK, nothing for Cancel.
    std::deque<std::optional<QString>> inputAnswers;
    std::vector<QString> inputsOpened;
    std::vector<QString> inputCaptions;
    std::vector<QString> messages;
    std::deque<bool> warningAnswers;
    std::vector<QString> warnings;
    int beeps = 0;
    // Run as a box opens, for what the user would see behind it or do meanwhile.
    std::function<void()> onInput;
    std::function<void()> onMessage;

    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override {
        inputCaptions.push_back(caption + QLatin1Char('|') + prompt);
        inputsOpened.push_back(value);
        if (onInput) onInput();
        if (inputAnswers.empty()) return false;
        auto a = inputAnswers.front();
        inputAnswers.pop_front();
        if (!a) return false;
        value = *a;
        return true;
    }
    void showMessage(const QString& text) override {
        messages.push_back(text);
        if (onMessage) onMessage();
    }
    bool warningYesNo(const QString& text) override {
        warnings.push_back(text);
        if (warningAnswers.empty()) return false;
        const bool a = warningAnswers.front();
        warningAnswers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }
};

class ScriptedKeys final : public ui::KeyState {
public:
    std::set<int> down;
    std::map<int, unsigned> presses;
    bool isKeyDown(int vk) const override { return down.count(vk) != 0; }
    unsigned pressCount(int vk) const override { return presses.count(vk) ? presses.at(vk) : 0; }
    void press(int vk) {
        if (down.insert(vk).second) ++presses[vk];
    }
    void release(int vk) { down.erase(vk); }
};

class RecordingOpener final : public ui::DesktopOpener {
public:
    std::vector<std::filesystem::path> opened;
    bool succeeds = true;  // false: as without a program that opens files
    bool open(const std::filesystem::path& file, std::function<void()>) override {
        opened.push_back(file);
        return succeeds;
    }
};

// A clock of the test's own for the timers: time moves only in advance(),
// a millisecond at a time, and each timer ticks when its interval is up.
class FakeTimerClock final : public ui::TimerClock {
public:
    long now = 0;
    void start(ui::TTimer& timer) override { due_[&timer] = now + timer.Interval(); }
    void stop(ui::TTimer& timer) override { due_.erase(&timer); }
    void advance(long ms) {
        for (const long end = now + ms; now < end;) {
            ++now;
            std::vector<ui::TTimer*> ticking;
            for (const auto& [timer, due] : due_)
                if (due <= now) ticking.push_back(timer);
            for (ui::TTimer* timer : ticking) {
                if (!due_.count(timer)) continue;  // stopped by an earlier tick
                // Periodic: the next tick an interval on, unless the tick starts it anew.
                due_[timer] = now + timer->Interval();
                timer->Tick();
            }
        }
    }

private:
    std::map<ui::TTimer*, long> due_;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Cp(const char* utf8) { return ui::Cp1250(utf8); }

// Fixture: call start() after writing the files the test wants to exist.
class Harness {
public:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ScriptedKeys keys;
    RecordingOpener opener;
    FakeTimerClock clock;
    int screenWidth = 1024;
    win::TForm1* form = nullptr;
    std::function<int(ui::TForm&)> dateAnswer;  // the date dialog's user

    DayNumber today;

    Harness(int day = 5, int month = 3, int year = 1997)
        : today(DayNumberOfDate(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                                static_cast<std::int16_t>(year))) {
        ui::Environment& env = ui::Env();
        env.dialogs = &dialogs;
        env.keys = &keys;
        env.opener = &opener;
        env.timerClock = nullptr;
        env.windowPositions = true;
        env.screenWidth = [this] { return screenWidth; };
        env.programDir = dir.path().toStdString();
        env.applicationActive = nullptr;
        env.modalRunner = [this](ui::TForm& f) { return dateAnswer ? dateAnswer(f) : int(ui::mrCancel); };
    }
    ~Harness() {
        win::DestroyDateDialog();
        delete form;
        win::Form1 = nullptr;
        ui::Env().timerClock = nullptr;
    }
    // The form's timers then run on `clock`.
    void useFakeClock() { ui::Env().timerClock = &clock; }
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir.path().toStdString()) / name; }

    // Creates the main form as the program does (the date dialog comes when first asked for);
    // start() shows it and waits for its first activation.
    win::TForm1* create() {
        form = ui::CreateForm<win::TForm1>(today);
        win::Form1 = form;
        return form;
    }
    win::TForm1* start() {
        if (!form) create();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form, 3000)) form->windowActivated();
        return form;
    }
    DayNumber day(int d, int m, int y) const {
        return DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y));
    }
    // The list from `first`, with `row` selected.
    void showFrom(DayNumber first, int row = 0) {
        form->goToDay(first);
        form->selectRow(row);
    }
    std::string rowDate(int r) const { return form->dateLabels[r]->Caption(); }
    std::string rowNote(int r) const { return form->noteLabels[r]->Caption(); }
};

}  // namespace kal::wintest
