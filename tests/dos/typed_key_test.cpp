#include "dos/typed_key.h"

#include <gtest/gtest.h>

#include <string>

namespace kal::dos {
namespace {

std::string Bytes(char32_t c) {
    const TypedKey k = TypedKeyOf(c);
    return std::string(reinterpret_cast<const char*>(k.bytes), k.count);
}

TEST(TypedKey, CharactersBecomeThePcKeyboardsBytes) {
    const struct {
        char32_t typed;
        std::string bytes;
    } cases[] = {
        {U'a', "a"},
        {13, "\r"},
        {27, "\x1b"},
        {1, "\x01"},           // control characters reach the line editor
        {127, "\x08"},         // the terminal's Backspace
        {0, std::string("\0\x03", 2)},  // Ctrl-@: 0 and its code, never a lone 0
        {U'č', "\x9f"},
        {U'Ž', "\xa6"},
        {U'€', ""},            // none in code page 852: the bell instead
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(c.typed), c.bytes) << static_cast<unsigned>(c.typed);
}

TEST(TypedKey, AltKeysGiveTheirExtendedCodesAndNeverEsc) {
    const struct {
        char32_t typed;  // the character that came right after Esc
        std::string bytes;
    } cases[] = {
        {U'q', std::string("\0\x10", 2)},   // first of the top letter row
        {U'p', std::string("\0\x19", 2)},
        {U'a', std::string("\0\x1e", 2)},
        {U'L', std::string("\0\x26", 2)},   // Shift does not matter
        {U'z', std::string("\0\x2c", 2)},
        {U'm', std::string("\0\x32", 2)},
        {U'1', std::string("\0\x78", 2)},
        {U'0', std::string("\0\x81", 2)},
        {U'[', ""},                          // no such key: nothing at all
        {U'č', ""},
    };
    for (const auto& c : cases) {
        const TypedKey k = AltKeyOf(c.typed);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(k.bytes), k.count), c.bytes)
            << static_cast<unsigned>(c.typed);
    }
}

}  // namespace
}  // namespace kal::dos
