#include "dos/legend.h"

#include <array>
#include <string>
#include <string_view>

namespace kal::dos {

namespace {

constexpr unsigned char kStroke = 179;
constexpr unsigned char kCorner = 218;
constexpr unsigned char kDash = 196;

// The gaps before each stroke: the strokes stand in window columns 4, 12,
// 19, 25, 27, 30 and 33.
constexpr std::array<int, 7> kGaps = {3, 7, 6, 5, 1, 2, 2};
constexpr std::array<std::string_view, 7> kNames = {
    " den v tydnu                  VYSVETLIVKY",
    " datum",
    " liturg. svatky, narozeniny...",
    " tyden v breviari",
    " cyklus nedelnich cteni",
    " cislo nedele v liturg. dobe",
    " liturgicka doba",
};

}  // namespace

void drawLegend(Screen& screen) {
    screen.window(2, 3, 79, 10);
    screen.textBackground(Black);
    screen.clear();
    screen.textColour(White);
    screen.gotoXY(1, 1);
    for (int line = 1; line <= 8; ++line) {
        std::string text;
        const int strokes = line - 1;  // strokes before this line's corner
        for (int i = 0; i < strokes; ++i) {
            text.append(static_cast<std::size_t>(kGaps[static_cast<std::size_t>(i)]), ' ');
            text += static_cast<char>(kStroke);
        }
        if (line <= 7) {
            text.append(static_cast<std::size_t>(kGaps[static_cast<std::size_t>(strokes)]), ' ');
            text += static_cast<char>(kCorner);
            text += static_cast<char>(kDash);
            text += kNames[static_cast<std::size_t>(strokes)];
        }
        screen.write(text);
        if (line <= 7) screen.newLine();
    }
}

void showLegend(Screen& screen, Input& input) {
    drawLegend(screen);
    Mouse& mouse = input.mouse();
    mouse.Show();
    input.waitButtonReleased(false);
    input.waitForKeyOrClick();
    // The click that closed the legend must not act again on the redrawn screen.
    input.waitButtonReleased();
    mouse.Hide();
}

}  // namespace kal::dos
