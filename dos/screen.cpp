/*
 * Keeps the text screen as an array of cells in memory and edits it through a window and a cursor
 * counted from 1 inside it. Written bytes take the current colours and step the cursor, which
 * wraps through newLine and scrolls only the window's rows. Changes to cells, cursor or window
 * raise generation_, so the terminal can tell when to compare cells.
 */
#include "dos/screen.h"

#include <algorithm>

namespace kal::dos {

Screen::Screen() { cells_.fill(Cell{' ', LightGrey, Black}); }

void Screen::window(int left, int top, int right, int bottom) {
    // A bad window leaves the old one and its cursor in force, so index stays inside the array.
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
        top > bottom)
        return;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    cursorColumn_ = 1;
    cursorRow_ = 1;
    ++generation_;
}

void Screen::gotoXY(int column, int row) {
    if (column < 1 || row < 1 || column > width() || row > height()) return;
    cursorColumn_ = column;
    cursorRow_ = row;
    ++generation_;
}

void Screen::write(unsigned char ch) {
    if (ch == 7) {
        ++bells_;
        ++generation_;
        return;
    }
    put(ch);
}

void Screen::put(unsigned char ch) {
    cells_[index(cursorScreenColumn(), cursorScreenRow())] = Cell{ch, foreground_, background_};
    ++generation_;
    if (cursorColumn_ < width())
        ++cursorColumn_;
    else
        newLine();
}

void Screen::write(std::string_view text) {
    for (char c : text) write(static_cast<unsigned char>(c));
}

void Screen::writeCharacters(std::string_view text) {
    for (char c : text) put(static_cast<unsigned char>(c));
}

void Screen::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ < height()) {
        ++cursorRow_;
    } else {
        // Top down, so each row is read before it is overwritten.
        for (int r = top_; r < bottom_; ++r) copyRow(r + 1, r);
        blankRow(bottom_);
    }
    ++generation_;
}

void Screen::clear() {
    for (int r = top_; r <= bottom_; ++r) blankRow(r);
    cursorColumn_ = 1;
    cursorRow_ = 1;
    ++generation_;
}

void Screen::insertLine() {
    const int row = cursorScreenRow();
    // Bottom up for the same reason, as rows move down here.
    for (int r = bottom_; r > row; --r) copyRow(r - 1, r);
    blankRow(row);
    ++generation_;
}

void Screen::blankRow(int screenRow) {
    const Cell blank{' ', foreground_, background_};
    std::fill_n(cells_.begin() + index(left_, screenRow), width(), blank);
}

void Screen::copyRow(int fromScreenRow, int toScreenRow) {
    std::copy_n(cells_.begin() + index(left_, fromScreenRow), width(),
                cells_.begin() + index(left_, toScreenRow));
}

}  // namespace kal::dos
