#pragma once
// Screen rows as lines of UTF-8 text, for printing the calendar into a
// terminal's scrollback or a pipe.
#include <string>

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

// Rows first..last, each ending with "\n". With colour, SGR sequences set the
// cells' colours and every line ends with a reset.
std::string ScreenRowsText(const Screen& screen, int firstRow, int lastRow, bool colour);

}  // namespace kal::dos
