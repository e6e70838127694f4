#pragma once
// Screen rows and messages as text in the terminal's character set, for
// printing the calendar into a terminal's scrollback or a pipe.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dos/screen.h"

namespace kal::dos {

// The ANSI colour number (0..7, +8 bright) of a PC palette colour; the PC
// numbers blue 1 and red 4 the other way round, and so cyan and brown.
int AnsiColour(std::uint8_t pcColour);

// For terminals whose character set lacks a code page 852 character: the
// letter of its VT100 line-drawing equivalent (frames, arrows, blocks), or 0;
// and a plain ASCII stand-in (Czech letters without their accents, ? when
// there is none).
char LineDrawingLetter(unsigned char cp852);
char PlainAsciiOf(unsigned char cp852);

// The character's bytes in the character set of the current locale
// (LC_CTYPE), or nothing when the set lacks it. The one test of what the
// terminal can show, for the screen, the printed calendar and the messages.
std::optional<std::string> InLocale(char32_t character);

// Text as the terminal of the current locale shows it: in UTF-8 as it is, in
// another set (ISO 8859-2, ASCII) each character that the set has in its
// bytes and the rest as ASCII stand-ins: letters without their accents,
// frames of + - = |, arrows ^ v < >.
class LocaleText {
public:
    // The current locale's set; utf8 true: UTF-8 whatever the locale.
    explicit LocaleText(bool utf8 = false);
    // A code page 852 byte as the screen shows it.
    const std::string& cell(unsigned char cp852) const { return cells_[cp852]; }
    // A UTF-8 message.
    std::string message(std::string_view utf8) const;

private:
    bool utf8_;
    std::array<std::string, 256> cells_;
};

// Rows first..last, each ending with "\n". With colour, SGR sequences set the
// cells' colours and every line ends with a reset.
std::string ScreenRowsText(const Screen& screen, int firstRow, int lastRow, bool colour,
                           const LocaleText& text = LocaleText(true));

}  // namespace kal::dos
