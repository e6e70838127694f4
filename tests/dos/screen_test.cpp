/*
 * Checks the text screen on its own, with no program running: writing, scrolling, clearing and the
 * cursor inside a window. Window corners are screen cells counted from 1, while the cursor counts
 * from the window's corner; at() and Row() read by screen position.
 */
#include "dos/screen.h"

#include <gtest/gtest.h>

#include "script_console.h"

namespace kal::dos {
namespace {

using test::Row;

TEST(ScreenModel, WritesInTheWindowWrapAtItsEdgeAndScrollAtItsBottom) {
    Screen s;
    s.window(11, 3, 15, 4);  // 5 x 2
    s.textColour(Yellow);
    s.textBackground(Blue);
    s.clear();
    // Five letters fill the first line and two go on the next, which leaves the cursor at column
    // 3, row 2.
    s.write("abcdefg");
    EXPECT_EQ(Row(s, 3, 11, 15), "abcde");
    EXPECT_EQ(Row(s, 4, 11, 15), "fg   ");
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.whereY(), 2);
    EXPECT_EQ(s.at(11, 3), (Cell{'a', Yellow, Blue}));
    // Outside the window nothing changed.
    EXPECT_EQ(s.at(10, 3), (Cell{' ', LightGrey, Black}));
    EXPECT_EQ(s.at(16, 3), (Cell{' ', LightGrey, Black}));

    // Filling the last cell moves on to a new line, scrolling the window.
    s.write("hij");
    EXPECT_EQ(Row(s, 3, 11, 15), "fghij");
    EXPECT_EQ(Row(s, 4, 11, 15), "     ");
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
    // The line scrolled in takes the current background.
    EXPECT_EQ(s.at(11, 4).background, Blue);
}

TEST(ScreenModel, NewLineInsertLineClearAndCursorBounds) {
    Screen s;
    s.window(1, 1, 4, 3);
    // Only three of the four letters are written: a fourth would fill the line and wrap by itself,
    // and newLine would then skip a line.
    for (const char* line : {"aaaa", "bbbb", "cccc"}) s.write(std::string_view(line, 3)), s.newLine();
    // Three lines written, the third newLine scrolled the first out.
    EXPECT_EQ(Row(s, 1, 1, 4), "bbb ");
    EXPECT_EQ(Row(s, 2, 1, 4), "ccc ");
    EXPECT_EQ(Row(s, 3, 1, 4), "    ");

    s.gotoXY(2, 1);
    s.insertLine();
    EXPECT_EQ(Row(s, 1, 1, 4), "    ");
    EXPECT_EQ(Row(s, 2, 1, 4), "bbb ");
    EXPECT_EQ(Row(s, 3, 1, 4), "ccc ");
    EXPECT_EQ(s.whereX(), 2);

    s.gotoXY(5, 1);  // outside: ignored
    EXPECT_EQ(s.whereX(), 2);
    s.gotoXY(1, 4);
    EXPECT_EQ(s.whereY(), 1);

    s.textBackground(Cyan);
    s.clear();
    EXPECT_EQ(s.at(4, 3).background, Cyan);
    EXPECT_EQ(s.at(5, 3).background, Black);
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
}

TEST(ScreenModel, BellRingsWithoutWritingAndControlBytesAreCharacters) {
    Screen s;
    // The literal is split because "\x07b" would be read as one hex number.
    s.write("a\x07" "b");
    EXPECT_EQ(s.bells(), 1u);
    EXPECT_EQ(Row(s, 1, 1, 3), "ab ");
    s.write(static_cast<unsigned char>(10));
    EXPECT_EQ(s.at(3, 1).ch, 10);
    EXPECT_EQ(s.whereY(), 1);
}

TEST(ScreenModel, AnInvalidWindowIsIgnored) {
    Screen s;
    // The first has its left edge right of its right edge, the second is one column too wide.
    s.window(5, 5, 4, 6);
    s.window(1, 1, 81, 25);
    EXPECT_EQ(s.windowLeft(), 1);
    EXPECT_EQ(s.windowRight(), 80);
    EXPECT_EQ(s.windowBottom(), 25);
}

}  // namespace
}  // namespace kal::dos
