#pragma once
// The screen model and the console on a curses terminal. The only part of
// the program that knows curses.
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/mouse_reports.h"
#include "dos/screen.h"

namespace kal::dos {

struct TerminalOptions {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    const char* term = nullptr;  // null: $TERM
    bool mouse = true;
    bool signals = true;  // SIGTERM, SIGHUP and SIGINT end the run through ConsoleClosed
};

class TerminalConsole final : public Console {
public:
    TerminalConsole(Screen& screen, const TerminalOptions& options = {});
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Leaves full-screen mode; idempotent.
    void close();

    // Brings the terminal up to the model, sending only the changed cells.
    void show();

    bool keyWaiting() override;
    unsigned char readKey() override;
    bool mouseReset() override;
    void mouseShow() override {}
    void mouseHide() override {}
    MouseReading mouseRead() override;
    std::int64_t clockSeconds() override;
    void pause(int milliseconds) override;
    int random(int n) override;

private:
    void poll(int waitMilliseconds);
    void handleKey(int status, unsigned code);
    void handleMouse();
    void checkSize();
    void showTooSmall();
    void setColour(std::uint8_t foreground, std::uint8_t background);

    Screen& screen_;
    TerminalOptions options_;
    void* terminal_ = nullptr;  // SCREEN*
    bool open_ = false;
    bool tooSmall_ = false;
    bool forceFull_ = true;
    bool mouseOn_ = false;
    bool motionSent_ = false;
    bool sixteenColours_ = false;
    bool colours_ = false;
    std::vector<Cell> shown_;
    std::uint64_t shownGeneration_ = ~std::uint64_t{0};
    unsigned shownBells_ = 0;
    std::deque<unsigned char> keys_;
    MouseReports mouse_;
    std::mt19937 random_;
};

}  // namespace kal::dos
