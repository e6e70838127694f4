#pragma once
// A console driven by a script: keys, mouse readings, clock steps and checks,
// consumed in order as the program polls.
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
    ScriptConsole& mouse(std::uint16_t buttons, int column, int row) {
        Step s(Step::Kind::Mouse);
        s.mouse = {buttons, static_cast<std::int16_t>((column - 1) * 8),
                   static_cast<std::int16_t>((row - 1) * 8)};
        script.push_back(s);
        return *this;
    }
    // The pointer arrives at the cell, the left button goes down and up.
    ScriptConsole& click(int column, int row) {
        return mouse(0, column, row).mouse(1, column, row).mouse(0, column, row);
    }
    ScriptConsole& idle(std::int64_t seconds) {
        Step s(Step::Kind::Advance);
        s.milliseconds = seconds * 1000;
        script.push_back(s);
        return *this;
    }
    // Polls that pass without input: each lets a polling loop go round once.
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

    bool keyWaiting() override {
        for (;;) {
            if (script.empty()) throw ScriptEnded();
            Step& s = script.front();
            switch (s.kind) {
                case Step::Kind::Key: stalls_ = 0; return true;
                case Step::Kind::Advance:
                    clockMs_ += s.milliseconds;
                    script.pop_front();
                    stalls_ = 0;
                    return false;
                case Step::Kind::Call: runCall(); continue;
                case Step::Kind::Mouse:
                    // The mouse moves on while the program only looks at the keyboard.
                    if (++keyPollsSinceMouseRead_ >= 2) {
                        current = s.mouse;
                        script.pop_front();
                        stalls_ = 0;
                    } else {
                        stall();
                    }
                    return false;
            }
        }
    }
    unsigned char readKey() override {
        if (script.empty() || script.front().kind != Step::Kind::Key)
            throw std::logic_error("readKey without a key");
        const unsigned char k = script.front().key;
        script.pop_front();
        ++keysRead;
        return k;
    }
    bool mouseReset() override { return mousePresent; }
    void mouseShow() override { ++shows; }
    void mouseHide() override { ++hides; }
    MouseReading mouseRead() override {
        keyPollsSinceMouseRead_ = 0;
        if (!script.empty() && script.front().kind == Step::Kind::Mouse) {
            current = script.front().mouse;
            script.pop_front();
            stalls_ = 0;
        } else {
            stall();
        }
        return current;
    }
    std::int64_t clockSeconds() override { return clockMs_ / 1000; }
    void pause(int milliseconds) override { clockMs_ += milliseconds; }
    int random(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::deque<Step> script;
    MouseReading current{};
    bool mousePresent = true;
    int shows = 0, hides = 0, keysRead = 0;

private:
    void runCall() {
        auto f = std::move(script.front().call);
        script.pop_front();
        f();
    }
    void stall() {
        if (++stalls_ > 1'000'000) throw std::runtime_error("the program polls without end");
    }
    std::int64_t clockMs_ = 1'000'000;
    long stalls_ = 0;
    int keyPollsSinceMouseRead_ = 0;
    std::mt19937 rng_{12345};
};

// Row text of the screen as code page 852 bytes, all 80 columns.
inline std::string Row(const Screen& screen, int row, int from = 1, int to = kScreenColumns) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(screen.at(c, row).ch);
    return s;
}

}  // namespace kal::dos::test
