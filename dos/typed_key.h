#pragma once
// A character typed in the terminal as the bytes the PC keyboard would give.
#include <cstddef>

namespace kal::dos {

struct TypedKey {
    unsigned char bytes[2] = {0, 0};
    std::size_t count = 0;  // 0: no such key on the PC; the bell rings instead
};

// 127 (the terminal's Backspace) gives 8; NUL, which the PC gives as Ctrl-@,
// gives 0 and its extended code 3; a non-ASCII character gives its code
// page 852 byte.
TypedKey TypedKeyOf(char32_t character);

// Terminals send Alt with a key as Esc followed by the key. The PC gives an
// Alt key as 0 and an extended code (Alt-A 30, Alt-1 120 ...), which no
// command uses; a character with no such code gives no key at all. Without
// this an Alt key would act as Esc and end the program.
TypedKey AltKeyOf(char32_t character);

}  // namespace kal::dos
