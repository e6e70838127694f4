// What a comment may hold: the characters that come back from the file as
// they were typed, and how typed or pasted text is made one line.
#include "data/comment_text.h"

#include <gtest/gtest.h>

#include <string>

#include "codepage/czech_codepage.h"
#include "codepage/text_encoding.h"

namespace kal {
namespace {

std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    while (!utf8.empty()) out += *DecodeUtf8Char(utf8);
    return out;
}

TEST(CommentCharacters, OnlyThoseEveryProgramShowsAsTypedAreKept) {
    // ASCII and the 32 letters the code pages exchange.
    for (char32_t ch = 0x20; ch < 0x7F; ++ch) EXPECT_TRUE(KeepsThroughFile(ch)) << static_cast<std::uint32_t>(ch);
    for (char32_t ch : Utf32("áčďěéíľňóřšťůúýžÁČĎĚÉÍĽŇÓŘŠŤŮÚÝŽ")) EXPECT_TRUE(KeepsThroughFile(ch)) << static_cast<std::uint32_t>(ch);
    // Stored unconverted, each came back as another letter (ü as Ř, € as Ç,
    // „ as ä), or has no place in code page 1250 or 852 at all.
    for (char32_t ch : Utf32("ü…§–€„“äöß°☺Ж\u00A0\u00AD"))
        EXPECT_FALSE(KeepsThroughFile(ch)) << static_cast<std::uint32_t>(ch);
    for (char32_t ch : {U'\t', U'\n', U'\r', U'\a', U'\x1A', U'\x7F', U'\0'}) EXPECT_FALSE(KeepsThroughFile(ch));

    // The trip the texts took, checked against the rule: the 1250
    // bytes LITURDEN stores, read back by the 852 programs and by LITURDEN.
    for (char32_t ch : Utf32("Müller… §– 5 € „uvozovky“ Žluťoučký kůň")) {
        const auto b1250 = FromUnicode(CodePage::Cp1250, ch);
        ASSERT_TRUE(b1250.has_value());
        const std::string stored = windowsToDos(std::string(1, static_cast<char>(*b1250)));
        const char32_t inLiturdos = ToUnicode(CodePage::Cp852, static_cast<unsigned char>(stored[0]));
        const char32_t inLiturden =
            ToUnicode(CodePage::Cp1250, static_cast<unsigned char>(dosToWindows(stored)[0]));
        EXPECT_EQ(KeepsThroughFile(ch), inLiturdos == ch && inLiturden == ch) << static_cast<std::uint32_t>(ch);
    }
}

TEST(CommentCharacters, BytesTypedInCodePage852) {
    EXPECT_TRUE(ByteKeepsThroughFile(0xA0));   // á
    EXPECT_TRUE(ByteKeepsThroughFile(0xA7));   // ž
    EXPECT_FALSE(ByteKeepsThroughFile(0x84));  // ä, which LITURDEN shows as „
    EXPECT_FALSE(ByteKeepsThroughFile(0xE1));  // ß, which LITURDEN shows as á
    EXPECT_FALSE(ByteKeepsThroughFile(0xF5));  // §
    EXPECT_FALSE(ByteKeepsThroughFile(0x07));
    EXPECT_TRUE(ByteKeepsThroughFile('a'));
}

TEST(TypedComment, LineBreaksAndTabsBecomeOneBlankOtherControlsAreRefused) {
    struct Case {
        const char* typed;
        const char* text;
        const char* refused;
    };
    const Case cases[] = {
        {"sv\xC4\x9B" "te\r\nnov\xC3\xBD", "sv\xC4\x9B" "te nov\xC3\xBD", ""},  // UTF-8 světe / nový
        {"a\nb", "a b", ""},
        {"a\rb", "a b", ""},
        {"a\tb", "a b", ""},
        {"a\r\n\r\n\t\nb", "a b", ""},
        {"a \n b", "a   b", ""},  // the typed blanks stay
        {"\r\nlines\r\n", " lines ", ""},
        {"a\x07" "b", "ab", "\x07"},
        {"\x01x\x1A\x01\x7F\x1B", "x", "\x01\x1A\x7F\x1B"},
        {"a\n\x07\nb", "a b", "\x07"},  // a refused byte does not end the run
        {"", "", ""},
        {"plain", "plain", ""},
    };
    for (const Case& c : cases) {
        const TypedComment t = NormaliseTypedComment(c.typed);
        EXPECT_EQ(t.text, c.text) << c.typed;
        EXPECT_EQ(t.refused, c.refused) << c.typed;
    }
}

TEST(TypedComment, TheFilterEndsARunAtAnythingElse) {
    TypedCommentFilter f;
    unsigned char b = '\n';
    EXPECT_EQ(f.next(b), TypedCommentFilter::Verdict::Take);
    EXPECT_EQ(b, ' ');
    b = '\r';
    EXPECT_EQ(f.next(b), TypedCommentFilter::Verdict::Drop);
    f.endRun();  // a cursor key between two pastes
    b = '\n';
    EXPECT_EQ(f.next(b), TypedCommentFilter::Verdict::Take);
    b = 0x07;
    EXPECT_EQ(f.next(b), TypedCommentFilter::Verdict::Refuse);
    b = 0xA0;
    EXPECT_EQ(f.next(b), TypedCommentFilter::Verdict::Take);
    EXPECT_EQ(b, 0xA0);
}

TEST(CommentLine, OnlyCrAnd1aBreakTheFile) {
    EXPECT_TRUE(FitsCommentLine("a\nb\x07\t"));
    EXPECT_FALSE(FitsCommentLine("a\rb"));
    EXPECT_FALSE(FitsCommentLine("a\x1A"));
}

}  // namespace
}  // namespace kal
