#pragma once
// The last position of a value in an array. The day list asks this of both
// stores for every row; comparing blocks without branches lets the compiler
// use vector instructions, and the scan still stops at the last match.
#include <cstddef>

namespace kal {

template <class T>
std::ptrdiff_t LastIndexOf(const T* a, std::size_t n, T v) {
    constexpr std::size_t kBlock = 16;
    std::size_t i = n;
    while (i >= kBlock) {
        i -= kBlock;
        bool any = false;
        for (std::size_t j = 0; j < kBlock; ++j) any |= a[i + j] == v;
        if (any)
            for (std::size_t j = i + kBlock; j-- > i;)
                if (a[j] == v) return static_cast<std::ptrdiff_t>(j);
    }
    while (i-- > 0)
        if (a[i] == v) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

}  // namespace kal
