/*
 * Runs editLine on a scripted keyboard and checks the resulting text, the cells on the screen and
 * the number of bells. The keys are queued before the call, since editLine reads them itself until
 * Enter or Esc; a script therefore has to end with one of the two. Type queues typed keys from a
 * short notation, while paste() queues keys marked as pasted, which the editor treats by other
 * rules.
 */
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
        // A < begins a key name here and needs its closing >, so the character itself cannot be
        // typed through this function; the paste test queues it directly.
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
        // The cast keeps bytes from 128, such as the code page letters, from turning negative
        // where char is signed.
        c.key(static_cast<unsigned char>(keys[0]));
        keys.remove_prefix(1);
    }
}

// One row of the table: a text to start from, the keys, and what must be left in the variable and
// on the screen. The two differ after Esc, which gives the old text back but leaves the edited one
// on the screen.
struct EditCase {
    const char* name;
    const char* start;
    unsigned maxLength;
    const char* keys;
    const char* result;  // the caller's text afterwards
    const char* shown;   // the screen from the start column, 8 cells
    unsigned bells;
};

// The cursor starts in front of the text, so X typed into abc gives Xabc. Tabs and line feeds
// typed one right after another give one blank, but another key between them starts a new run:
// after "a b", Left and a tab put a second blank before the b, and c then gives "a  cb".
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
    {"a control character rings, a tab is a blank", "", 3, "\x01\tx\a<Ent>", " x", " x      ", 2},
    {"a line feed is a blank, 1A rings", "ab", 5, "<E>\n\x1a" "c<Ent>", "ab c", "ab c    ", 1},
    {"a run of breaks typed is one blank", "", 8, "a\t\n\tb<L>\tc<Ent>", "a  cb", "a  cb   ", 0},
    // LITURDEN would show 852 \x84 (ä) as „ and \xE1 (ß) as á.
    {"a character LITURDEN shows as another rings", "", 5, "\x84\xA0\xE1\xA7<Ent>", "\xA0\xA7",
     "\xA0\xA7      ", 2},
    // A control byte a file holds shows as a character, never as the bell.
    {"control bytes of the text stay and never ring", "a\a\x0A" "b", 10, "<E>c<Ent>", "a\a\x0A" "bc",
     "a\a\x0A" "bc   ", 0},
    {"full text: a typed key rings, Enter returns", "abc", 3, "<E>d<Ent>", "abc", "abc     ", 1},
};

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, KeySequence) {
    const EditCase& c = GetParam();
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    // A window away from the corner shows that the editor works in window coordinates: column 5,
    // row 2 of it is screen column 6, row 25, where the 8 cells are read back.
    screen.window(2, 24, 78, 25);
    screen.clear();
    screen.gotoXY(5, 2);
    Type(console, c.keys);
    std::string text = c.start;
    editLine(screen, input, text, c.maxLength);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(Row(screen, 25, 6, 13), c.shown);
    EXPECT_EQ(screen.bells(), c.bells);
    // Nothing may be left over: the editor has to stop at the closing key and not before it.
    EXPECT_TRUE(console.script.empty());
    // The last key stays in the event, and from it a caller can tell an accepted line from a
    // cancelled one.
    EXPECT_EQ(input.event.keyChar, std::string_view(c.keys).ends_with("<Esc>") ? kEsc : kEnter);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditor, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             // The same rule for test names as in the decoder's table: other
                             // characters become underscores, and the results must differ.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(LineEditorPaste, PastedLineBreaksAreBlanksAndTheRestWithinTheLimit) {
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    screen.gotoXY(5, 2);
    std::string text = "xy";
    // Pasted Enter, Esc, Backspace and extended keys neither end nor edit the
    // line: a line break is one blank, what can be typed goes in, up to the
    // limit.
    console.key('<').paste("ab\r\ncd\x1b\x08\x1a");
    // An extended key is two steps, a 0 and then the code, and both need the mark. Together they
    // ring once.
    console.script.push_back(ScriptConsole::Step(ScriptConsole::Step::Kind::Key, 0));
    console.script.back().pasted = true;
    console.script.push_back(ScriptConsole::Step(ScriptConsole::Step::Kind::Key, KeyHome));
    console.script.back().pasted = true;
    console.paste("efgh").key(kEnter);
    editLine(screen, input, text, 8);
    // The typed < and the pasted "ab cd" are 6 characters; with the old xy behind them the limit
    // of 8 is reached, so efgh finds no room.
    EXPECT_EQ(text, "<ab cdxy");
    EXPECT_EQ(Row(screen, 2, 5, 13), "<ab cdxy ");
    EXPECT_EQ(screen.bells(), 8u);  // Esc, Backspace, 1A, the extended key, then e, f, g, h past the limit
    EXPECT_TRUE(console.script.empty());
}

// A run of line breaks and tabs, however mixed, becomes one blank, also at the start or the end of
// the text. Other control bytes are left out without a blank.
TEST(LineEditorPaste, LinesStayWordsApart) {
    struct Case {
        const char* pasted;
        const char* result;
    };
    const Case cases[] = {
        {"sv\xD8te\r\nnov\xEC", "sv\xD8te nov\xEC"},  // světe / nový in 852
        {"a\n\nb", "a b"},
        {"a\r\n\r\n\tb\n", "a b "},
        {"\ta\a", " a"},
    };
    for (const Case& c : cases) {
        Screen screen;
        ScriptConsole console;
        Input input(console, screen);
        console.paste(c.pasted).key(kEnter);
        std::string text;
        editLine(screen, input, text, 42);
        EXPECT_EQ(text, c.result) << c.pasted;
    }
}

TEST(LineEditorPaste, ANumberFieldLeavesLineBreaksOut) {
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    console.paste("1\n5\r\n").key(kEnter);
    std::string text;
    // In a number field a break gives neither a blank nor a bell. A blank would have taken one of
    // the two places and pushed out the 5.
    editLine(screen, input, text, 2, LineField::Number);
    EXPECT_EQ(text, "15");
    EXPECT_EQ(screen.bells(), 0u);
}

TEST(LineEditorCursor, StandsBeforeTheNextInsertion) {
    Screen screen;
    ScriptConsole console;
    Input input(console, screen);
    screen.gotoXY(10, 3);
    std::string text = "abcd";
    int seenColumn = 0;
    Type(console, "<E><L>");
    // Runs inside editLine when the script gets here, after End and Left were handled and before
    // Enter ends the line.
    console.then([&] { seenColumn = screen.whereX(); });
    Type(console, "<Ent>");
    editLine(screen, input, text, 10);
    // End puts the cursor behind the 4 letters, in column 14, and Left moves it to 13, on the d.
    EXPECT_EQ(seenColumn, 10 + 3);
}

}  // namespace
}  // namespace kal::dos
