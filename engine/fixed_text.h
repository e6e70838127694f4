#pragma once
// Writing a day's short texts over the previous day's, without allocating.
#include <cstdint>
#include <cstring>
#include <string>

namespace kal {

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

// A day list rewrites its texts for every day, mostly with texts of the same
// length: those are copied over the old ones in place, which skips the
// library's general replace.
inline void OverwriteText(std::string& out, const char* p, std::size_t n) {
    if (out.size() == n)
        std::memcpy(out.data(), p, n);
    else
        out.assign(p, n);
}

}  // namespace kal
