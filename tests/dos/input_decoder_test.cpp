/*
 * Feeds raw terminal bytes to an InputDecoder and compares the keys, mouse events and pastes that
 * come out with an expected text. The table cases share one parameterised test: a fresh decoder
 * takes the chunks in order, the events gather in one vector, a time-out may follow, and Describe
 * turns the vector into the notation of the table. The tests after the table drive a decoder by
 * hand, to look at its state between two steps, to end a paste, to build a very long input or to
 * switch UTF-8 off. Since the vector is not cleared between calls, a test compares the whole
 * history and not the last step alone.
 */
#include "dos/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/console.h"

namespace kal::dos {
namespace {

// The decoded input in a short notation: a character as itself (control
// bytes and bytes from 128 as ^hex), an extended key as <name> or <code>, a
// refused character as !, a paste's keys with p in front; the mouse as
// M+b@c,r (press), M-b@c,r (release), M@c,r (movement), W-1@c,r (wheel).
std::string Describe(const std::vector<DecodedInput>& events) {
    std::string s;
    // snprintf cuts at this size instead of overrunning it. The texts of the table, such as
    // M+2@127,0, stay far below it.
    char buf[32];
    for (const DecodedInput& e : events) {
        // The separator goes before an event and not after it, so an empty vector gives an empty
        // string and no blank trails.
        if (!s.empty()) s += ' ';
        // Written before the kind is looked at, so a pasted character that is refused reads p!.
        if (e.pasted) s += 'p';
        switch (e.kind) {
            case DecodedInput::Kind::Refused: s += '!'; break;
            case DecodedInput::Kind::Mouse:
                // The order of the tests decides what is shown when more than one field is set:
                // wheel, then press, then release. A movement is what remains when all three are
                // 0. The button numbers are bits: 1 left, 2 right, 4 middle. A legacy release does
                // not name its button, so it reads M-7, which is 1 + 2 + 4.
                if (e.wheel != 0)
                    std::snprintf(buf, sizeof buf, "W%+d@%d,%d", e.wheel, e.column, e.row);
                else if (e.pressed != 0)
                    std::snprintf(buf, sizeof buf, "M+%u@%d,%d", e.pressed, e.column, e.row);
                else if (e.released != 0)
                    std::snprintf(buf, sizeof buf, "M-%u@%d,%d", e.released, e.column, e.row);
                else
                    std::snprintf(buf, sizeof buf, "M@%d,%d", e.column, e.row);
                s += buf;
                break;
            case DecodedInput::Kind::Key:
                // Two bytes mean an extended key with its code in the second; otherwise the
                // character is in the first.
                if (e.key.count == 2) {
                    const char* name = nullptr;
                    switch (e.key.bytes[1]) {
                        case KeyUp: name = "Up"; break;
                        case KeyDown: name = "Down"; break;
                        case KeyLeft: name = "Left"; break;
                        case KeyRight: name = "Right"; break;
                        case KeyHome: name = "Home"; break;
                        case KeyEnd: name = "End"; break;
                        case KeyPgUp: name = "PgUp"; break;
                        case KeyPgDn: name = "PgDn"; break;
                        case KeyIns: name = "Ins"; break;
                        case KeyDel: name = "Del"; break;
                        case KeyF1: name = "F1"; break;
                        // A key without a name here keeps the null pointer and is shown by its
                        // decimal code, so Shift-F1 reads <84>.
                        default: break;
                    }
                    if (name) std::snprintf(buf, sizeof buf, "<%s>", name);
                    else std::snprintf(buf, sizeof buf, "<%u>", e.key.bytes[1]);
                    s += buf;
                } else if (e.key.bytes[0] > 32 && e.key.bytes[0] < 127) {
                    s += static_cast<char>(e.key.bytes[0]);
                } else {
                    // A space comes here too, as ^20, so a blank in the result can only be the
                    // separator between two events.
                    std::snprintf(buf, sizeof buf, "^%02X", e.key.bytes[0]);
                    s += buf;
                }
                break;
        }
    }
    return s;
}

// One row of the table. The name also becomes part of the test's name, so it has to stay distinct
// after its punctuation is replaced.
struct Case {
    const char* name;
    // One string stands for one read. Cutting a sequence into several strings checks that the
    // decoder keeps its half-read state from one feed to the next.
    std::vector<std::string> chunks;  // fed one after the other
    bool timeOut;                     // then no more bytes came in time
    // In the notation of Describe; an empty string means that no event may come out.
    const char* decoded;
};

// Mouse reports count cells from 1, the events from 0: SGR 0;20;10 gives column 19, row 9. The
// legacy form adds 32 to each value, so blank, 4 and * (32, 52, 42) mean the same click. In a
// key's modifier, 1 is added to the bits Shift 1, Alt 2, Ctrl 4, Meta 8: 6 is Ctrl with Shift, and
// Ctrl wins, giving <94>. A literal is broken after a hex escape when the next character is a hex
// digit, which the escape would swallow. The case with a zero byte gives its length, 8, or the
// string would end before that byte.
const Case kCases[] = {
    // The editing keys in their xterm, VT220 and rxvt forms, with modifiers.
    {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, false, "<Up> <Down> <Right> <Left>"},
    {"arrows in cursor key mode", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, false, "<Up> <Down> <Right> <Left>"},
    {"arrows with modifiers", {"\x1b[1;5A\x1b[1;2B\x1b[a\x1bOd"}, false, "<Up> <Down> <Up> <Left>"},
    {"Home", {"\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[1;5H\x1b[7^"}, false, "<Home> <Home> <Home> <Home> <Home> <Home>"},
    {"End", {"\x1b[F\x1bOF\x1b[4~\x1b[8~\x1b[1;2F"}, false, "<End> <End> <End> <End> <End>"},
    {"Ins and Del", {"\x1b[2~\x1b[3~\x1b[3;5~\x1b[3$"}, false, "<Ins> <Del> <Del> <Del>"},
    {"pages", {"\x1b[5~\x1b[6~\x1b[5;2~\x1b[6;5~\x1b[5$\x1b[6^"}, false,
     "<PgUp> <PgDn> <PgUp> <PgDn> <PgUp> <PgDn>"},
    {"F1 in its forms", {"\x1bOP\x1b[11~\x1b[[A\x1b[1P"}, false, "<F1> <F1> <F1> <F1>"},
    {"F1 with Shift, Ctrl, Alt", {"\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1bO2P\x1b[11^"}, false, "<84> <94> <104> <84> <94>"},
    // Held together: Alt before Ctrl before Shift; Meta as Alt.
    {"F1 with Ctrl-Shift, Alt-Shift, Ctrl-Alt, Meta", {"\x1b[1;6P\x1b[1;4P\x1b[1;7P\x1b[1;9P\x1b[12;6~"}, false,
     "<94> <104> <104> <104> <95>"},
    {"further function keys", {"\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24;2~\x1b[[E"}, false,
     "<62> <63> <68> <133> <136> <63>"},
    {"Shift-Tab", {"\x1b[Z"}, false, "<15>"},
    {"keypad in application mode", {"\x1bOM\x1bOp\x1bOy\x1bOk\x1bOn"}, false, "^0D 0 9 + ."},
    {"unknown sequences are ignored, never typed",
     {"\x1b[99~\x1b[?1;2c\x1b[I\x1b[>0;95;0c\x1b[1;2$p\x1bOz\x1b[0u\x1b[E"}, false, ""},
    {"a sequence broken off by a control byte", {"\x1b[12\rx"}, false, "^0D x"},
    {"an endless sequence is dropped whole",
     {"\x1b[" + std::string(100, '1') + "A" + "b"}, false, "b"},
    {"an endless sequence split between reads is dropped whole too",
     {"\x1b[" + std::string(70, ';'), std::string(30, '7') + "Q", "b"}, false, "b"},
    {"an endless SS3 sequence split between reads", {"\x1bO" + std::string(40, '7'), std::string(40, '7') + "H"},
     false, ""},
    {"split sequences wait for their rest", {"\x1b", "[", "1;5", "A", "\x1bO", "P"}, false, "<Up> <F1>"},

    // Esc alone, Alt keys.
    {"a lone Esc waits for the time-out", {"\x1b"}, false, ""},
    {"a lone Esc after the time-out", {"\x1b"}, true, "^1B"},
    {"Esc then Esc is Alt-Esc", {"\x1b\x1b"}, true, ""},
    {"three times Esc", {"\x1b\x1b\x1b"}, true, "^1B"},
    {"Alt with Backspace, Enter, Tab, a Ctrl key", {"\x1b\x7f\x1b\r\x1b\t\x1b\x01" "a"}, false, "a"},
    {"rxvt's Alt and an arrow", {"\x1b\x1b[B\x1b\x1bOA\x1b\x1b[1;5C" "a"}, false, "a"},
    {"Alt and an arrow split between reads", {"\x1b", "\x1b", "[", "B", "a"}, false, "a"},
    {"Alt with Alt-x", {"\x1b\x1bx" "a"}, false, "a"},
    {"Alt keys", {"\x1bq\x1b" "1\x1bL"}, false, "<16> <120> <38>"},
    {"Alt with no PC code gives nothing", {"\x1b\xc4\x8d\x1b" "="}, false, ""},
    {"Esc [ and Esc O typed by hand", {"\x1b["}, true, ""},
    {"Esc O typed by hand is Alt-O", {"\x1bO"}, true, "<24>"},

    // String replies of the terminal: skipped whole.
    {"OSC ended by ST", {"\x1b]11;rgb:1d1d/1f1f/2121\x1b\\" "x"}, false, "x"},
    {"OSC ended by BEL", {"\x1b]10;rgb:ffff/ffff/ffff\x07" "x"}, false, "x"},
    {"DCS, APC, PM, SOS", {"\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\" "a"}, false, "a"},
    {"a string split between reads", {"\x1b", "]11;rgb:1d1d/", "1f1f/2121\x1b", "\\", "d"}, false, "d"},
    {"a string with a carriage return and Czech letters", {"\x1b]2;\xc4\x8d\r\x1b\\" "d"}, false, "d"},
    {"a string cancelled by CAN or SUB", {"\x1b]abc\x18" "d\x1bPx\x1a" "e"}, false, "d e"},
    {"a string broken off by a sequence", {"\x1b]11;rgb\x1b[A"}, false, "<Up>"},
    {"a very long string", {"\x1b]52;c;" + std::string(10000, 'Q') + "\x07" "b"}, false, "b"},
    {"an unended string ends at the time-out", {"\x1b]11;rgb:1d"}, true, ""},
    {"the first half of an ST at the time-out", {"\x1b]11;rgb:1d\x1b"}, true, ""},

    // Characters.
    {"ASCII, Backspace, Ctrl-@, control bytes", {std::string("a\x7f\x08\x01\n\x1a\t\0", 8)}, false,
     "a ^08 ^08 ^01 ^0A ^1A ^09 <3>"},
    {"Czech letters give their code page 852 bytes", {"\xc4\x8d\xc5\xbe"}, false, "^9F ^A7"},
    {"no such character in code page 852", {"\xe2\x82\xac"}, false, "!"},
    {"a character split between reads", {"a\xc4", "\x8d"}, false, "a ^9F"},
    {"an incomplete character at the time-out is dropped", {"a\xc4"}, true, "a"},

    // Invalid UTF-8: only the bad bytes go.
    {"a lead without its continuation", {"a\xc3" "b"}, false, "a b"},
    {"a three-byte lead cut short", {"\xe2\x82x"}, false, "x"},
    {"bytes no character starts with", {"\xff\xc4\x8d\xfe\x80z"}, false, "^9F z"},
    {"overlong forms", {"\xc0\xaf" "A\xe0\x80\xaf" "B"}, false, "A B"},
    {"surrogates and beyond U+10FFFF", {"\xed\xa0\x80" "A\xf4\x90\x80\x80" "B"}, false, "A B"},
    {"a bad byte after Esc", {"\x1b\xff" "a"}, false, "^1B a"},

    // The mouse: SGR reports and the legacy form.
    {"SGR press and release", {"\x1b[<0;20;10M\x1b[<0;20;10m"}, false, "M+1@19,9 M-1@19,9"},
    {"SGR right and middle", {"\x1b[<2;5;6M\x1b[<1;5;6M\x1b[<2;5;6m"}, false, "M+2@4,5 M+4@4,5 M-2@4,5"},
    {"SGR movements, with and without a button", {"\x1b[<35;30;12M\x1b[<32;31;12M"}, false, "M@29,11 M@30,11"},
    {"SGR with Ctrl or Shift is the same click", {"\x1b[<16;3;4M\x1b[<4;3;4m"}, false, "M+1@2,3 M-1@2,3"},
    {"SGR wheel", {"\x1b[<64;20;10M\x1b[<65;20;11M\x1b[<81;1;1M"}, false, "W-1@19,9 W+1@19,10 W+1@0,0"},
    {"SGR sideways wheel and extra buttons", {"\x1b[<66;2;2M\x1b[<128;2;2M\x1b[<0;0;5M"}, false, ""},
    {"SGR split between reads", {"\x1b[<0;2", "0;10M"}, false, "M+1@19,9"},
    {"legacy press, release, wheel, movement", {"\x1b[M 4*\x1b[M#4*\x1b[M`4*\x1b[Ma4*\x1b[MC5*"}, false,
     "M+1@19,9 M-7@19,9 W-1@19,9 W+1@19,9 M@20,9"},
    {"legacy right button, far column", {"\x1b[M\"\xa0!"}, false, "M+2@127,0"},
    {"legacy split between reads", {"\x1b[M", " 4", "*"}, false, "M+1@19,9"},
    {"urxvt decimal form", {"\x1b[32;20;10M\x1b[35;20;10M"}, false, "M+1@19,9 M-7@19,9"},

    // Bracketed paste.
    {"a paste is marked as pasted", {"\x1b[200~ab\r\ncd\x1b[201~x"}, false, "pa pb p^0D p^0A pc pd x"},
    {"sequences inside a paste are text", {"\x1b[200~a\x1b[Ab\x1b[201~"}, false, "pa p^1B p[ pA pb"},
    {"a paste's end split between reads", {"\x1b[200~a\x1b[20", "1~b"}, false, "pa b"},
    {"the end of a paste is waited for past the time-out", {"\x1b[200~a\x1b[2"}, true, "pa"},
    {"pasted characters code page 852 lacks", {"\x1b[200~\xe2\x82\xac\xc3\x1b[201~"}, false, "p!"},
    {"an end without a beginning is ignored", {"\x1b[201~a"}, false, "a"},
};

// Holds no state of its own; the decoder is built in the test body, so no case sees what another
// left behind.
class Decoder : public ::testing::TestWithParam<Case> {};

TEST_P(Decoder, Bytes) {
    const Case& c = GetParam();
    // True means that the input is UTF-8; the last test of this suite passes false.
    InputDecoder decoder(true);
    std::vector<DecodedInput> out;
    for (const std::string& chunk : c.chunks) decoder.feed(chunk, out);
    // Comes after the last chunk, so it settles what that chunk left open: a lone Esc gives
    // nothing without it and ^1B with it.
    if (c.timeOut) decoder.timeOut(out);
    EXPECT_EQ(Describe(out), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(Table, Decoder, ::testing::ValuesIn(kCases), [](const auto& param) {
    // gtest takes only letters, digits and underscores in a test name and refuses duplicates. "F1
    // in its forms" becomes F1_in_its_forms.
    std::string n = param.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// waiting() holds while bytes are kept that a time-out would settle, which tells the caller
// whether to start the delay. A paste is the exception, as its end may come late.
TEST(DecoderState, WaitingAndPaste) {
    InputDecoder d(true);
    std::vector<DecodedInput> out;
    d.feed("\x1b[1;", out);
    EXPECT_TRUE(d.waiting());
    // The half sequence is thrown away whole; its bytes must not turn up as typed characters.
    d.timeOut(out);
    EXPECT_FALSE(d.waiting());
    EXPECT_TRUE(out.empty());
    // Inside a paste nothing times out: its end is always waited for.
    d.feed("\x1b[200~x\x1b[20", out);
    EXPECT_TRUE(d.inPaste());
    EXPECT_FALSE(d.waiting());
    // The first two bytes complete the end marker begun in the feed before. The Esc after them
    // lies outside the paste, so it waits for a time-out again.
    d.feed("1~\x1b", out);
    EXPECT_FALSE(d.inPaste());
    EXPECT_TRUE(d.waiting());
}

// A string reply swallows what follows until its terminator. The time-out has to close it, or the
// d and the Enter typed later would vanish in it.
TEST(DecoderState, AStringWithoutItsEndLeavesTheKeysAfterAPause) {
    InputDecoder d(true);
    std::vector<DecodedInput> out;
    d.feed("\x1b]11;rgb:1d1d/1f1f", out);
    EXPECT_TRUE(d.waiting());
    d.timeOut(out);
    EXPECT_FALSE(d.waiting());
    d.feed("d\r", out);
    EXPECT_EQ(Describe(out), "d ^0D");
}

TEST(DecoderState, APasteWithoutItsEndEndsWhenItGoesQuiet) {
    InputDecoder d(true);
    std::vector<DecodedInput> out;
    d.feed("\x1b[200~ab\x1b[20", out);
    d.timeOut(out);  // the Esc delay does not end it
    EXPECT_TRUE(d.inPaste());
    // Closes the paste and drops the half marker held back so far: the result has neither its Esc
    // nor its digits. The Home sequence fed next is decoded as a key again, without the p.
    d.endPaste();
    EXPECT_FALSE(d.inPaste());
    d.feed("\x1b[H\r", out);
    d.timeOut(out);
    EXPECT_EQ(Describe(out), "pa pb <Home> ^0D");
}

// The bound counts keys and not bytes: the letters a and the two-byte letter fill it exactly, and
// the arrow sequence and the 5000 letters b are dropped.
TEST(DecoderState, APasteTypesAtMostItsBoundAndStillEndsAtItsMarker) {
    InputDecoder d(true);
    std::vector<DecodedInput> out;
    // The opening marker takes 6 bytes and the letters a kLongestPaste - 1, so the second byte of
    // the letter stands at offset kLongestPaste + 6. A piece length splits the letter only when it
    // divides that offset; whoever changes the bound has to choose the 2051 below anew.
    const std::string body = "\x1b[200~" + std::string(InputDecoder::kLongestPaste - 1, 'a') + "\xc4\x8d" + "\x1b[A" +
                             std::string(5000, 'b');
    // In pieces, one break inside the letter.
    for (std::size_t at = 0; at < body.size(); at += 2051) d.feed(body.substr(at, 2051), out);
    d.feed("\x1b[201~x", out);
    // The pasted keys up to the bound, and the x typed after the end marker.
    ASSERT_EQ(out.size(), InputDecoder::kLongestPaste + 1);
    EXPECT_EQ(Describe({out[InputDecoder::kLongestPaste - 1]}), "p^9F");
    EXPECT_EQ(Describe({out.back()}), "x");
}

// Without UTF-8 a byte from 128 is refused on its own, so the two bytes of one letter give two
// refusals. Such a byte after Esc makes no Alt key: the Esc comes out alone, then the refusal.
// Escape sequences are still decoded.
TEST(DecoderState, OutsideUtf8OnlyAsciiIsTaken) {
    InputDecoder d(false);
    std::vector<DecodedInput> out;
    d.feed("a\xc3\xa1\x1b\xe1z\x1b[A", out);
    EXPECT_EQ(Describe(out), "a ! ! ^1B ! z <Up>");
}

}  // namespace
}  // namespace kal::dos
