#pragma once
// Whole code pages 852 and 1250 against Unicode, for showing texts on Linux
// (UTF-8 terminals, Qt) and for reading files written by Linux editors.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kal {

enum class CodePage { Cp852, Cp1250 };

char32_t ToUnicode(CodePage cp, unsigned char byte);
// The byte of a character, or nothing when the code page has none.
std::optional<unsigned char> FromUnicode(CodePage cp, char32_t ch);

std::string ToUtf8(CodePage cp, std::string_view bytes);
// As the text screen showed a byte: control bytes 01..1F and 7F are the
// pictures of the PC character set (arrows, ☺, ◙ ...), 00 a blank. Keeps a
// text on one line and free of terminal control sequences.
char32_t ToDisplayUnicode(CodePage cp, unsigned char byte);
void AppendDisplayUtf8(CodePage cp, std::string_view bytes, std::string& out);
// The same into a raw buffer, which must have room for 3 bytes per input byte
// and 1 more; gives the end of what was written.
char* EncodeDisplayUtf8(CodePage cp, std::string_view bytes, char* out);

// The high bit of each byte of word that is not printable ASCII (20..7E).
// Below 80 (bit 7 cleared first, so nothing carries into the next byte),
// adding 60 sets bit 7 from 20 on and adding 01 only at 7F.
constexpr std::uint64_t NotPrintableAscii(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    const std::uint64_t low7 = word & ~kHigh;
    return (word | ~(low7 + kOnes * 0x60) | (low7 + kOnes)) & kHigh;
}

// EncodeDisplayUtf8 for the short texts of rows, inline in their loops: 8 to
// 16 bytes of printable ASCII are copied in two overlapping moves, anything
// else the general way.
inline char* EncodeShortDisplayUtf8(CodePage cp, std::string_view bytes, char* out) {
    const std::size_t n = bytes.size();
    if (n >= 8 && n <= 16) {
        std::uint64_t first, last;
        std::memcpy(&first, bytes.data(), 8);
        std::memcpy(&last, bytes.data() + n - 8, 8);
        if ((NotPrintableAscii(first) | NotPrintableAscii(last)) == 0) {
            std::memcpy(out, &first, 8);
            std::memcpy(out + n - 8, &last, 8);
            return out + n;
        }
    }
    return EncodeDisplayUtf8(cp, bytes, out);
}
// Appends to out; no allocation when out has room (the printer's hot path).
void AppendUtf8(CodePage cp, std::string_view bytes, std::string& out);

// UTF-8 text to the code page; characters it cannot hold become `replacement`
// when given, otherwise the whole conversion fails. Invalid UTF-8 fails.
std::optional<std::string> FromUtf8(CodePage cp, std::string_view utf8,
                                    std::optional<char> replacement = std::nullopt);

bool IsValidUtf8(std::string_view bytes);
void AppendUtf8Char(char32_t ch, std::string& out);
// Decodes one character from the front of s (advancing it); nothing on invalid input.
std::optional<char32_t> DecodeUtf8Char(std::string_view& s);

// A UTF-8 message with the Czech diacritics removed, for screens that show ASCII.
std::string Utf8ToPlainAscii(std::string_view utf8);

}  // namespace kal
