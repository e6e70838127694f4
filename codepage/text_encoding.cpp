/*
 * Converts text between code pages 852 and 1250 and UTF-8, and reduces UTF-8 messages to ASCII.
 * The lookup tables are computed by the compiler from the two code page tables: one sorted by
 * character for the way back to bytes, one holding ready UTF-8 for each byte. The latter has a
 * plain and a display variant, and the display functions use the second so that control bytes come
 * out as pictures. Reading UTF-8 goes through one strict decoder, on which validation, conversion
 * to a code page and the ASCII reduction all rest. Nothing here changes shared state.
 */
#include "codepage/text_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "codepage/czech_codepage.h"

namespace kal {

namespace {

#include "codepage/codepage_tables.inc"

const char32_t* TableOf(CodePage cp) { return cp == CodePage::Cp852 ? kCp852 : kCp1250; }

// Indexed by the byte itself, 00 to 1F: byte 07 shows as U+2022.
constexpr char32_t kControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Per code page its characters in order, each with its byte (the lowest of
// a character two bytes show): made when compiling, so that the first
// conversion builds nothing.
struct Reverse {
    struct Entry {
        char32_t ch;
        unsigned char byte;
    };
    std::array<Entry, 256> sorted[2]{};
    constexpr Reverse() {
        for (int t = 0; t < 2; ++t) {
            const char32_t* table = t == 0 ? kCp852 : kCp1250;
            auto& out = sorted[t];
            for (int b = 0; b < 256; ++b) {
                // Insertion in order of (character, byte): bytes come rising.
                int at = b;
                // The comparison must stay strict. Equal characters then keep their bytes rising,
                // and the lower_bound in FromUnicode lands on the lowest byte.
                while (at > 0 && out[static_cast<std::size_t>(at - 1)].ch > table[b]) {
                    out[static_cast<std::size_t>(at)] = out[static_cast<std::size_t>(at - 1)];
                    --at;
                }
                out[static_cast<std::size_t>(at)] = {table[b], static_cast<unsigned char>(b)};
            }
        }
    }
};

constexpr Reverse kReverse;

// The order of the tests matters: control bytes and 7F are settled before the table is asked, so
// only the remaining bytes show what the code page defines.
constexpr char32_t DisplayOf(const char32_t* table, int b) {
    if (b < 0x20) return kControlPictures[b];
    if (b == 0x7F) return 0x2302;
    // The bytes 1250 leaves unassigned would be C1 controls on a terminal.
    if (table[b] >= 0x80 && table[b] < 0xA0) return 0xFFFD;
    return table[b];
}

// UTF-8 of every byte, made when compiling for the printer's hot path:
// tables 0 and 1 as the code pages define them, 2 and 3 as the screen showed
// them.
struct Utf8Bytes {
    std::array<std::array<char, 4>, 256> bytes[4]{};
    // The number of valid bytes in each four-byte cell, 1 to 3. The rest of a cell is zero filler,
    // there so that EncodeByte can copy a fixed four.
    std::array<unsigned char, 256> length[4]{};
    constexpr Utf8Bytes() {
        for (int t = 0; t < 4; ++t) {
            // An even t is code page 852 and an odd one 1250, in both halves. The callers pick 0
            // or 1 for plain text and 2 or 3 for display.
            const char32_t* table = t % 2 == 0 ? kCp852 : kCp1250;
            for (int b = 0; b < 256; ++b) {
                const char32_t ch = t < 2 ? table[b] : DisplayOf(table, b);
                auto& out = bytes[t][static_cast<std::size_t>(b)];
                auto& n = length[t][static_cast<std::size_t>(b)];
                if (ch < 0x80) {
                    out[0] = static_cast<char>(ch), n = 1;
                } else if (ch < 0x800) {
                    // Two bytes carry 5 and 6 bits: U+010D gives C0|04 and 80|0D, that is C4 8D.
                    out[0] = static_cast<char>(0xC0 | (ch >> 6)), out[1] = static_cast<char>(0x80 | (ch & 0x3F)), n = 2;
                } else {  // both code pages stay in the Basic Multilingual Plane
                    // Three bytes carry 4, 6 and 6 bits: U+2022 gives E2 80 A2.
                    out[0] = static_cast<char>(0xE0 | (ch >> 12));
                    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
                    n = 3;
                }
            }
        }
    }
};

constexpr Utf8Bytes kUtf8Bytes;
const Utf8Bytes& utf8Bytes() { return kUtf8Bytes; }

// Writes 4 bytes, of which the byte's UTF-8 length count.
inline char* EncodeByte(const std::array<std::array<char, 4>, 256>& bytes, const std::array<unsigned char, 256>& length,
                        char c, char* out) {
    const auto b = static_cast<unsigned char>(c);
    // The fixed size spares a branch on the length. The surplus is overwritten by the next
    // character; after the last one it may reach past the text, which is why the buffer needs one
    // byte beyond three per input byte: 3(n-1) + 4 = 3n + 1.
    std::memcpy(out, bytes[b].data(), 4);
    return out + length[b];
}

}  // namespace

char32_t ToUnicode(CodePage cp, unsigned char byte) { return TableOf(cp)[byte]; }

std::optional<unsigned char> FromUnicode(CodePage cp, char32_t ch) {
    const auto& m = kReverse.sorted[cp == CodePage::Cp852 ? 0 : 1];
    // Finds the first entry not below ch, which may be a larger character or the end, so both are
    // ruled out before the byte is given.
    const auto it = std::lower_bound(m.begin(), m.end(), ch,
                                     [](const Reverse::Entry& e, char32_t c) { return e.ch < c; });
    if (it == m.end() || it->ch != ch) return std::nullopt;
    return it->byte;
}

// The branches only choose the length; ch is not checked for surrogates or for values past
// U+10FFFF, so the caller answers for that. U+1F600 takes the last branch and gives F0 9F 98 80.
void AppendUtf8Char(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

void AppendUtf8(CodePage cp, std::string_view bytes, std::string& out) {
    const Utf8Bytes& u = utf8Bytes();
    const int t = cp == CodePage::Cp852 ? 0 : 1;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 80 bypass the table and stay as they are, control characters such as line
        // feeds included. AppendDisplayUtf8 differs here: it copies only 20 to 7E directly.
        if (b < 0x80) {
            out += c;
        } else {
            out.append(u.bytes[t][b].data(), u.length[t][b]);
        }
    }
}

char32_t ToDisplayUnicode(CodePage cp, unsigned char byte) { return DisplayOf(TableOf(cp), byte); }

void AppendDisplayUtf8(CodePage cp, std::string_view bytes, std::string& out) {
    const Utf8Bytes& u = utf8Bytes();
    const int t = cp == CodePage::Cp852 ? 2 : 3;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out.append(u.bytes[t][b].data(), u.length[t][b]);
        }
    }
}

char* EncodeDisplayUtf8(CodePage cp, std::string_view bytes, char* out) {
    const Utf8Bytes& u = utf8Bytes();
    const int t = cp == CodePage::Cp852 ? 2 : 3;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    // Printable ASCII bytes (20..7E), eight at a time, are copied as they
    // are, up to the first other byte; the output has room for 3 bytes per
    // byte and 1 more.
    while (end - p >= 8) {
        std::uint64_t word;
        // memcpy reads the eight bytes whatever the alignment of p.
        std::memcpy(&word, p, 8);
        const std::uint64_t other = NotPrintableAscii(word);
        // Copies all eight before knowing how many are good. This stays within the buffer, as at
        // least eight input bytes remain with room for three each, and whatever follows the
        // printable run is overwritten later.
        std::memcpy(out, p, 8);
        if (other == 0) {
            out += 8;
            p += 8;
            continue;
        }
        // The flag of a byte is its bit 7, so the count of zero bits before the first flag,
        // divided by 8, is that byte's index in the text. On a little-endian machine, a flag for
        // the third byte is bit 23, and 23 / 8 = 2. Big-endian machines hold the first byte at the
        // top, hence the count from the left.
        const int printable =
            (std::endian::native == std::endian::little ? std::countr_zero(other) : std::countl_zero(other)) / 8;
        out += printable;
        p += printable;
        // The byte that stopped the run is encoded alone, and the loop resumes right after it, so
        // p moves on by at least one byte each round.
        out = EncodeByte(u.bytes[t], u.length[t], *p++, out);
    }
    // The last 1..7 bytes of a text of 8 or more: when the 8 that end it are
    // printable from p on, the rest is copied too, in two overlapping moves.
    if constexpr (std::endian::native == std::endian::little) {
        const auto rest = static_cast<std::size_t>(end - p);
        // A text of at least 8 keeps the load at end - 8 inside it, and a rest other than 0 avoids
        // a shift by 64 bits, which is undefined.
        if (rest != 0 && bytes.size() >= 8) {
            std::uint64_t word;
            std::memcpy(&word, end - 8, 8);
            // The word also covers 8 - rest bytes already written. They are the low ones here, and
            // the shift drops their flags: with a rest of 3 it is 40 bits, leaving the last three
            // bytes.
            if ((NotPrintableAscii(word) >> (8 * (8 - rest))) == 0) {
                if (rest >= 4) {
                    std::memcpy(out, p, 4);
                    std::memcpy(out + rest - 4, end - 4, 4);
                } else {
                    out[0] = p[0];
                    // Three single moves cover each rest from 1 to 3: the indexes are 0,0,0 for 1,
                    // then 0,1,1 for 2 and 0,1,2 for 3.
                    out[rest / 2] = p[rest / 2];
                    out[rest - 1] = p[rest - 1];
                }
                return out + rest;
            }
        }
    }
    // Takes what the fast ways leave: texts under 8 bytes, and ends that hold a byte to be
    // translated or that a big-endian machine reads.
    for (; p != end; ++p) out = EncodeByte(u.bytes[t], u.length[t], *p, out);
    return out;
}

std::string ToUtf8(CodePage cp, std::string_view bytes) {
    std::string out;
    // A guess of half as much again; a text with many accented letters or pictures may still make
    // the string grow.
    out.reserve(bytes.size() + bytes.size() / 2);
    AppendUtf8(cp, bytes, out);
    return out;
}

// On failure s is left where it was, since it is advanced only just before a character is
// returned. The caller must therefore skip something itself before trying again.
std::optional<char32_t> DecodeUtf8Char(std::string_view& s) {
    if (s.empty()) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(s[0]);
    int len;
    char32_t ch;
    if (b0 < 0x80) {
        s.remove_prefix(1);
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, ch = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, ch = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, ch = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    // Tested before the loop, so that a sequence cut off by the end of the text is refused rather
    // than read past it.
    if (s.size() < static_cast<std::size_t>(len)) return std::nullopt;
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C4 8D starts as 04 and becomes (04 << 6) | 0D =
        // U+010D.
        ch = (ch << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length. C0 80 would decode to 0, below the 0x80 that two bytes must
    // reach, and is refused.
    if (ch < kMin[len] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    s.remove_prefix(len);
    return ch;
}

bool IsValidUtf8(std::string_view bytes) {
    // Each success takes at least one byte off the front, so the loop ends. An empty text is
    // valid.
    while (!bytes.empty()) {
        if (!DecodeUtf8Char(bytes)) return false;
    }
    return true;
}

std::optional<std::string> FromUtf8(CodePage cp, std::string_view utf8, std::optional<char> replacement) {
    std::string out;
    // Enough for the whole result: a character takes at least one byte of UTF-8 and gives exactly
    // one.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::optional<char32_t> ch = DecodeUtf8Char(utf8);
        // The replacement stands in only for well-formed characters that the code page lacks;
        // malformed input fails the call even when one is given, and what was converted so far is
        // dropped.
        if (!ch) return std::nullopt;
        if (*ch < 0x80) {
            out += static_cast<char>(*ch);
            continue;
        }
        const std::optional<unsigned char> b = FromUnicode(cp, *ch);
        if (b) {
            out += static_cast<char>(*b);
        } else if (replacement) {
            out += *replacement;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

namespace {

// Typographic marks of our messages that an ASCII screen can still show.
const char* AsciiPunctuation(char32_t ch) {
    switch (ch) {
        case U'\u201E': case U'\u201C': case U'\u201D': case U'\u00BB': case U'\u00AB': return "\"";
        case U'\u201A': case U'\u2018': case U'\u2019': return "'";
        case U'\u2013': case U'\u2014': case U'\u2212': return "-";
        case U'\u2026': return "...";
        case U'\u00A0': return " ";
        default: return nullptr;
    }
}

}  // namespace

// Works in three passes: typographic marks to ASCII, then UTF-8 to code page 1250, then the Czech
// letters to their base letters. The marks must go first, because convertCzech knows only the 32
// letters and a curly quote would end as a question mark.
std::string Utf8ToPlainAscii(std::string_view utf8) {
    std::string plainMarks;
    // No mark's replacement is longer than its UTF-8 form (the ellipsis is three bytes both ways),
    // so this is enough.
    plainMarks.reserve(utf8.size());
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::string_view before = rest;
        const std::optional<char32_t> ch = DecodeUtf8Char(rest);
        if (!ch) {
            plainMarks += '?';
            rest = before.substr(1);
            continue;
        }
        if (const char* ascii = AsciiPunctuation(*ch))
            plainMarks += ascii;
        else
            plainMarks.append(before.substr(0, before.size() - rest.size()));
    }
    utf8 = plainMarks;
    const std::optional<std::string> cp = FromUtf8(CodePage::Cp1250, utf8, '?');
    if (!cp) {
        std::string raw(utf8);
        for (char& c : raw)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return raw;
    }
    std::string plain = convertCzech(*cp, CzechCodePage::Cp1250, CzechCodePage::Ascii);
    // Letters of 1250 outside the Czech 32 are still above 7F here, such as ä (E4), and become
    // question marks, so the result is pure ASCII.
    for (char& c : plain)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return plain;
}

}  // namespace kal
