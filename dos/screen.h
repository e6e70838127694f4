#pragma once
// The 80 x 25 colour text screen the program draws on. Only the terminal back
// end looks at it from outside; the tests read it directly.
#include <array>
#include <cstdint>
#include <string_view>

#include "dos/cell.h"

namespace kal::dos {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

class Screen {
public:
    Screen();

    // The text window, in screen coordinates, 1-based and inclusive.
    void window(int left, int top, int right, int bottom);
    void textColour(std::uint8_t foreground) { foreground_ = foreground & 15; }
    void textBackground(std::uint8_t background) { background_ = background & 7; }
    std::uint8_t foreground() const { return foreground_; }
    std::uint8_t background() const { return background_; }

    // Cursor inside the window, 1-based; positions outside it are ignored.
    void gotoXY(int column, int row);
    int whereX() const { return cursorColumn_; }
    int whereY() const { return cursorRow_; }

    // One byte at the cursor; 7 rings the bell instead. Other bytes, control
    // bytes included, are shown as characters.
    void write(unsigned char ch);
    void write(std::string_view text);
    // Text from a file: every byte a character, 7 too, shown by its picture
    // as the printer shows it, so no byte ever rings or moves the cursor.
    void writeCharacters(std::string_view text);
    // To the first column of the next line, scrolling at the window's bottom.
    void newLine();
    void clear();
    // Moves the cursor's row and those below it down; the last row is lost.
    void insertLine();

    const Cell& at(int column, int row) const { return cells_[index(column, row)]; }
    // The cursor in screen coordinates.
    int cursorScreenColumn() const { return left_ + cursorColumn_ - 1; }
    int cursorScreenRow() const { return top_ + cursorRow_ - 1; }
    int windowLeft() const { return left_; }
    int windowTop() const { return top_; }
    int windowRight() const { return right_; }
    int windowBottom() const { return bottom_; }

    // Grows with every bell; the back end beeps when it changed.
    unsigned bells() const { return bells_; }
    // Grows with every change of a cell or the cursor, so the back end can
    // skip a comparison when nothing happened.
    std::uint64_t generation() const { return generation_; }

private:
    static int index(int column, int row) { return (row - 1) * kScreenColumns + (column - 1); }
    int width() const { return right_ - left_ + 1; }
    int height() const { return bottom_ - top_ + 1; }
    void put(unsigned char ch);
    void blankRow(int screenRow);
    void copyRow(int fromScreenRow, int toScreenRow);

    std::array<Cell, kScreenColumns * kScreenRows> cells_;
    int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
    int cursorColumn_ = 1, cursorRow_ = 1;
    std::uint8_t foreground_ = LightGrey;
    std::uint8_t background_ = Black;
    unsigned bells_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace kal::dos
