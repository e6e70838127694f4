// The exchange of the 32 Czech letters between the five encodings.
#include "codepage/czech_codepage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "codepage/text_encoding.h"

namespace kal {
namespace {

// Checks convertCzech for all 25 ordered pairs of the five encodings against a table with one row
// for each of 32 letters. A byte found in the source column must become the byte of the same row
// in the target column; a byte not found there must pass unchanged. FirstPosition settles which
// row applies when a column repeats a byte, and the first two tests build on it. The last test
// compares the 852 and 1250 columns with ToUnicode.
struct Letter {
    const char* name;
    char32_t unicode;
    std::array<unsigned char, 5> bytes;  // Kamenický, 852, 1250, ISO 8859-2, ASCII
};

// Small letters, then capitals in the same order.
constexpr Letter kLetters[32] = {
    {"á", 0x00E1, {0xA0, 0xA0, 0xE1, 0xE1, 'a'}}, {"č", 0x010D, {0x87, 0x9F, 0xE8, 0xE8, 'c'}},
    {"ď", 0x010F, {0x83, 0xD4, 0xEF, 0xEF, 'd'}}, {"ě", 0x011B, {0x88, 0xD8, 0xEC, 0xEC, 'e'}},
    {"é", 0x00E9, {0x82, 0x82, 0xE9, 0xE9, 'e'}}, {"í", 0x00ED, {0xA1, 0xA1, 0xED, 0xED, 'i'}},
    {"ľ", 0x013E, {0x8C, 0x96, 0xBE, 0xB5, 'l'}}, {"ň", 0x0148, {0xA4, 0xE5, 0xF2, 0xF2, 'n'}},
    {"ó", 0x00F3, {0xA2, 0xA2, 0xF3, 0xF3, 'o'}}, {"ř", 0x0159, {0xA9, 0xFD, 0xF8, 0xF8, 'r'}},
    {"š", 0x0161, {0xA8, 0xE7, 0x9A, 0xB9, 's'}}, {"ť", 0x0165, {0x9F, 0x9C, 0x9D, 0xBB, 't'}},
    {"ů", 0x016F, {0x96, 0x85, 0xF9, 0xF9, 'u'}}, {"ú", 0x00FA, {0xA3, 0xA3, 0xFA, 0xFA, 'u'}},
    {"ý", 0x00FD, {0x98, 0xEC, 0xFD, 0xFD, 'y'}}, {"ž", 0x017E, {0x91, 0xA7, 0x9E, 0xBE, 'z'}},
    {"Á", 0x00C1, {0x8F, 0xB5, 0xC1, 0xC1, 'A'}}, {"Č", 0x010C, {0x80, 0xAC, 0xC8, 0xC8, 'C'}},
    {"Ď", 0x010E, {0x85, 0xD2, 0xCF, 0xCF, 'D'}}, {"Ě", 0x011A, {0x89, 0xB7, 0xCC, 0xCC, 'E'}},
    {"É", 0x00C9, {0x90, 0x90, 0xC9, 0xC9, 'E'}}, {"Í", 0x00CD, {0x8B, 0xD6, 0xCD, 0xCD, 'I'}},
    {"Ľ", 0x013D, {0x9C, 0x95, 0xBC, 0xA5, 'L'}}, {"Ň", 0x0147, {0xA5, 0xD5, 0xD2, 0xD2, 'N'}},
    {"Ó", 0x00D3, {0x95, 0xE0, 0xD3, 0xD3, 'O'}}, {"Ř", 0x0158, {0x9E, 0xFC, 0xD8, 0xD8, 'R'}},
    {"Š", 0x0160, {0x9B, 0xE6, 0x8A, 0xA9, 'S'}}, {"Ť", 0x0164, {0x86, 0x9B, 0x8D, 0xAB, 'T'}},
    {"Ů", 0x016E, {0xA6, 0xDE, 0xD9, 0xD9, 'U'}}, {"Ú", 0x00DA, {0x97, 0xE9, 0xDA, 0xDA, 'U'}},
    {"Ý", 0x00DD, {0x9D, 0xED, 0xDD, 0xDD, 'Y'}}, {"Ž", 0x017D, {0x92, 0xA6, 0x8E, 0xAE, 'Z'}},
};

// Columns count from 0 and the enumerators from 1, in the same order: column 1 is 852 and gives
// value 2. Reordering either side would make the tests compare the wrong encodings.
CzechCodePage Page(int column) { return static_cast<CzechCodePage>(column + 1); }

std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The position that decides for a byte of a source table: its first one.
int FirstPosition(int source, unsigned char byte) {
    // The upward search matters only for ASCII, where e, u and their capitals stand in two rows
    // each: 'e' is found in row 3 (ě) before row 4 (é), 'u' in row 12 (ů) before row 13 (ú). The
    // result -1 means the byte is no letter in that encoding.
    for (int p = 0; p < 32; ++p)
        if (kLetters[p].bytes[source] == byte) return p;
    return -1;
}

TEST(ConvertCzech, EveryLetterBetweenEveryPairOfEncodings) {
    for (int s = 0; s < 5; ++s) {
        for (int t = 0; t < 5; ++t) {
            std::string whole;
            std::string expected;
            for (int p = 0; p < 32; ++p) {
                const unsigned char from = kLetters[p].bytes[s];
                // Using row p directly would be wrong from ASCII: the plain 'e' of é must give ě,
                // which is 0xD8 in 852, not 0x82.
                const unsigned char to = kLetters[FirstPosition(s, from)].bytes[t];
                EXPECT_EQ(convertCzech(std::string(1, static_cast<char>(from)), Page(s), Page(t)),
                          std::string(1, static_cast<char>(to)))
                    << kLetters[p].name << " from " << s + 1 << " to " << t + 1;
                whole += static_cast<char>(from);
                expected += static_cast<char>(to);
            }
            // Each byte is converted once. From Kamenický to 852, 0x9F becomes 0x9C, itself a
            // letter in the source column, and must not go on to 0x95.
            EXPECT_EQ(convertCzech(whole, Page(s), Page(t)), expected) << s + 1 << " to " << t + 1;
        }
    }
}

TEST(ConvertCzech, OtherBytesPassUnchanged) {
    for (int s = 0; s < 5; ++s) {
        for (int t = 0; t < 5; ++t) {
            for (int b = 0; b < 256; ++b) {
                if (FirstPosition(s, static_cast<unsigned char>(b)) >= 0) continue;
                const std::string one(1, static_cast<char>(b));
                EXPECT_EQ(convertCzech(one, Page(s), Page(t)), one) << "byte " << b << " " << s + 1 << "->" << t + 1;
            }
        }
    }
}

TEST(ConvertCzech, AsciiTextUntouchedFromLetterTables) {
    std::string ascii;
    for (int b = 0x20; b < 0x7F; ++b) ascii += static_cast<char>(b);
    // The source loop stops before the ASCII column, because plain letters do change from there:
    // 'e' would become ě.
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < 5; ++t) EXPECT_EQ(convertCzech(ascii, Page(s), Page(t)), ascii);
}

TEST(ConvertCzech, EdgeCases) {
    struct Case {
        std::string text;
        CzechCodePage from, to;
        std::string expected;
    };
    using P = CzechCodePage;
    // Going through ASCII cannot be undone: "Prilis" gets an accented letter for its l and for
    // both its i's on the way back. Byte 0xBE is ľ in 1250 and so gives 0x96, although the same
    // byte is ž in ISO 8859-2. The last text goes on past a zero byte, so its length is given
    // explicitly.
    const Case cases[] = {
        {Bytes({0x9F, 0xA1}), P::Cp852, P::Cp1250, Bytes({0xE8, 0xED})},
        {Bytes({0xE8, 0xED}), P::Cp1250, P::Cp852, Bytes({0x9F, 0xA1})},
        {Bytes({0xBE}), P::Cp1250, P::Cp852, Bytes({0x96})},
        {Bytes({0xBC}), P::Cp1250, P::Cp852, Bytes({0x95})},
        {Bytes({0x84}), P::Cp852, P::Cp1250, Bytes({0x84})},  // 852 ä is no Czech letter
        {Bytes({0xE1}), P::Cp852, P::Cp1250, Bytes({0xE1})},  // 852 ß shows as á ...
        {Bytes({0xE1}), P::Cp1250, P::Cp852, Bytes({0xA0})},  // ... and is stored back as á
        {"eEuU", P::Ascii, P::Cp852, Bytes({0xD8, 0xB7, 0x85, 0xDE})},
        {"eEuU", P::Ascii, P::Cp1250, Bytes({0xEC, 0xCC, 0xF9, 0xD9})},
        {"Prilis", P::Ascii, P::Cp1250, Bytes({'P', 0xF8, 0xED, 0xBE, 0xED, 0x9A})},
        {"bfgh 1!", P::Ascii, P::Kamenicky, "bfgh 1!"},
        {Bytes({0xA0, ' ', 0x9F}), P::Cp852, P::Ascii, "a c"},
        {Bytes({'P', 0xF8, 0xED, 'l', 'i', 0x9A}), P::Cp1250, P::Ascii, "Prilis"},
        {"", P::Cp852, P::Cp1250, ""},
        {"", P::Ascii, P::Cp852, ""},
        {std::string("a\0\xA0", 3), P::Cp852, P::Cp1250, std::string("a\0\xE1", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertCzech(c.text, c.from, c.to), c.expected)
            << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
}

TEST(ConvertCzech, DosWindowsDirections) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(dosToWindows(all), convertCzech(all, CzechCodePage::Cp852, CzechCodePage::Cp1250));
    EXPECT_EQ(windowsToDos(all), convertCzech(all, CzechCodePage::Cp1250, CzechCodePage::Cp852));
    // The 32 letters survive the trip to Windows and back.
    std::string letters;
    for (const Letter& l : kLetters) letters += static_cast<char>(l.bytes[1]);
    // The trip is checked for the 32 letters and not for all bytes: 0xE1 from 852 passes to
    // Windows unchanged but comes back as 0xA0, because it is á in 1250.
    EXPECT_EQ(windowsToDos(dosToWindows(letters)), letters);
}

// The letter tables and the whole code pages must agree on what each byte is.
TEST(ConvertCzech, TablesAgreeWithTheCodePages) {
    // Columns 1 and 2 are the 852 and 1250 bytes; a letter entered wrongly in either fails here
    // under its name.
    for (const Letter& l : kLetters) {
        EXPECT_EQ(ToUnicode(CodePage::Cp852, l.bytes[1]), l.unicode) << l.name;
        EXPECT_EQ(ToUnicode(CodePage::Cp1250, l.bytes[2]), l.unicode) << l.name;
    }
}

}  // namespace
}  // namespace kal
