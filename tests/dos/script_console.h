#pragma once
// A console driven by a script: keys, mouse readings, clock steps and checks,
// consumed in order as the program reads and waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/screen.h"

namespace kal::dos::test {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the script ended while the program waited") {}
};

class ScriptConsole final : public Console {
public:
    struct Step {
        enum class Kind { Key, Mouse, Advance, Call };
        Step(Kind k, unsigned char c = 0) : kind(k), key(c) {}
        Kind kind;
        unsigned char key = 0;
        bool pasted = false;
        MouseReading mouse{};
        std::int64_t milliseconds = 0;
        std::function<void()> call;
    };

    // Keys: plain bytes; extended keys as 0 and the code.
    ScriptConsole& keys(std::string_view bytes) {
        for (char c : bytes) script.push_back(Step(Step::Kind::Key, static_cast<unsigned char>(c)));
        return *this;
    }
    ScriptConsole& key(unsigned char c) { return keys(std::string(1, static_cast<char>(c))); }
    ScriptConsole& ext(unsigned char code) {
        script.push_back(Step(Step::Kind::Key, 0));
        script.push_back(Step(Step::Kind::Key, code));
        return *this;
    }
    // Screen cell, 1-based.
    ScriptConsole& mouse(std::uint16_t buttons, int column, int row, int wheel = 0) {
        Step s(Step::Kind::Mouse);
        s.mouse = {buttons, static_cast<std::int16_t>((column - 1) * 8),
                   static_cast<std::int16_t>((row - 1) * 8), static_cast<std::int8_t>(wheel)};
        script.push_back(s);
        return *this;
    }
    // The pointer arrives at the cell, the left button goes down and up.
    ScriptConsole& click(int column, int row) {
        return mouse(0, column, row).mouse(1, column, row).mouse(0, column, row);
    }
    // Notches of the wheel at the cell: negative up, positive down.
    ScriptConsole& wheel(int notches, int column, int row, std::uint16_t buttons = 0) {
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
            mouse(buttons, column, row, notches < 0 ? -1 : 1);
        return *this;
    }
    // Keys that came inside a paste.
    ScriptConsole& paste(std::string_view bytes) {
        for (char c : bytes) {
            Step s(Step::Kind::Key, static_cast<unsigned char>(c));
            s.pasted = true;
            script.push_back(s);
        }
        return *this;
    }
    // Time passes without input.
    ScriptConsole& idle(std::int64_t seconds) {
        Step s(Step::Kind::Advance);
        s.milliseconds = seconds * 1000;
        script.push_back(s);
        return *this;
    }
    // Moments without input: each lets a pause or a wait pass once.
    ScriptConsole& ticks(int n) {
        for (int i = 0; i < n; ++i) script.push_back(Step(Step::Kind::Advance));
        return *this;
    }
    ScriptConsole& then(std::function<void()> f) {
        Step s(Step::Kind::Call);
        s.call = std::move(f);
        script.push_back(std::move(s));
        return *this;
    }

    // Polls take no time: only wait and pause let the script's time pass, so
    // a program that polls instead of waiting never gets further.
    bool keyWaiting() override {
        for (;;) {
            if (script.empty()) throw ScriptEnded();
            switch (script.front().kind) {
                case Step::Kind::Key: return true;
                case Step::Kind::Call: runCall(); continue;
                default: stall(); return false;
            }
        }
    }
    unsigned char readKey() override {
        if (script.empty() || script.front().kind != Step::Kind::Key)
            throw std::logic_error("readKey without a key");
        const unsigned char k = script.front().key;
        pasted_ = script.front().pasted;
        script.pop_front();
        consumed();
        ++keysRead;
        return k;
    }
    bool keyPasted() const override { return pasted_; }
    bool mouseReset() override { return mousePresent; }
    void mouseShow() override { ++shows; }
    void mouseHide() override { ++hides; }
    bool mouseWaiting() override {
        for (;;) {
            if (script.empty()) throw ScriptEnded();
            switch (script.front().kind) {
                case Step::Kind::Mouse: return true;
                case Step::Kind::Call: runCall(); continue;
                default: stall(); return false;
            }
        }
    }
    MouseReading mouseRead() override {
        current.wheel = 0;
        if (!script.empty() && script.front().kind == Step::Kind::Mouse) {
            current = script.front().mouse;
            script.pop_front();
            consumed();
        } else {
            stall();
        }
        return current;
    }
    bool wait(int milliseconds, bool forKeys) override {
        ++waits;
        for (;;) {
            if (script.empty()) throw ScriptEnded();
            Step& s = script.front();
            switch (s.kind) {
                case Step::Kind::Key:
                    if (forKeys) return true;
                    // Keys typed while the program waits for the mouse stay queued.
                    for (auto it = script.begin(); it != script.end(); ++it) {
                        if (it->kind == Step::Kind::Key) continue;
                        if (it->kind != Step::Kind::Mouse)
                            throw std::logic_error("the program waits for the mouse, the script has none");
                        Step m = *it;
                        script.erase(it);
                        script.push_front(m);
                        break;
                    }
                    return true;
                case Step::Kind::Mouse: return true;
                case Step::Kind::Call: runCall(); continue;
                case Step::Kind::Advance:
                    consumed();
                    if (milliseconds >= 0 && milliseconds <= s.milliseconds) {
                        // The wait's time is up first.
                        clockMs_ += milliseconds;
                        s.milliseconds -= milliseconds;
                        if (s.milliseconds == 0) script.pop_front();
                        return false;
                    }
                    clockMs_ += s.milliseconds;
                    if (milliseconds >= 0) milliseconds -= static_cast<int>(s.milliseconds);
                    script.pop_front();
                    continue;
            }
        }
    }
    std::int64_t clockSeconds() override { return clockMs_ / 1000; }
    void pause(int milliseconds) override {
        clockMs_ += milliseconds;
        if (!script.empty() && script.front().kind == Step::Kind::Advance) {
            consumed();
            if (script.front().milliseconds <= milliseconds)
                script.pop_front();
            else
                script.front().milliseconds -= milliseconds;
        }
    }
    int random(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::deque<Step> script;
    MouseReading current{};
    bool mousePresent = true;
    int shows = 0, hides = 0, keysRead = 0;
    int waits = 0;  // calls of wait: the times the program went to sleep

private:
    void runCall() {
        auto f = std::move(script.front().call);
        script.pop_front();
        consumed();
        f();
    }
    void stall() {
        if (++stalls_ > 100'000) throw std::runtime_error("the program polls without end");
    }
    void consumed() { stalls_ = 0; }
    std::int64_t clockMs_ = 1'000'000;
    long stalls_ = 0;
    bool pasted_ = false;
    std::mt19937 rng_{12345};
};

// Row text of the screen as code page 852 bytes, all 80 columns.
inline std::string Row(const Screen& screen, int row, int from = 1, int to = kScreenColumns) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(screen.at(c, row).ch);
    return s;
}

}  // namespace kal::dos::test
