#pragma once
// One character cell of the text screen and the PC palette its colours come
// from; the screen model and the day rows are made of them.
#include <cstdint>

namespace kal::dos {

enum Colour : std::uint8_t {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
    DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
    LightMagenta = 13, Yellow = 14, White = 15,
};

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t foreground = LightCyan;
    std::uint8_t background = Blue;
    friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace kal::dos
