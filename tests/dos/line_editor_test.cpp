#include "dos/line_editor.h"

#include <gtest/gtest.h>

#include "script_console.h"

namespace kal::dos {
namespace {

using test::Row;
using test::ScriptConsole;

// Keys in a short notation: <L> <R> <H> <E> <Del> <BS> <Ins> <Esc> <Ent>; other bytes as typed.
void Type(ScriptConsole& c, std::string_view keys) {
    while (!keys.empty()) {
        if (keys[0] == '<') {
            const std::size_t end = keys.find('>');
            const std::string_view name = keys.substr(1, end - 1);
            keys.remove_prefix(end + 1);
            if (name == "L") c.ext(KeyLeft);
            else if (name == "R") c.ext(KeyRight);
            else if (name == "H") c.ext(KeyHome);
            else if (name == "E") c.ext(KeyEnd);
            else if (name == "Del") c.ext(KeyDel);
            else if (name == "Ins") c.ext(KeyIns);
            else if (name == "BS") c.key(kBackspace);
            else if (name == "Esc") c.key(kEsc);
            else if (name == "Ent") c.key(kEnter);
            else ADD_FAILURE() << "unknown key " << name;
            continue;
        }
        c.key(static_cast<unsigned char>(keys[0]));
        keys.remove_prefix(1);
    }
}

struct EditCase {
    const char* name;
    const char* start;
    unsigned maxLength;
    const char* keys;
    const char* result;  // the caller's text afterwards
    const char* shown;   // the screen from the start column, 8 cells
    unsigned bells;
};

const EditCase kCases[] = {
    {"typing past the limit rings", "", 2, "123<Ent>", "12", "12      ", 1},
    {"Esc keeps the text", "ab", 5, "xy<Esc>", "ab", "xyab    ", 0},
    {"Esc on empty stays empty", "", 2, "7<Esc>", "", "7       ", 0},
    {"first key goes in front", "abc", 10, "X<Ent>", "Xabc", "Xabc    ", 0},
    {"End then Backspace removes the last", "abc", 10, "<E><BS><Ent>", "ab", "ab      ", 0},
    {"Backspace at the front does nothing", "abc", 10, "<BS><Ent>", "abc", "abc     ", 0},
    {"Del at the end does nothing", "abc", 10, "<E><Del><Ent>", "abc", "abc     ", 0},
    {"Del removes under the cursor", "abc", 10, "<R><Del><Ent>", "ac", "ac      ", 0},
    {"Home then typing inserts at the front", "abc", 10, "<E>d<H>_<Ent>", "_abcd", "_abcd   ", 0},
    {"Left at 1 and Right past the end stay", "ab", 10, "<L>1<E><R><R>2<Ent>", "1ab2", "1ab2    ", 0},
    {"a longer text is cut before it shows", "abcdef", 3, "<Ent>", "abc", "abc     ", 0},
    {"other extended keys only redraw", "ab", 10, "<Ins><Ent>", "ab", "ab      ", 0},
    {"control characters are inserted", "", 3, "\x01\t<Ent>", "\x01\t", "\x01\t      ", 0},
    {"line feed and 1A ring instead: they would break the file", "ab", 5, "<E>\n\x1a" "c<Ent>", "abc",
     "abc     ", 2},
    {"full text: a typed key rings, Enter returns", "abc", 3, "<E>d<Ent>", "abc", "abc     ", 1},
};

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, KeySequence) {
    const EditCase& c = GetParam();
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    screen.window(2, 24, 78, 25);
    screen.clear();
    screen.gotoXY(5, 2);
    Type(console, c.keys);
    std::string text = c.start;
    editLine(screen, input, text, c.maxLength);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(Row(screen, 25, 6, 13), c.shown);
    EXPECT_EQ(screen.bells(), c.bells);
    EXPECT_TRUE(console.script.empty());
    EXPECT_EQ(input.event.keyChar, std::string_view(c.keys).ends_with("<Esc>") ? kEsc : kEnter);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditor, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(LineEditorPaste, PastedTextIsTypedWithoutItsLineBreaksAndWithinTheLimit) {
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    screen.gotoXY(5, 2);
    std::string text = "xy";
    // Pasted Enter, Esc, Backspace and extended keys neither end nor edit the
    // line; only what can be typed goes in, up to the limit.
    console.key('<').paste("ab\r\ncd\x1b\x08\x1a");
    console.script.push_back(ScriptConsole::Step(ScriptConsole::Step::Kind::Key, 0));
    console.script.back().pasted = true;
    console.script.push_back(ScriptConsole::Step(ScriptConsole::Step::Kind::Key, KeyHome));
    console.script.back().pasted = true;
    console.paste("efgh").key(kEnter);
    editLine(screen, input, text, 8);
    EXPECT_EQ(text, "<abcdexy");
    EXPECT_EQ(Row(screen, 2, 5, 13), "<abcdexy ");
    EXPECT_EQ(screen.bells(), 7u);  // Esc, Backspace, 1A, the extended key, then f, g, h past the limit
    EXPECT_TRUE(console.script.empty());
}

TEST(LineEditorCursor, StandsBeforeTheNextInsertion) {
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    screen.gotoXY(10, 3);
    std::string text = "abcd";
    int seenColumn = 0;
    Type(console, "<E><L>");
    console.then([&] { seenColumn = screen.whereX(); });
    Type(console, "<Ent>");
    editLine(screen, input, text, 10);
    EXPECT_EQ(seenColumn, 10 + 3);
}

}  // namespace
}  // namespace kal::dos
