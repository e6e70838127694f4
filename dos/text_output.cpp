/*
 * Turns screen cells and UTF-8 messages into the bytes that a terminal or a pipe gets. LocaleText
 * works out the text of all 256 code page bytes once, when it is constructed, and ScreenRowsText
 * then only looks cells up, while message() converts character by character at each call. Both
 * rest on InLocale, which follows the LC_CTYPE in force at that moment, so the locale must be set
 * before a LocaleText is made; a later change leaves its table as it was.
 */
#include "dos/text_output.h"

#include <climits>
#include <cwchar>

#include "codepage/czech_codepage.h"
#include "codepage/text_encoding.h"

namespace kal::dos {

int AnsiColour(std::uint8_t pcColour) {
    // The two numberings swap bits 0 and 2 of the hue, and bit 3, brightness, passes through: 9
    // has hue 1, which maps to 4, and gives 12. Bits above the low four are dropped.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pcColour & 7] + (pcColour & 8);
}

char LineDrawingLetter(unsigned char cp852) {
    switch (cp852) {
        case 196: case 205: return 'q';  // ─ ═
        case 179: case 186: return 'x';  // │ ║
        case 218: case 201: return 'l';  // ┌ ╔
        case 191: case 187: return 'k';  // ┐ ╗
        case 192: case 200: return 'm';  // └ ╚
        case 217: case 188: return 'j';  // ┘ ╝
        case 195: case 204: return 't';  // ├ ╠
        case 180: case 185: return 'u';  // ┤ ╣
        case 193: case 202: return 'v';  // ┴ ╩
        case 194: case 203: return 'w';  // ┬ ╦
        case 197: case 206: return 'n';  // ┼ ╬
        case 24: case 30: return '-';    // ↑ ▲
        case 25: case 31: return '.';    // ↓ ▼
        case 26: case 16: return '+';    // → ►
        case 27: case 17: return ',';    // ← ◄
        case 176: case 177: case 178: return 'a';  // ░ ▒ ▓
        case 219: return '0';            // █
        case 248: return 'f';            // °
        case 4: return '`';              // ♦
        case 7: case 254: return '~';    // • ■
        default: return 0;
    }
}

char PlainAsciiOf(unsigned char cp852) {
    if (cp852 >= 32 && cp852 < 127) return static_cast<char>(cp852);
    if (cp852 == 0 || cp852 == 255) return ' ';  // blank, no-break space
    const std::string plain = convertCzech(std::string(1, static_cast<char>(cp852)), CzechCodePage::Cp852,
                                           CzechCodePage::Ascii);
    // An empty conversion reads as the string's terminating NUL here, which the range test below
    // turns into '?'.
    const auto c = static_cast<unsigned char>(plain[0]);
    return c >= 32 && c < 127 ? static_cast<char>(c) : '?';
}

std::optional<std::string> InLocale(char32_t character) {
    char mb[MB_LEN_MAX];
    // A fresh state for each character keeps the result independent of earlier calls. The null
    // character gives one NUL byte, not an empty string.
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(mb, static_cast<wchar_t>(character), &state);
    if (n == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(mb, n);
}

namespace {

// Where the set lacks a frame or an arrow: what a plain text file draws.
char AsciiStandIn(unsigned char cp852) {
    // Choosing by the VT100 letter lets single and double frames share a case; only 205 is told
    // apart, to draw '='. The letters without a case, those of 248 and 4, go on to PlainAsciiOf.
    switch (LineDrawingLetter(cp852)) {
        case 'q': return cp852 == 205 ? '=' : '-';
        case 'x': return '|';
        case 'l': case 'k': case 'm': case 'j': case 't': case 'u': case 'v': case 'w': case 'n': return '+';
        case '-': return '^';
        case '.': return 'v';
        case '+': return '>';
        case ',': return '<';
        case 'a': case '0': return '#';
        case '~': return '*';
        default: return PlainAsciiOf(cp852);
    }
}

}  // namespace

LocaleText::LocaleText(bool utf8) : utf8_(utf8) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t u = ToDisplayUnicode(CodePage::Cp852, byte);
        std::string& cell = cells_[byte];
        if (utf8_) {
            AppendUtf8Char(u, cell);
        } else if (std::optional<std::string> local = InLocale(u); local && !local->empty()) {
            cell = *local;
        } else {
            cell = std::string(1, AsciiStandIn(byte));
        }
    }
    // The probe character takes the bytes C4 8D only in UTF-8. Finding them sets the flag that
    // lets message() return its input unchanged; the cells need no second pass, since InLocale has
    // already given them UTF-8 bytes.
    if (!utf8_) {
        const std::optional<std::string> probe = InLocale(U'\u010D');
        utf8_ = probe && *probe == "\xC4\x8D";  // a UTF-8 locale
    }
}

std::string LocaleText::message(std::string_view utf8) const {
    if (utf8_) return std::string(utf8);
    std::string out;
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::string_view before = rest;
        const std::optional<char32_t> ch = DecodeUtf8Char(rest);
        // A failed decode restarts one byte past the character's beginning, whatever the decoder
        // consumed, so the loop always advances and valid text after a bad byte is kept.
        if (!ch) {
            out += '?';
            rest = before.substr(1);
            continue;
        }
        const std::optional<std::string> local = *ch < 0x80 ? std::nullopt : InLocale(*ch);
        if (*ch < 0x80)
            out += static_cast<char>(*ch);
        else if (local && !local->empty())
            out += *local;
        else
            out += Utf8ToPlainAscii(before.substr(0, before.size() - rest.size()));
    }
    return out;
}

std::string ScreenRowsText(const Screen& screen, int firstRow, int lastRow, bool colour, const LocaleText& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lastRow - firstRow + 1) * kScreenColumns * 4);
    for (int row = firstRow; row <= lastRow; ++row) {
        // No cell colour equals -1, so the first cell of a row always sends its colours. It has
        // to, because the reset at the end of the previous row cleared them.
        int fg = -1, bg = -1;
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            if (colour && (cell.foreground != fg || cell.background != bg)) {
                fg = cell.foreground;
                bg = cell.background;
                const int f = AnsiColour(cell.foreground);
                const int b = AnsiColour(cell.background);
                out += "\x1b[";
                // Bright foregrounds have their own SGR range from 90: PC colour 9 becomes 12 and
                // is sent as 94, while PC colour 1 becomes 4 and is sent as 34.
                out += std::to_string(f >= 8 ? 90 + f - 8 : 30 + f);
                out += ';';
                out += std::to_string(40 + b);
                out += 'm';
            }
            out += text.cell(cell.ch);
        }
        if (colour) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

}  // namespace kal::dos
