#include "dos/terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <vector>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncurses.h>
#include <term.h>

#include "codepage/text_encoding.h"
#include "dos/text_output.h"

namespace kal::dos {

namespace {

volatile std::sig_atomic_t gSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gSuspend = 0;

extern "C" void OnSignal(int sig) {
    if (sig == SIGWINCH)
        gResized = 1;
    else if (sig == SIGTSTP)
        gSuspend = 1;
    else
        gSignal = sig;
}

// Every signal whose default action ends the program quietly, so that none
// leaves the terminal in the program's modes.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The ending signals and the real-time ones, whose default action ends the
// program too.
std::vector<int> EndingSignals() {
    std::vector<int> all(std::begin(kEndingSignals), std::end(kEndingSignals));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
    return all;
}
// Faults and limits: they cannot wait for the program's next sleep, so the
// handler gives the terminal back itself and the default action follows.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

// What the fault handler sends and sets; made ready while the terminal is
// open, since the handler may only write and set.
volatile std::sig_atomic_t gArmed = 0;
char gRestore[512];
std::size_t gRestoreLength = 0;
int gRestoreOutFd = -1;
int gRestoreInFd = -1;
bool gHaveShellModes = false;
termios gShellModes{};

extern "C" void OnFatalSignal(int sig) {
    if (gArmed != 0) {
        gArmed = 0;
        std::size_t sent = 0;
        while (sent < gRestoreLength) {
            const ssize_t n = ::write(gRestoreOutFd, gRestore + sent, gRestoreLength - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        if (gHaveShellModes) ::tcsetattr(gRestoreInFd, TCSANOW, &gShellModes);
    }
    // The handler was reset to the default on entry and the signal is not
    // blocked: this ends the program, with a core dump where the signal makes one.
    ::raise(sig);
}

void AppendRestore(const char* bytes) {
    if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
    const std::size_t n = std::strlen(bytes);
    if (gRestoreLength + n > sizeof gRestore) return;
    std::memcpy(gRestore + gRestoreLength, bytes, n);
    gRestoreLength += n;
}

// The terminal went away: ended as a hang-up ends it.
constexpr int kGoneExitCode = 128 + SIGHUP;

void Catch(int sig) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a sleeping wait returns and sees the flag
    sigaction(sig, &sa, nullptr);
}

void CatchFatal(int sig) {
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &sa, nullptr);
}

// A signal the program was started with ignored stays ignored (nohup).
bool Ignored(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// Mouse reports of every press, release and movement (movement ends the
// saver), in the SGR form; and pastes marked as such.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";

// Pair 0 is the terminal's own default colours, so the pairs start at 1.
int PairOf(int fg, int bg) { return 1 + fg * 8 + bg; }

bool HasString(const char* capability) {
    const char* s = tigetstr(capability);
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

std::string Unusable(const std::string& why) {
    return why + "; liturdos potrebuje celoobrazovkovy terminal (napr. TERM=xterm-256color), nebo: liturdos nc";
}

timespec Timespec(int milliseconds) {
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000L;
    return ts;
}

int MillisecondsSince(std::chrono::steady_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t);
    return static_cast<int>(std::min<std::int64_t>(ms.count(), INT_MAX));
}

}  // namespace

int EscapeMilliseconds(const char* escDelay) {
    if (escDelay == nullptr || *escDelay < '0' || *escDelay > '9') return kDefaultEscapeMilliseconds;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(escDelay, &end, 10);
    if (errno != 0 || *end != '\0' || ms > 10000) return kDefaultEscapeMilliseconds;
    return static_cast<int>(ms);
}

namespace {

// The signal's default action, now: the end, or a stop until SIGCONT.
void RaiseWithDefaultAction(int sig) {
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
}

}  // namespace

void EndBySignal(int sig, int exitCode) {
    std::fflush(nullptr);
    RaiseWithDefaultAction(sig);
    std::_Exit(exitCode);  // ignored since the start, as under nohup
}

TerminalConsole::TerminalConsole(Screen& screen, const TerminalOptions& options)
    : screen_(screen), options_(options),
      random_(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
    inFd_ = fileno(options_.in);
    outFd_ = fileno(options_.out);
    escapeMs_ = options_.escapeMilliseconds >= 0 ? options_.escapeMilliseconds
                                                 : EscapeMilliseconds(std::getenv("ESCDELAY"));
    const char* term = options_.term != nullptr ? options_.term : std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') throw TerminalUnusable(Unusable("promenna TERM neni nastavena"));
    if (options_.signals) {
        // Caught before curses starts, so that it leaves them to the program.
        sigset_t caught;
        sigemptyset(&caught);
        for (int sig : EndingSignals()) {
            if (Ignored(sig)) continue;
            Catch(sig);
            sigaddset(&caught, sig);
        }
        Catch(SIGWINCH);
        sigaddset(&caught, SIGWINCH);
        if (!Ignored(SIGTSTP)) {
            Catch(SIGTSTP);
            sigaddset(&caught, SIGTSTP);
        }
        // Delivered only while a wait sleeps: nothing is cut off half done.
        sigprocmask(SIG_BLOCK, &caught, &startMask_);
        masked_ = true;
        gHaveShellModes = ::tcgetattr(inFd_, &gShellModes) == 0;
        gRestoreInFd = inFd_;
        gRestoreOutFd = outFd_;
        for (int sig : kFatalSignals)
            if (!Ignored(sig)) CatchFatal(sig);
    }
    SCREEN* s = newterm(term, options_.out, options_.in);
    if (s == nullptr) {
        if (masked_) sigprocmask(SIG_SETMASK, &startMask_, nullptr);
        throw TerminalUnusable(Unusable("neznamy typ terminalu \"" + std::string(term) + "\" (TERM)"));
    }
    terminal_ = s;
    set_term(s);
    if (!HasString("cup")) {
        reset_shell_mode();  // curses set the terminal up already; nothing was drawn
        delscreen(s);
        terminal_ = nullptr;
        if (masked_) sigprocmask(SIG_SETMASK, &startMask_, nullptr);
        throw TerminalUnusable(Unusable("terminal \"" + std::string(term) + "\" neumi presouvat kurzor"));
    }
    open_ = true;
    cbreak();
    noecho();
    nonl();
    // Ctrl-S would stop the output until Ctrl-Q: the program has no use for
    // flow control. Kept as the program's mode, so that it holds after a
    // suspension too; the shell's mode comes back at the end.
    termios modes{};
    if (::tcgetattr(inFd_, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        ::tcsetattr(inFd_, TCSANOW, &modes);
        def_prog_mode();
    }
    intrflush(stdscr, FALSE);
    meta(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        colours_ = true;
        sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
        // The pairs are made when first drawn: a screen uses a few of them.
    }
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    decoder_ = InputDecoder(utf8_);
    buildGlyphs();
    shown_.assign(static_cast<std::size_t>(kScreenColumns * kScreenRows), Cell{0, 255, 255});
    if (masked_) {
        gRestoreLength = 0;
        AppendRestore(kMouseOff);
        AppendRestore(kPasteOff);
        AppendRestore(tigetstr("sgr0"));
        AppendRestore(tigetstr("cnorm"));
        AppendRestore(tigetstr("rmcup"));
        gArmed = 1;
    }
    enterModes();
    checkSize();
}

TerminalConsole::~TerminalConsole() {
    close();
    if (terminal_ != nullptr) delscreen(static_cast<SCREEN*>(terminal_));
    if (masked_) {
        for (int sig : EndingSignals())
            if (!Ignored(sig)) std::signal(sig, SIG_DFL);
        for (int sig : kFatalSignals)
            if (!Ignored(sig)) std::signal(sig, SIG_DFL);
        std::signal(SIGWINCH, SIG_DFL);
        if (!Ignored(SIGTSTP)) std::signal(SIGTSTP, SIG_DFL);
        sigprocmask(SIG_SETMASK, &startMask_, nullptr);
    }
}

void TerminalConsole::buildGlyphs() {
    for (int b = 0; b < 256; ++b) {
        Glyph& g = glyphs_[static_cast<std::size_t>(b)];
        const auto byte = static_cast<unsigned char>(b);
        const char32_t u = ToDisplayUnicode(CodePage::Cp852, byte);
        if (utf8_ || InLocale(u)) {
            g.wide = static_cast<wchar_t>(u);
            g.oneColumn = std::iswprint(static_cast<wint_t>(u)) != 0 && ::wcwidth(g.wide) == 1;
        } else if (const char letter = LineDrawingLetter(byte)) {
            g.acs = letter;
        } else {
            g.wide = static_cast<wchar_t>(static_cast<unsigned char>(PlainAsciiOf(byte)));
        }
    }
}

void TerminalConsole::send(const char* bytes) {
    std::size_t left = std::strlen(bytes);
    while (left > 0) {
        const ssize_t n = ::write(outFd_, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone takes nothing
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

void TerminalConsole::enterModes() {
    std::fflush(options_.out);
    send(kPasteOn);
    if (mouseOn_) send(kMouseOn);
    modesOn_ = true;
}

void TerminalConsole::leaveModes() {
    if (!modesOn_) return;
    std::fflush(options_.out);
    if (mouseOn_) send(kMouseOff);
    send(kPasteOff);
    modesOn_ = false;
}

void TerminalConsole::close() {
    if (!open_) return;
    gArmed = 0;
    leaveModes();
    endwin();
    open_ = false;
}

bool TerminalConsole::mouseReset() {
    // Terminals that report the mouse say so in their terminfo entry.
    if (!options_.mouse || !HasString("kmous")) return false;
    mouseOn_ = true;
    if (modesOn_) send(kMouseOn);
    return true;
}

void TerminalConsole::checkSize() {
    const bool small = LINES < kScreenRows || COLS < kScreenColumns;
    if (small != tooSmall_ || !small) forceFull_ = true;
    tooSmall_ = small;
    if (tooSmall_) showTooSmall();
}

void TerminalConsole::showTooSmall() {
    attrset(A_NORMAL);
    if (colours_) color_set(0, nullptr);
    erase();
    const std::string size = std::to_string(COLS) + " x " + std::to_string(LINES);
    mvaddstr(0, 0, "Okno terminalu je prilis male.");
    mvaddstr(1, 0, ("Kalendar potrebuje aspon 80 x 25 znaku, ted je " + size + ".").c_str());
    mvaddstr(2, 0, "Zvetsete okno, nebo stisknete Esc = konec.");
    refresh();
}

TerminalConsole::Style TerminalConsole::styleOf(std::uint8_t foreground, std::uint8_t background) {
    if (!colours_) return {background != Black && background != Blue ? A_REVERSE : A_NORMAL, 0};
    unsigned attr = A_NORMAL;
    int fg = foreground & 15;
    if (!sixteenColours_ && fg >= 8) {
        attr = A_BOLD;
        fg -= 8;
    }
    const int bg = background & 7;
    int pair = PairOf(fg, bg);
    if (pair >= COLOR_PAIRS) {
        fg = Black;  // 64-pair terminals lack grey on grey
        pair = PairOf(fg, bg);
    }
    bool& made = pairsMade_[static_cast<std::size_t>(pair)];
    if (!made) {
        made = true;
        init_pair(static_cast<short>(pair), static_cast<short>(AnsiColour(static_cast<std::uint8_t>(fg))),
                  static_cast<short>(AnsiColour(static_cast<std::uint8_t>(bg))));
    }
    return {attr, static_cast<short>(pair)};
}

void TerminalConsole::show() {
    if (!open_) return;
    if (screen_.bells() != shownBells_) {
        shownBells_ = screen_.bells();
        bellDue_ = true;
    }
    if (bellDue_) {
        bellDue_ = false;
        beep();
    }
    if (tooSmall_) return;
    if (!forceFull_ && screen_.generation() == shownGeneration_) return;
    if (forceFull_) {
        attrset(A_NORMAL);
        if (colours_) color_set(0, nullptr);
        erase();
        clearok(curscr, TRUE);
        for (Cell& c : shown_) c = Cell{0, 255, 255};
        forceFull_ = false;
    }
    // The changed cells of a row go in runs, as curses keeps them, with
    // their own attributes; a line-drawing letter or a glyph that is not one
    // plain column wide goes alone, through curses' rendering.
    attrset(A_NORMAL);
    if (colours_) color_set(0, nullptr);
    std::array<cchar_t, kScreenColumns> run;
    for (int row = 1; row <= kScreenRows; ++row) {
        int runStart = 0;
        int runLength = 0;
        auto flush = [&] {
            if (runLength > 0) mvadd_wchnstr(row - 1, runStart - 1, run.data(), runLength);
            runLength = 0;
        };
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell& cell = screen_.at(column, row);
            Cell& was = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
            if (cell == was) {
                flush();
                continue;
            }
            was = cell;
            const Glyph& g = glyphs_[cell.ch];
            if (g.oneColumn) {
                if (runLength == 0) runStart = column;
                cchar_t& cc = run[static_cast<std::size_t>(runLength)];
                if (runLength > 0 && cell == screen_.at(column - 1, row)) {
                    cc = run[static_cast<std::size_t>(runLength - 1)];  // the frame's lines, the blank rows
                } else {
                    const Style style = styleOf(cell.foreground, cell.background);
                    const wchar_t wc[2] = {g.wide, 0};
                    setcchar(&cc, wc, style.attr, style.pair, nullptr);
                }
                ++runLength;
                continue;
            }
            flush();
            const Style style = styleOf(cell.foreground, cell.background);
            attrset(style.attr);
            if (colours_) color_set(style.pair, nullptr);
            // curses draws the bottom-right cell without scrolling; the calls
            // only report that the cursor could not move past it.
            if (g.acs != 0) {
                (void)mvaddch(row - 1, column - 1, NCURSES_ACS(g.acs));
            } else {
                const wchar_t wc[2] = {g.wide, 0};
                cchar_t cc;
                setcchar(&cc, wc, A_NORMAL, 0, nullptr);
                (void)mvadd_wch(row - 1, column - 1, &cc);
            }
            attrset(A_NORMAL);
            if (colours_) color_set(0, nullptr);
        }
        flush();
    }
    move(screen_.cursorScreenRow() - 1, screen_.cursorScreenColumn() - 1);
    shownGeneration_ = screen_.generation();
    refresh();
}

void TerminalConsole::handleSignals() {
    if (gSignal != 0) throw ConsoleClosed(128 + gSignal, gSignal);
    if (gSuspend != 0) {
        gSuspend = 0;
        suspend();
    }
    if (gResized != 0) {
        gResized = 0;
        winsize ws{};
        if (::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        checkSize();
        show();
    }
}

void TerminalConsole::suspend() {
    // The shell gets the terminal as it was, and the program's again after.
    gArmed = 0;
    leaveModes();
    endwin();
    RaiseWithDefaultAction(SIGTSTP);
    // Here again after SIGCONT.
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    Catch(SIGTSTP);
    refresh();
    gArmed = masked_ ? 1 : 0;
    enterModes();
    gResized = 1;  // the size may have changed meanwhile
    forceFull_ = true;
}

int TerminalConsole::quietNeeded() const {
    if (decoder_.waiting()) return escapeMs_;
    if (decoder_.inPaste()) return std::max(kPasteQuietMilliseconds, escapeMs_);
    return -1;
}

void TerminalConsole::settle() {
    if (decoder_.waiting())
        decoder_.timeOut(decoded_);
    else
        decoder_.endPaste();
}

void TerminalConsole::pump(int milliseconds) {
    handleSignals();
    if (const int quiet = quietNeeded(); quiet >= 0) {
        const int left = quiet - MillisecondsSince(lastByte_);
        if (left <= 0) {
            settle();
        } else if (milliseconds < 0 || milliseconds > left) {
            milliseconds = left;
        }
    }
    if (decoded_.empty()) {
        pollfd p{inFd_, POLLIN, 0};
        const timespec ts = Timespec(milliseconds < 0 ? 0 : milliseconds);
        const int ready = ::ppoll(&p, 1, milliseconds < 0 ? nullptr : &ts, masked_ ? &startMask_ : nullptr);
        if (ready < 0) {
            if (errno != EINTR) throw ConsoleClosed(kGoneExitCode);
            handleSignals();
            return;
        }
        if (ready > 0) {
            if (p.revents & POLLIN) {
                char buf[4096];
                const ssize_t got = ::read(inFd_, buf, sizeof buf);
                if (got > 0) {
                    lastByte_ = std::chrono::steady_clock::now();
                    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), decoded_);
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    throw ConsoleClosed(kGoneExitCode);  // end of file or an error: the terminal is gone
                }
            } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                throw ConsoleClosed(kGoneExitCode);
            }
        } else if (const int quiet = quietNeeded(); quiet >= 0 && MillisecondsSince(lastByte_) >= quiet) {
            settle();
        }
    }
    for (const DecodedInput& in : decoded_) take(in);
    decoded_.clear();
}

void TerminalConsole::take(const DecodedInput& in) {
    switch (in.kind) {
        case DecodedInput::Kind::Key:
            if (tooSmall_) {
                if (!in.pasted && in.key.count == 1 && in.key.bytes[0] == kEsc) throw ConsoleClosed(0);
                return;
            }
            for (std::size_t i = 0; i < in.key.count; ++i) keys_.push_back({in.key.bytes[i], in.pasted});
            return;
        case DecodedInput::Kind::Refused:
            if (!tooSmall_) bellDue_ = true;
            return;
        case DecodedInput::Kind::Mouse:
            if (tooSmall_ || !mouseOn_) return;
            mouse_.report(in.pressed, in.released, in.column, in.row, in.wheel);
            return;
    }
}

bool TerminalConsole::keyWaiting() {
    if (keys_.empty()) pump(0);
    return !keys_.empty();
}

unsigned char TerminalConsole::readKey() {
    while (keys_.empty()) pump(-1);
    const Key k = keys_.front();
    keys_.pop_front();
    lastPasted_ = k.pasted;
    return k.byte;
}

bool TerminalConsole::mouseWaiting() {
    if (!mouse_.pending()) pump(0);
    return mouse_.pending();
}

MouseReading TerminalConsole::mouseRead() {
    if (!mouse_.pending()) pump(0);
    return mouse_.read();
}

bool TerminalConsole::wait(int milliseconds, bool forKeys) {
    // The one place the screen goes out: right before the program sleeps.
    show();
    const auto start = std::chrono::steady_clock::now();
    auto ready = [&] { return (forKeys && !keys_.empty()) || mouse_.pending(); };
    for (;;) {
        if (ready()) return true;
        int left = -1;
        if (milliseconds >= 0) {
            left = milliseconds - MillisecondsSince(start);
            if (left <= 0) {
                pump(0);
                return ready();
            }
        }
        if (bellDue_) show();
        pump(left);
    }
}

std::int64_t TerminalConsole::clockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TerminalConsole::pause(int milliseconds) {
    show();
    const timespec ts = Timespec(milliseconds);
    ::ppoll(nullptr, 0, &ts, masked_ ? &startMask_ : nullptr);
    handleSignals();
}

int TerminalConsole::random(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

}  // namespace kal::dos
