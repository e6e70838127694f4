#pragma once
// Writing a day's short texts over the previous day's, without allocating.
#include <cstdint>
#include <cstring>
#include <string>

namespace kal {

// The numbers 0..99 as two characters, padded with a blank or with a zero.
struct TwoDigitTexts {
    char blank[100][2];
    char zero[100][2];
    constexpr TwoDigitTexts() : blank(), zero() {
        for (int v = 0; v < 100; ++v) {
            blank[v][0] = v < 10 ? ' ' : static_cast<char>('0' + v / 10);
            zero[v][0] = static_cast<char>('0' + v / 10);
            blank[v][1] = zero[v][1] = static_cast<char>('0' + v % 10);
        }
    }
};
inline constexpr TwoDigitTexts kTwoDigits;

// Writes value right-aligned in a field of `width` characters, padded with
// blanks; a wider number is written in full. Gives the end; needs room for
// max(width, 20) characters.
inline char* PutRightAligned(char* p, std::int64_t value, int width) {
    char digits[20];
    int len = 0;
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    if (value < 0) digits[len++] = '-';
    for (int k = len; k < width; ++k) *p++ = ' ';
    while (len > 0) *p++ = digits[--len];
    return p;
}

// PutRightAligned(p, value, 2), from the table for 0..99.
inline char* PutTwoColumns(char* p, std::int64_t value) {
    if (static_cast<std::uint64_t>(value) < 100) {
        std::memcpy(p, kTwoDigits.blank[value], 2);
        return p + 2;
    }
    return PutRightAligned(p, value, 2);
}

// PutRightAligned(p, value, 4), from the table for 1000..9999.
inline char* PutFourColumns(char* p, std::int64_t value) {
    if (value >= 1000 && value <= 9999) {
        const auto v = static_cast<std::uint32_t>(value);  // the range fits in 32 bits
        std::memcpy(p, kTwoDigits.zero[v / 100], 2);
        std::memcpy(p + 2, kTwoDigits.zero[v % 100], 2);
        return p + 4;
    }
    return PutRightAligned(p, value, 4);
}

// std::memcpy for a row's texts, inline in the day's loop: moves of 16 bytes
// (up to four, the last one overlapping), or two overlapping moves of a
// smaller size.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        if (n > 64) {
            for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        } else if (n > 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + 16, from + 16, 16);
            if (n > 48) std::memcpy(to + 32, from + 32, 16);
        } else {
            std::memcpy(to, from, 16);
        }
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Whether two texts of n bytes are the same, read as CopyShort writes them:
// a text just copied is read back in the pieces it was written in, which the
// processor forwards from its stores instead of waiting for them.
inline bool SameShort(const char* a, const char* b, std::size_t n) {
    if (n > 64) return std::memcmp(a, b, n) == 0;
    if (n >= 16) {
        auto differ16 = [a, b](std::size_t at) {
            std::uint64_t x[2], y[2];
            std::memcpy(x, a + at, 16);
            std::memcpy(y, b + at, 16);
            return ((x[0] ^ y[0]) | (x[1] ^ y[1])) != 0;
        };
        if (differ16(0) || differ16(n - 16)) return false;
        if (n > 32 && differ16(16)) return false;
        return n <= 48 || !differ16(32);
    }
    if (n >= 8) {
        std::uint64_t x[2], y[2];
        std::memcpy(&x[0], a, 8);
        std::memcpy(&x[1], a + n - 8, 8);
        std::memcpy(&y[0], b, 8);
        std::memcpy(&y[1], b + n - 8, 8);
        return x[0] == y[0] && x[1] == y[1];
    }
    if (n >= 4) {
        std::uint32_t x[2], y[2];
        std::memcpy(&x[0], a, 4);
        std::memcpy(&x[1], a + n - 4, 4);
        std::memcpy(&y[0], b, 4);
        std::memcpy(&y[1], b + n - 4, 4);
        return x[0] == y[0] && x[1] == y[1];
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// A day list rewrites its texts for every day, mostly with texts of the same
// length: those are copied over the old ones in place, which skips the
// library's general replace.
[[gnu::always_inline]] inline void OverwriteText(std::string& out, const char* p, std::size_t n) {
    if (out.size() == n) {
        CopyShort(out.data(), p, n);
    } else {
        out.clear();  // an append into the kept storage takes fewer steps than a replace
        out.append(p, n);
    }
}

}  // namespace kal
