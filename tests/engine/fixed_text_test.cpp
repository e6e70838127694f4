// The inline copies and comparisons of the day's texts against the library's,
// for every length they treat apart and a change at every place.
#include "engine/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/day_number.h"

namespace kal {
namespace {

std::string Text(std::size_t n, int seed) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + static_cast<std::size_t>(seed)) % 90);
    return s;
}

TEST(FixedText, ShortCopiesAndComparisonsAsTheLibrarys) {
    for (std::size_t n = 0; n <= 80; ++n) {
        const std::string from = Text(n, 3);
        // Guard bytes on both sides: a copy writes nothing outside its n bytes.
        std::string to(n + 32, '#');
        CopyShort(to.data() + 16, from.data(), n);
        ASSERT_EQ(to.substr(16, n), from) << n;
        ASSERT_EQ(to.substr(0, 16) + to.substr(16 + n), std::string(32, '#')) << n;

        ASSERT_TRUE(SameShort(from.data(), to.data() + 16, n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = from;
            other[at] = static_cast<char>(other[at] ^ 0x40);
            ASSERT_FALSE(SameShort(from.data(), other.data(), n)) << n << " at " << at;
        }
    }
}

TEST(FixedText, TextsWrittenOverTheLastDaysAsNewOnes) {
    // One string rewritten day after day, into lengths other than ten and back.
    std::string text;
    std::string padded;
    for (int year : {-50, 1, 999, 1000, 1999, 9999, 10000, 32767}) {
        for (std::int16_t month : {1, 2, 12}) {
            for (std::int16_t day : {1, 9, 10, 28, 31}) {
                const auto y = static_cast<std::int16_t>(year);
                AssignDateText(text, day, month, y);
                ASSERT_EQ(text, DateText(day, month, y)) << day << "." << month << "." << year;
                OverwriteText(padded, text.data(), text.size());
                ASSERT_EQ(padded, text);
            }
        }
    }
}

}  // namespace
}  // namespace kal
