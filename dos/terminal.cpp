#include "dos/terminal.h"

#include <csignal>
#include <chrono>
#include <cstring>
#include <thread>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncurses.h>

#include "codepage/text_encoding.h"
#include "dos/text_output.h"
#include "dos/typed_key.h"

namespace kal::dos {

namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnSignal(int sig) { gSignal = sig; }

void InstallSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a blocked read returns and the loop sees the flag
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
}

constexpr int kPollMilliseconds = 30;
// Motion reports of every movement, so that moving the mouse ends the saver.
constexpr const char* kMotionOn = "\x1b[?1003h";
constexpr const char* kMotionOff = "\x1b[?1003l";

// Pair 0 is the terminal's own default colours, so the pairs start at 1.
int PairOf(int fg, int bg) { return 1 + fg * 8 + bg; }

int ExtendedCode(int key) {
    switch (key) {
        case KEY_UP: return KeyUp;
        case KEY_DOWN: return KeyDown;
        case KEY_LEFT: return KeyLeft;
        case KEY_RIGHT: return KeyRight;
        case KEY_PPAGE: return KeyPgUp;
        case KEY_NPAGE: return KeyPgDn;
        case KEY_HOME: case KEY_A1: case KEY_BEG: return KeyHome;
        case KEY_END: case KEY_C1: case KEY_SELECT: return KeyEnd;
        case KEY_DC: return KeyDel;
        case KEY_IC: return KeyIns;
        default: break;
    }
    // F1..F12, then with Shift, Ctrl and Alt (F13.., F25.., F49.. in terminfo),
    // as the PC codes them: F1..F10 from 59, 84, 94 and 104; F11 and F12 apart.
    static constexpr int kTenBase[4] = {59, 84, 94, 104};
    static constexpr int kElevenBase[4] = {133, 135, 137, 139};
    static constexpr int kTerminfoBase[4] = {0, 12, 24, 48};
    for (int mod = 0; mod < 4; ++mod)
        for (int f = 1; f <= 12; ++f)
            if (key == KEY_F(kTerminfoBase[mod] + f))
                return f <= 10 ? kTenBase[mod] + f - 1 : kElevenBase[mod] + f - 11;
    if (key == KEY_BTAB) return 15;
    return -1;
}

}  // namespace

TerminalConsole::TerminalConsole(Screen& screen, const TerminalOptions& options)
    : screen_(screen), options_(options),
      random_(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
    if (options_.signals) InstallSignals();
    set_escdelay(25);
    SCREEN* s = newterm(options_.term, options_.out, options_.in);
    if (s == nullptr) throw std::runtime_error("the terminal cannot be used (TERM?)");
    terminal_ = s;
    set_term(s);
    open_ = true;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        colours_ = true;
        sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
        const int fgCount = sixteenColours_ ? 16 : 8;
        for (int fg = 0; fg < fgCount; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                if (PairOf(fg, bg) < COLOR_PAIRS)
                    init_pair(static_cast<short>(PairOf(fg, bg)),
                              static_cast<short>(AnsiColour(static_cast<std::uint8_t>(fg))),
                              static_cast<short>(AnsiColour(static_cast<std::uint8_t>(bg))));
    }
    shown_.assign(static_cast<std::size_t>(kScreenColumns * kScreenRows), Cell{0, 255, 255});
    checkSize();
}

TerminalConsole::~TerminalConsole() {
    close();
    if (terminal_ != nullptr) delscreen(static_cast<SCREEN*>(terminal_));
}

void TerminalConsole::close() {
    if (!open_) return;
    if (motionSent_) {
        std::fputs(kMotionOff, options_.out);
        std::fflush(options_.out);
    }
    if (mouseOn_) mousemask(0, nullptr);
    endwin();
    open_ = false;
}

bool TerminalConsole::mouseReset() {
    if (!options_.mouse) return false;
    mmask_t old = 0;
    const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, &old);
    mouseOn_ = got != 0 && has_mouse();
    if (!mouseOn_) return false;
    mouseinterval(0);
    // Some terminfo entries ask only for button reports; movement needs its own mode.
    refresh();
    std::fputs(kMotionOn, options_.out);
    std::fflush(options_.out);
    motionSent_ = true;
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

void TerminalConsole::setColour(std::uint8_t foreground, std::uint8_t background) {
    if (!colours_) {
        attrset(background != Black && background != Blue ? A_REVERSE : A_NORMAL);
        return;
    }
    attr_t attr = A_NORMAL;
    int fg = foreground & 15;
    if (!sixteenColours_ && fg >= 8) {
        attr = A_BOLD;
        fg -= 8;
    }
    attrset(attr);
    int pair = PairOf(fg, background & 7);
    if (pair >= COLOR_PAIRS) pair = PairOf(Black, background & 7);  // 64-pair terminals lack grey on grey
    color_set(static_cast<short>(pair), nullptr);
}

void TerminalConsole::show() {
    if (!open_ || tooSmall_) return;
    if (screen_.bells() != shownBells_) {
        shownBells_ = screen_.bells();
        beep();
    }
    if (!forceFull_ && screen_.generation() == shownGeneration_) return;
    if (forceFull_) {
        attrset(A_NORMAL);
        if (colours_) color_set(0, nullptr);
        erase();
        clearok(curscr, TRUE);
        for (Cell& c : shown_) c = Cell{0, 255, 255};
        forceFull_ = false;
    }
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell& cell = screen_.at(column, row);
            Cell& was = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
            if (cell == was) continue;
            was = cell;
            setColour(cell.foreground, cell.background);
            wchar_t wc[2] = {static_cast<wchar_t>(ToDisplayUnicode(CodePage::Cp852, cell.ch)), 0};
            cchar_t cc;
            setcchar(&cc, wc, A_NORMAL, 0, nullptr);
            // curses draws the bottom-right cell without scrolling; the call
            // only reports that the cursor could not move past it.
            (void)mvadd_wch(row - 1, column - 1, &cc);
        }
    }
    move(screen_.cursorScreenRow() - 1, screen_.cursorScreenColumn() - 1);
    shownGeneration_ = screen_.generation();
    refresh();
}

void TerminalConsole::poll(int waitMilliseconds) {
    if (gSignal != 0) throw ConsoleClosed(128 + gSignal);
    show();
    timeout(waitMilliseconds);
    for (;;) {
        wint_t code = 0;
        const int status = get_wch(&code);
        if (gSignal != 0) throw ConsoleClosed(128 + gSignal);
        if (status == ERR) return;
        timeout(0);
        if (status == OK && code == kEsc && !tooSmall_) {
            // Esc with a character right behind it is an Alt key.
            wint_t next = 0;
            const int nextStatus = get_wch(&next);
            if (nextStatus == OK && next >= 0x20 && next != 127) {
                const TypedKey alt = AltKeyOf(static_cast<char32_t>(next));
                for (std::size_t i = 0; i < alt.count; ++i) keys_.push_back(alt.bytes[i]);
                continue;
            }
            handleKey(status, static_cast<unsigned>(code));
            if (nextStatus != ERR) handleKey(nextStatus, static_cast<unsigned>(next));
            continue;
        }
        handleKey(status, static_cast<unsigned>(code));
    }
}

void TerminalConsole::handleKey(int status, unsigned code) {
    if (status == KEY_CODE_YES) {
        if (code == KEY_RESIZE) {
            checkSize();
            show();
            return;
        }
        if (code == KEY_MOUSE) {
            handleMouse();
            return;
        }
        if (tooSmall_) return;
        if (code == KEY_BACKSPACE) {
            keys_.push_back(kBackspace);
            return;
        }
        if (code == KEY_ENTER) {
            keys_.push_back(kEnter);
            return;
        }
        const int extended = ExtendedCode(static_cast<int>(code));
        if (extended >= 0) {
            keys_.push_back(0);
            keys_.push_back(static_cast<unsigned char>(extended));
        }
        return;
    }
    if (tooSmall_) {
        if (code == kEsc) throw ConsoleClosed(0);
        return;
    }
    const TypedKey key = TypedKeyOf(static_cast<char32_t>(code));
    if (key.count == 0) beep();
    for (std::size_t i = 0; i < key.count; ++i) keys_.push_back(key.bytes[i]);
}

void TerminalConsole::handleMouse() {
    MEVENT me;
    while (getmouse(&me) == OK) {
        if (tooSmall_) continue;
        const mmask_t b = me.bstate;
        std::uint16_t pressed = 0, released = 0;
        if (b & (BUTTON1_PRESSED | BUTTON1_CLICKED)) pressed |= 1;
        if (b & (BUTTON3_PRESSED | BUTTON3_CLICKED)) pressed |= 2;
        if (b & (BUTTON2_PRESSED | BUTTON2_CLICKED)) pressed |= 4;
        if (b & (BUTTON1_RELEASED | BUTTON1_CLICKED)) released |= 1;
        if (b & (BUTTON3_RELEASED | BUTTON3_CLICKED)) released |= 2;
        if (b & (BUTTON2_RELEASED | BUTTON2_CLICKED)) released |= 4;
        mouse_.report(pressed, released, me.x, me.y);
    }
}

bool TerminalConsole::keyWaiting() {
    if (!keys_.empty()) return true;
    poll(kPollMilliseconds);
    return !keys_.empty();
}

unsigned char TerminalConsole::readKey() {
    while (keys_.empty()) poll(kPollMilliseconds);
    const unsigned char k = keys_.front();
    keys_.pop_front();
    return k;
}

MouseReading TerminalConsole::mouseRead() {
    if (!mouse_.pending()) poll(0);
    return mouse_.read();
}

std::int64_t TerminalConsole::clockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TerminalConsole::pause(int milliseconds) {
    show();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int TerminalConsole::random(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

}  // namespace kal::dos
