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

}  // namespace
}  // namespace kal::dos
