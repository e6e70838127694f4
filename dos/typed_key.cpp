/*
 * Maps a decoded character to PC key bytes, TypedKeyOf for plain keys and AltKeyOf for Alt keys.
 * Both start from an empty TypedKey and leave its count at 0 when no case fits.
 */
#include "dos/typed_key.h"

#include "codepage/text_encoding.h"
#include "dos/console.h"

namespace kal::dos {

TypedKey TypedKeyOf(char32_t character) {
    TypedKey k;
    if (character == 0) {
        // A lone 0 would take the next key for its extended code.
        k.bytes[0] = 0;
        k.bytes[1] = 3;
        k.count = 2;
    } else if (character == 127) {
        k.bytes[0] = kBackspace;
        k.count = 1;
    } else if (character < 128) {
        k.bytes[0] = static_cast<unsigned char>(character);
        // A code page byte below 128 is refused, since it would pass for an ASCII or control key.
        k.count = 1;
    } else if (const auto byte = FromUnicode(CodePage::Cp852, character); byte && *byte >= 128) {
        k.bytes[0] = *byte;
        k.count = 1;
    }
    return k;
}

TypedKey AltKeyOf(char32_t character) {
    // The PC's extended codes of Alt with the letters, by keyboard row.
    static constexpr char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    static constexpr unsigned char kFirstRowCode = 16;
    TypedKey k;
    char32_t c = character;
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c >= 'a' && c <= 'z') {
        // The index in kRows is the distance from the first row's code: 'a' stands at 14, so 16 +
        // 14 gives 30. The NULs fill the codes between the rows and never match a letter.
        for (std::size_t i = 0; i < sizeof kRows - 1; ++i) {
            if (kRows[i] == static_cast<char>(c)) {
                k.bytes[1] = static_cast<unsigned char>(kFirstRowCode + i);
                k.count = 2;
            }
        }
    } else if (c >= '1' && c <= '9') {
        k.bytes[1] = static_cast<unsigned char>(120 + (c - '1'));
        k.count = 2;
    } else if (c == '0') {
        k.bytes[1] = 129;
        k.count = 2;
    }
    return k;
}

}  // namespace kal::dos
