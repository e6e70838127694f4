// Whole code pages 852 and 1250 against Unicode and UTF-8.
#include "codepage/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace kal {
namespace {

// Checks the conversions between single bytes of two code pages, Unicode code points and UTF-8,
// then the reductions to plain ASCII and to displayable characters. The mapping tables are tested
// over all 256 bytes and pinned by a few known characters, because a round trip alone would also
// pass with two entries swapped. UTF-8 validation and decoding have their own cases, since
// converting text back to a code page depends on them. The display writers are compared with one
// another: the character-by-character one sets the expected bytes for the two that fill a raw
// buffer.
constexpr CodePage kPages[] = {CodePage::Cp852, CodePage::Cp1250};

TEST(CodePageTables, EveryByteRoundTripsThroughUnicode) {
    for (const CodePage cp : kPages) {
        std::set<char32_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char32_t ch = ToUnicode(cp, static_cast<unsigned char>(b));
            seen.insert(ch);
            EXPECT_EQ(FromUnicode(cp, ch), std::optional<unsigned char>(static_cast<unsigned char>(b)))
                << "byte " << b;
        }
        // With 256 different characters no two bytes share one, so the way back is unambiguous.
        EXPECT_EQ(seen.size(), 256u);
        // Through UTF-8 as well.
        std::string all;
        // The first byte added is NUL, so the conversions must go by the string's length and not
        // stop at a terminator.
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        const std::string utf8 = ToUtf8(cp, all);
        EXPECT_TRUE(IsValidUtf8(utf8));
        EXPECT_EQ(FromUtf8(cp, utf8), std::optional<std::string>(all));
    }
}

TEST(CodePageTables, KnownCharacters) {
    struct Case {
        CodePage cp;
        unsigned char byte;
        char32_t ch;
    };
    // Some bytes appear under both pages with different meanings, such as 0x84, which is ä in 852
    // and a low quotation mark in 1250. Mixing up the two tables would fail here.
    const Case cases[] = {
        {CodePage::Cp852, 0xB5, 0x00C1},   // Á
        {CodePage::Cp852, 0xC9, 0x2554},   // ╔
        {CodePage::Cp852, 0xCD, 0x2550},   // ═
        {CodePage::Cp852, 0xE1, 0x00DF},   // ß
        {CodePage::Cp852, 0x84, 0x00E4},   // ä
        {CodePage::Cp852, 'A', U'A'},
        {CodePage::Cp1250, 0x8A, 0x0160},  // Š
        {CodePage::Cp1250, 0x80, 0x20AC},  // €
        {CodePage::Cp1250, 0x84, 0x201E},  // „
        {CodePage::Cp1250, 0xE1, 0x00E1},  // á
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUnicode(c.cp, c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(FromUnicode(c.cp, c.ch), std::optional<unsigned char>(c.byte)) << int(c.byte);
    }
    EXPECT_EQ(FromUnicode(CodePage::Cp852, 0x20AC), std::nullopt);   // no € in 852
    EXPECT_EQ(FromUnicode(CodePage::Cp1250, 0x2554), std::nullopt);  // no ╔ in 1250
    // The literals are split before "BC" because B and C are hex digits and would be read as part
    // of the escape.
    EXPECT_EQ(ToUtf8(CodePage::Cp852, "\xB5" "BC\xC9"), "\xC3\x81" "BC\xE2\x95\x94");
}

TEST(Utf8Validation, Table) {
    // The refused sequences sit right beside accepted ones. E0 9F BF would decode to 0x7FF, which
    // fits in two bytes and so is overlong; F4 90 80 80 would give 0x110000, one past the last
    // code point. The text with a NUL inside needs its length of 3, or the string would end after
    // "a".
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"abc", true},
        {"\xC3\x81", true},                 // Á
        {"\xE2\x82\xAC", true},             // €
        {"\xF0\x9F\x98\x80", true},         // U+1F600
        {"\xED\x9F\xBF", true},             // U+D7FF
        {"\xEE\x80\x80", true},             // U+E000
        {"\xF4\x8F\xBF\xBF", true},         // U+10FFFF
        {std::string("a\0b", 3), true},
        {"\xC0\x80", false},                // overlong NUL
        {"\xC1\xBF", false},                // overlong
        {"\xE0\x80\x80", false},            // overlong
        {"\xE0\x9F\xBF", false},            // U+07FF in three bytes
        {"\xF0\x80\x80\x80", false},        // overlong
        {"\xF0\x8F\xBF\xBF", false},        // U+FFFF in four bytes
        {"\xED\xA0\x80", false},            // surrogate D800
        {"\xED\xBF\xBF", false},            // surrogate DFFF
        {"\xF4\x90\x80\x80", false},        // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},    // five bytes
        {"\x80", false},                    // lone continuation
        {"\xC3", false},                    // cut short
        {"ab\xE2\x82", false},              // cut short at the end
        {"\xC3\x28", false},                // no continuation
        {"\xFF", false},
        {"\xB5" "BC", false},               // 852 text
    };
    // PrintToString escapes the broken bytes, so a failure message stays readable.
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(IsValidUtf8(bytes), valid) << testing::PrintToString(bytes);
}

TEST(Utf8Validation, DecodeAdvances) {
    std::string_view s = "\xC5\x98!\xF0\x9F\x98\x80";
    // Each call takes its character off the front of `s`, here 2, then 1, then 4 bytes. C5 98
    // gives 5 * 64 + 0x18 = 0x158.
    EXPECT_EQ(DecodeUtf8Char(s), std::optional<char32_t>(0x0158));
    EXPECT_EQ(DecodeUtf8Char(s), std::optional<char32_t>(U'!'));
    EXPECT_EQ(DecodeUtf8Char(s), std::optional<char32_t>(0x1F600));
    EXPECT_TRUE(s.empty());
    // An empty view has no character to give, which a caller's loop must tell from a decoded NUL.
    EXPECT_EQ(DecodeUtf8Char(s), std::nullopt);
    std::string out;
    // One code point for each UTF-8 length, from one byte to four.
    for (const char32_t ch : {char32_t(0x41), char32_t(0x0158), char32_t(0x20AC), char32_t(0x1F600)})
        AppendUtf8Char(ch, out);
    EXPECT_EQ(out, "A\xC5\x98\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(FromUtf8, ConvertsOrReplaces) {
    const std::string prilis = "P\xC5\x99\xC3\xADli\xC5\xA1";  // Příliš
    EXPECT_EQ(FromUtf8(CodePage::Cp852, prilis), std::optional<std::string>("P\xFD\xA1li\xE7"));
    EXPECT_EQ(FromUtf8(CodePage::Cp1250, prilis), std::optional<std::string>("P\xF8\xEDli\x9A"));

    const std::string box = "\xE2\x95\x94\xE2\x95\x90x";  // ╔═x
    EXPECT_EQ(FromUtf8(CodePage::Cp852, box), std::optional<std::string>("\xC9\xCDx"));
    // Without a replacement, one character missing from the page fails the whole text, even though
    // the x would fit.
    EXPECT_EQ(FromUtf8(CodePage::Cp1250, box), std::nullopt);
    EXPECT_EQ(FromUtf8(CodePage::Cp1250, box, '?'), std::optional<std::string>("??x"));
    EXPECT_EQ(FromUtf8(CodePage::Cp852, "\xE2\x82\xAC", '_'), std::optional<std::string>("_"));

    // Invalid UTF-8 fails even with a replacement.
    EXPECT_EQ(FromUtf8(CodePage::Cp852, "a\xC0\x80", '?'), std::nullopt);
    EXPECT_EQ(FromUtf8(CodePage::Cp1250, "\xED\xA0\x80", '?'), std::nullopt);
    // Empty text converts to an empty string, which is a success and differs from nullopt.
    EXPECT_EQ(FromUtf8(CodePage::Cp1250, ""), std::optional<std::string>(""));
}

TEST(Utf8ToPlainAscii, DropsCzechDiacritics) {
    EXPECT_EQ(Utf8ToPlainAscii("P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"),
              "Prilis zlutoucky kun");
    EXPECT_EQ(Utf8ToPlainAscii("PLN\xC3\x81 PAM\xC4\x9A\xC5\xA4 !!!"), "PLNA PAMET !!!");
    EXPECT_EQ(Utf8ToPlainAscii("moc svatku.dat"), "moc svatku.dat");
    // Our messages' typographic marks stay readable on an ASCII screen.
    EXPECT_EQ(Utf8ToPlainAscii("Soubor \xE2\x80\x9E" "zapisy.dat\xE2\x80\x9C \xE2\x80\x93 \xE2\x80\x9A" "a\xE2\x80\x98\xE2\x80\xA6"),
              "Soubor \"zapisy.dat\" - 'a'...");
    // Whatever comes in, only ASCII goes out.
    for (const std::string in : {"\xE2\x82\xAC \xC3\xA4 \xE2\x95\x94", "\xFF\xC3", "\xC0\x80x"}) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // pass the comparison.
        for (const char c : Utf8ToPlainAscii(in)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << in;
    }
}

TEST(DisplayUnicode, ControlBytesShowAsPictures) {
    EXPECT_EQ(ToDisplayUnicode(CodePage::Cp852, 0x01), char32_t(0x263A));  // ☺
    EXPECT_EQ(ToDisplayUnicode(CodePage::Cp852, 0x0A), char32_t(0x25D9));  // ◙
    EXPECT_EQ(ToDisplayUnicode(CodePage::Cp852, 0x7F), char32_t(0x2302));  // ⌂
    EXPECT_EQ(ToDisplayUnicode(CodePage::Cp852, 0xCD), char32_t(0x2550));
    // One printable character per byte: nothing a terminal would act on.
    for (const CodePage cp : kPages) {
        for (int b = 0; b < 256; ++b) {
            std::string out;
            AppendDisplayUtf8(cp, std::string(1, static_cast<char>(b)), out);
            std::string_view rest = out;
            const std::optional<char32_t> ch = DecodeUtf8Char(rest);
            // An assertion that stops the test, since `ch` is dereferenced below.
            ASSERT_TRUE(ch) << b;
            EXPECT_TRUE(rest.empty()) << b;
            // The C0 controls, DEL and the C1 range 0x80 to 0x9F, which as code points are
            // controls too.
            const bool control = *ch < 0x20 || *ch == 0x7F || (*ch >= 0x80 && *ch < 0xA0);
            EXPECT_FALSE(control) << (cp == CodePage::Cp852 ? "852" : "1250") << " byte 0x" << std::hex << b
                                  << " shows as U+" << static_cast<std::uint32_t>(*ch);
        }
    }
}

TEST(DisplayUnicode, RawBufferWriterGivesTheSameBytes) {
    // Every byte at every place of texts from 1 to 20 bytes long among
    // printable ASCII, whose runs the writer copies eight at a time; each
    // against the character-by-character writer, once per character.
    for (const CodePage cp : kPages) {
        // These lengths cover texts too short for one group of eight, the 8 to 16 range of the
        // short writer, and longer ones that leave a remainder after two groups.
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (int b = 0; b < 256; ++b) {
                    std::string text(length, 'a');
                    // The filler stays within 0x20 to 0x7E. Steps of 7 modulo 95 do not repeat
                    // within 20 places, so a byte copied to the wrong place shows.
                    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(0x20 + (i * 7 + b) % 95);
                    text[at] = static_cast<char>(b);
                    // Longer texts get a second arbitrary byte among the last four, so a special
                    // byte can also fall in the tail. It may land on `at` itself, as with length
                    // 13 and at 12; 255 - b still runs through all the byte values there.
                    if (length > 12) text[length - 1 - at % 4] = static_cast<char>(255 - b);
                    std::string expected;
                    for (const char c : text) AppendDisplayUtf8(cp, std::string_view(&c, 1), expected);
                    // Room for three UTF-8 bytes per character, enough for anything below U+10000,
                    // and one byte over.
                    std::string buffer(3 * length + 1, '\0');
                    const char* end = EncodeDisplayUtf8(cp, text, buffer.data());
                    // The length comes from the returned end pointer, because the rest of the
                    // buffer is still filled with NULs.
                    ASSERT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())), expected)
                        << "length " << length << ", byte 0x" << std::hex << b << " at " << std::dec << at;
                    // The rows' inline writer, which copies 8 to 16 printable bytes itself.
                    std::string shortBuffer(3 * length + 1, '\0');
                    // It writes to a buffer of its own, so bytes left by the first writer cannot
                    // pass for its output.
                    end = EncodeShortDisplayUtf8(cp, text, shortBuffer.data());
                    ASSERT_EQ(std::string_view(shortBuffer.data(), static_cast<std::size_t>(end - shortBuffer.data())),
                              expected)
                        << "short writer: length " << length << ", byte 0x" << std::hex << b << " at " << std::dec << at;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kal
