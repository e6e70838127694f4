#include "dos/text_output.h"

#include "codepage/text_encoding.h"

namespace kal::dos {

int AnsiColour(std::uint8_t pcColour) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pcColour & 7] + (pcColour & 8);
}

std::string ScreenRowsText(const Screen& screen, int firstRow, int lastRow, bool colour) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lastRow - firstRow + 1) * kScreenColumns * 4);
    for (int row = firstRow; row <= lastRow; ++row) {
        int fg = -1, bg = -1;
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            if (colour && (cell.foreground != fg || cell.background != bg)) {
                fg = cell.foreground;
                bg = cell.background;
                const int f = AnsiColour(cell.foreground);
                const int b = AnsiColour(cell.background);
                out += "\x1b[";
                out += std::to_string(f >= 8 ? 90 + f - 8 : 30 + f);
                out += ';';
                out += std::to_string(40 + b);
                out += 'm';
            }
            AppendUtf8Char(ToDisplayUnicode(CodePage::Cp852, cell.ch), out);
        }
        if (colour) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

}  // namespace kal::dos
