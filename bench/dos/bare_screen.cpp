// The yardstick for liturdos' start: a bare curses program that fills an
// 80x25 screen with coloured rows and waits for a key. It uses nothing of
// the C++ library, so it links as a C program would (no libstdc++).
#include <clocale>

#include <ncurses.h>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    start_color();
    for (short p = 1; p <= 8; ++p) init_pair(p, static_cast<short>(p % 8), COLOR_BLUE);
    for (int y = 0; y < 25; ++y) {
        attrset(COLOR_PAIR(1 + y % 8));
        for (int x = 0; x < 80; ++x) mvaddch(y, x, static_cast<chtype>('a' + (x + y) % 26));
    }
    refresh();
    getch();
    endwin();
    return 0;
}
