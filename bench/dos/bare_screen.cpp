// The yardsticks for liturdos' start: bare curses programs that fill an
// 80x25 screen in colour and wait for a key.
//   (no argument)  coloured rows of letters, all 2000 cells written;
//   frame          liturdos' layout: a double-line frame, a day's words in
//                  three colours at the left of each row and the rest blank,
//                  the cells curses skips and moves over as it does for the
//                  calendar.
// bench_dos_bare_screen uses nothing of the C++ library, so it links as a C
// program would (no libstdc++); bench_dos_bare_screen_stdcxx is the same
// program with the C++ library loaded, as every C++ program has it.
#include <clocale>
#include <cstring>
#include <cwchar>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncurses.h>

#ifdef KAL_BARE_STDCXX
#include <string>
#endif

namespace {

void Put(int y, int x, const wchar_t* text, short pair) {
    attrset(COLOR_PAIR(pair));
    mvaddwstr(y, x, text);
}

void Letters() {
    for (short p = 1; p <= 8; ++p) init_pair(p, static_cast<short>(p % 8), COLOR_BLUE);
    for (int y = 0; y < 25; ++y) {
        attrset(COLOR_PAIR(1 + y % 8));
        for (int x = 0; x < 80; ++x) mvaddch(y, x, static_cast<chtype>('a' + (x + y) % 26));
    }
}

void Frame() {
    const short bright = COLORS >= 16 ? 8 : 0;
    init_pair(1, static_cast<short>(COLOR_CYAN + bright), COLOR_BLUE);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    init_pair(3, static_cast<short>(COLOR_WHITE + bright), COLOR_BLUE);
    init_pair(4, static_cast<short>(COLOR_YELLOW + bright), COLOR_BLUE);
    wchar_t line[81];
    Put(0, 0, L"Zmena textu<Enter>  Dnesek<Home>  Zadat datum<D>  Smazat starsi<Del>  konec<Esc>", 2);
    for (int x = 0; x < 80; ++x) line[x] = x == 0 ? L'\u2554' : x == 79 ? L'\u2557' : L'\u2550';
    line[80] = 0;
    Put(1, 0, line, 1);
    for (int y = 2; y <= 21; ++y) {
        for (int x = 0; x < 80; ++x) line[x] = x == 0 || x == 79 ? L'\u2551' : L' ';
        Put(y, 0, line, 1);
        Put(y, 1, y % 7 == 0 ? L"nedele " : L"pondeli", y % 7 == 0 ? 4 : 1);
        Put(y, 9, L"28.12.2026      1      ", 1);
        Put(y, 32, L"VAN", 3);
    }
    for (int x = 0; x < 80; ++x) line[x] = x == 0 ? L'\u255a' : x == 79 ? L'\u255d' : L'\u2550';
    Put(22, 0, line, 1);
    Put(24, 1, L"<F1> vysvetlivky", 2);
    Put(24, 38, L"( Pohyb v kalendari = PgUp, PgDown, \u2193, \u2191 )", 2);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    start_color();
#ifdef KAL_BARE_STDCXX
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool frame = mode == "frame";
#else
    const bool frame = argc > 1 && std::strcmp(argv[1], "frame") == 0;
#endif
    if (frame)
        Frame();
    else
        Letters();
    refresh();
    getch();
    endwin();
    return 0;
}
