#pragma once
// The screen model and the console on a terminal: curses draws the screen,
// the input bytes go through the program's own decoder. The only part of the
// program that knows curses.
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/input_decoder.h"
#include "dos/mouse_reports.h"
#include "dos/screen.h"

namespace kal::dos {

struct TerminalOptions {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    const char* term = nullptr;  // null: $TERM
    bool mouse = true;
    // The signals that end a program (HUP INT QUIT TERM USR1 USR2 ALRM PIPE)
    // end the run through ConsoleClosed, unless they were ignored at the
    // start; the faults (SEGV, ABRT ...) give the terminal back and end it at
    // once. SIGTSTP suspends and SIGWINCH resizes.
    bool signals = true;
    // How long Esc waits for the rest of a key's sequence; negative: from
    // ESCDELAY, as curses programs take it.
    int escapeMilliseconds = -1;
};

// The wait for the rest of a key's sequence: ESCDELAY in milliseconds when
// it is a number (0..10000), otherwise kDefaultEscapeMilliseconds.
inline constexpr int kDefaultEscapeMilliseconds = 300;
int EscapeMilliseconds(const char* escDelay);

// Ends the program by the signal, as its default action does; the exit code
// when that does not end it (a signal ignored since the start).
[[noreturn]] void EndBySignal(int signal, int exitCode);

// The terminal cannot show the program: no such type, or one that cannot
// move the cursor. what() is the message for the user.
class TerminalUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TerminalConsole final : public Console {
public:
    TerminalConsole(Screen& screen, const TerminalOptions& options = {});
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Leaves full-screen mode and every mode it switched on; idempotent.
    void close();

    // Brings the terminal up to the model, sending only the changed cells.
    void show();

    bool keyWaiting() override;
    unsigned char readKey() override;
    bool keyPasted() const override { return lastPasted_; }
    bool mouseReset() override;
    void mouseShow() override {}
    void mouseHide() override {}
    bool mouseWaiting() override;
    MouseReading mouseRead() override;
    bool wait(int milliseconds, bool forKeys = true) override;
    std::int64_t clockSeconds() override;
    void pause(int milliseconds) override;
    int random(int n) override;

    int escapeMilliseconds() const { return escapeMs_; }
    // A paste that goes quiet this long has lost its end marker.
    static constexpr int kPasteQuietMilliseconds = 1000;

private:
    struct Key {
        unsigned char byte;
        bool pasted;
    };
    // Takes what the terminal sent within the milliseconds (0: only what is
    // there, negative: until something comes or a signal) and decodes it.
    void pump(int milliseconds);
    // Quiet after the last byte that settles what the decoder holds; -1: none.
    int quietNeeded() const;
    void settle();
    void take(const DecodedInput& in);
    void handleSignals();
    void suspend();
    void enterModes();
    void leaveModes();
    void send(const char* bytes);
    void checkSize();
    void showTooSmall();
    struct Style {
        unsigned attr;  // attr_t
        short pair;
    };
    // A cell's attributes and colour pair; the pair is made when first asked for.
    Style styleOf(std::uint8_t foreground, std::uint8_t background);
    void buildGlyphs();

    Screen& screen_;
    TerminalOptions options_;
    int inFd_ = 0;
    int outFd_ = 1;
    int escapeMs_ = kDefaultEscapeMilliseconds;
    void* terminal_ = nullptr;  // SCREEN*
    bool open_ = false;
    bool modesOn_ = false;
    bool tooSmall_ = false;
    bool forceFull_ = true;
    bool mouseOn_ = false;
    bool sixteenColours_ = false;
    bool colours_ = false;
    bool utf8_ = false;
    bool bellDue_ = false;
    bool masked_ = false;
    sigset_t startMask_{};  // the signal mask the program came with; the waits sleep under it
    struct Glyph {
        wchar_t wide = L' ';
        char acs = 0;  // the VT100 line-drawing letter where the locale lacks the character
        bool oneColumn = false;  // printable and one column wide: drawn in a row's run
    };
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 1 + 16 * 8> pairsMade_{};
    std::vector<Cell> shown_;
    std::uint64_t shownGeneration_ = ~std::uint64_t{0};
    unsigned shownBells_ = 0;
    InputDecoder decoder_;
    std::vector<DecodedInput> decoded_;
    std::chrono::steady_clock::time_point lastByte_{};
    std::deque<Key> keys_;
    bool lastPasted_ = false;
    MouseReports mouse_;
    std::mt19937 random_;
};

}  // namespace kal::dos
