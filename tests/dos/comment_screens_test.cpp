/*
 * Plays scripted keys, clicks and held mouse buttons to the calendar and checks the comment
 * editor, the pruning question, the messages on the two bottom lines and the mapping of clicks to
 * keys. A test first queues its input and its checks on h.console, then h.run() plays them, so a
 * then() block sees screen, store and file as they stand at its place in the queue. Checks behind
 * run() see the final state, and each script closes with Esc in the list. WrapTwoLines and
 * ClickToKey are called directly, with tables of cases.
 */
#include <gtest/gtest.h>

#include "dos/comment_screens.h"
#include "dos/mouse_commands.h"
#include "dos/screen_layout.h"
#include "harness.h"

namespace kal::dos {
namespace {

using test::Harness;
using test::Row;

// Builds one comment as the file holds it: the day number right-aligned in nine columns, CRLF, the
// text's bytes, CRLF. Day 50512 gives four blanks and five digits. The count of entries stands in
// front in the same nine columns, and the tests write it themselves.
std::string Entry(DayNumber day, std::string_view text) {
    char num[16];
    std::snprintf(num, sizeof num, "%9d", day);
    return std::string(num) + "\r\n" + std::string(text) + "\r\n";
}

TEST(CommentScreens, EnterTypesACommentStoredByteForByte) {
    Harness h;
    h.console.ext(KeyDown).key(kEnter);
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 25, 2, 78),
                  " ulozit zmeneny text: <Enter>                   Nic nezmenit: <Esc>          ");
        EXPECT_EQ(Row(h.screen, 24, 2, 36), "                       Uprav text: ");
        // at() takes the column first, while Row() takes the row first. Row 25 begins with a blank
        // in column 2, so the 'u' is in column 3, and this one cell stands for the colours of the
        // line read above.
        EXPECT_EQ(h.screen.at(3, 25), (Cell{'u', White, Black}));
        EXPECT_EQ(h.screen.cursorScreenColumn(), 37);
        EXPECT_EQ(h.screen.cursorScreenRow(), 24);
        EXPECT_EQ(h.screen.at(79, 24).background, Blue);  // outside the window
    });
    h.console.keys("Pou\xA7\xD8");  // "Použě" in code page 852
    h.console.then([&] { EXPECT_EQ(h.screen.at(37, 24), (Cell{'P', Yellow, Black})); });
    h.console.key(kEnter);
    h.console.then([&] {
        // List row 2 is on screen row 4. Columns 37 to 43 are seven cells: the five letters and
        // two blanks, so nothing is left behind the text.
        EXPECT_EQ(Row(h.screen, 4, 37, 43), "Pou\xA7\xD8  ");
        EXPECT_EQ(Row(h.screen, 24), std::string(80, ' '));
    });
    h.console.key(kEsc);
    h.run();
    EXPECT_EQ(h.file(), "        1\r\n" + Entry(h.today + 1, "Pou\xA7\xD8"));
}

TEST(CommentScreens, EscOrTheSameTextChangesNothingAndAnEmptyTextRemoves) {
    Harness h;
    h.saveComments({{h.today, "abc"}, {h.today + 3, "later"}});
    const std::string before = h.file();
    h.console.key(kEnter);
    h.console.then([&] { EXPECT_EQ(Row(h.screen, 24, 37, 40), "abc "); });
    h.console.keys("xyz").key(kEsc);
    h.console.then([&] {
        EXPECT_EQ(h.file(), before);
        std::filesystem::remove(h.dir.path() / "zapisy.dat");  // a write would bring it back
    });
    // The d is typed and deleted again, so Enter meets the same "abc" it started with and must not
    // write.
    h.console.key(kEnter).ext(KeyEnd).keys("d").key(kBackspace).key(kEnter);
    h.console.then([&] { EXPECT_FALSE(std::filesystem::exists(h.dir.path() / "zapisy.dat")); });
    // The editor opens with the cursor on the first letter, so three Dels empty "abc". The file
    // was removed above, so this save has to write the other entry from what the program still
    // holds.
    h.console.key(kEnter).ext(KeyDel).ext(KeyDel).ext(KeyDel).key(kEnter);
    h.console.key(kEsc);
    h.run();
    EXPECT_EQ(h.file(), "        1\r\n" + Entry(h.today + 3, "later"));
    EXPECT_EQ(Row(h.screen, 3, 37, 40), "    ");
}

TEST(CommentScreens, FullStoreMessageAfterTheTextIsTyped) {
    Harness h;
    std::vector<CommentEntry> full;
    // The entries start 100 days ahead, so today has none and a text typed there would need one
    // entry more than maxComments.
    for (int i = 0; i < maxComments; ++i) full.push_back({h.today + 100 + i, "x"});
    h.saveComments(full);
    h.console.key(kEnter).keys("new").key(kEnter);
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 24, 2, 24), "         PLNA PAMET !!!");
        EXPECT_EQ(Row(h.screen, 25, 2, 40), " Nutno nejdriv smazat nektere texty !!!");
    });
    h.console.key('q');
    // An existing day's comment can still change.
    h.console.ext(KeyPgDn).ext(KeyPgDn).ext(KeyPgDn).ext(KeyPgDn).ext(KeyPgDn);
    // Six pages of 19 days lead from today to today + 114, the entry made with i = 14. The y goes
    // in before the old x, hence "yx" below, and the count stays at its limit.
    h.console.ext(KeyPgDn).key(kEnter).keys("y").key(kEnter);
    h.console.key(kEsc);
    h.run();
    EXPECT_EQ(h.store.count(), maxComments);
    EXPECT_EQ(h.store.commentFor(h.today), "");
    EXPECT_EQ(h.store.commentFor(h.today + 114), "yx");
}

TEST(CommentScreens, PruneAsksAndRefusesTooRecentDays) {
    Harness h;
    const DayNumber t = h.today;
    h.saveComments({{t - 9, "old"}, {t - 8, "keep"}, {t + 2, "new"}});
    const std::string before = h.file();

    h.scriptGoTo(t - 8, 1);
    h.console.ext(KeyDel);
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 24, 2, 57), " Smazat opravdu vsechny texty pred oznacenym datem?  A/N");
        EXPECT_EQ(h.screen.at(3, 24), (Cell{'S', Yellow, Black}));
    });
    h.console.key('N');
    h.console.then([&] { EXPECT_EQ(h.file(), before); });
    // Esc and Down both count as a no. Down is used up as the answer: if it moved the selection
    // too, the single Down below would end on today - 6, not today - 7.
    h.console.ext(KeyDel).key(kEsc).ext(KeyDel).ext(KeyDown);
    h.console.then([&] { EXPECT_EQ(h.file(), before); });
    // Selected day today - 7: refused with a beep.
    h.console.ext(KeyDown).ext(KeyDel).key('a');
    h.console.then([&] {
        EXPECT_EQ(h.app->selectedDay(), t - 7);
        EXPECT_EQ(h.screen.bells(), 1u);
        EXPECT_EQ(Row(h.screen, 24, 2, 78), std::string(77, ' '));
        EXPECT_EQ(Row(h.screen, 25, 2, 62), " Globalni mazani funguje pouze od data stareho alespon tyden!");
        EXPECT_EQ(h.file(), before);
    });
    h.console.key(' ');
    // today - 8 prunes everything before it.
    h.console.ext(KeyUp).ext(KeyDel).key('A');
    h.console.key(kEsc);
    h.run();
    // The selected day itself stays: t - 8 is kept and only t - 9 goes.
    EXPECT_EQ(h.file(), "        2\r\n" + Entry(t - 8, "keep") + Entry(t + 2, "new"));
}

TEST(CommentScreens, ASaveFailureIsShownAndTheEditorOpensAgainWithTheTypedText) {
    Harness h;
    const auto good = h.store.file();
    h.store.setFile(h.dir.path() / "missing" / "zapisy.dat");
    h.console.key(kEnter).keys("abc").key(kEnter);
    h.console.then([&] {
        // Both lines are joined because the wrapping decides which of them gets the file name.
        const std::string bottom = Row(h.screen, 24, 2, 78) + Row(h.screen, 25, 2, 78);
        EXPECT_NE(bottom.find("zapisy.dat"), std::string::npos) << bottom;
        for (char c : bottom) EXPECT_LT(static_cast<unsigned char>(c), 128);
        // The store holds the file's content, without the change.
        EXPECT_EQ(h.store.count(), 0);
    });
    h.console.key(' ');
    h.console.then([&] {
        EXPECT_EQ(Row(h.screen, 24, 25, 39), "Uprav text: abc");
        EXPECT_EQ(h.screen.cursorScreenColumn(), 37);
    });
    // Esc gives up: nothing is kept.
    h.console.key(kEsc);
    h.console.then([&] {
        EXPECT_EQ(h.store.count(), 0);
        EXPECT_EQ(Row(h.screen, 3, 37, 40), "    ");
    });
    // Enter tries again, and saves once the cause is gone.
    h.console.ext(KeyDown).key(kEnter).keys("d").key(kEnter);
    // The path is put right while the message is still up. The blank then only closes the message,
    // and the Enter in the reopened editor does the save.
    h.console.then([&] { h.store.setFile(good); });
    h.console.key(' ');
    h.console.then([&] { EXPECT_EQ(Row(h.screen, 24, 37, 38), "d "); });
    h.console.key(kEnter);
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.file(), "        1\r\n" + Entry(h.today + 1, "d"));
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() / "missing"));
}

TEST(CommentScreens, ClicksInADialogAreDroppedAndAButtonHeldAtItsEndDoesNotAct) {
    Harness h;
    std::vector<CommentEntry> full;
    for (int i = 0; i < maxComments; ++i) full.push_back({h.today + 100 + i, "x"});
    h.saveComments(full);
    // Three clicks on the page-down rows while the editor is open.
    h.console.key(kEnter).click(40, 23).click(40, 23).click(40, 24).key(kEsc);
    // Two on "konec" during the date entry, one on a day during the question.
    h.console.key('d').click(75, 1).keys("1").click(75, 1).key(kEsc);
    h.console.ext(KeyDel).click(20, 9).key('n');
    // And one during the full-store message.
    h.console.key(kEnter).keys("new").key(kEnter).click(40, 23).key(' ');
    // A click that was kept would show here: one at (40, 23) turns a page of 19 days, one at (75,
    // 1) ends the program and one at (20, 9) selects list row 7.
    h.console.then([&] {
        EXPECT_EQ(h.firstDay(), h.today);
        EXPECT_EQ(h.selectedRow(), 1);
        EXPECT_EQ(Row(h.screen, 1), std::string(kTopStatusLine));
    });
    // Pressed in the editor and still held when it closes: the redrawn list
    // takes no click from it, not even once it is let go.
    h.console.key(kEnter).mouse(0, 20, 9).mouse(1, 20, 9).key(kEsc).ticks(1).mouse(0, 20, 9);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 1); });
    h.console.click(20, 10);
    h.console.then([&] { EXPECT_EQ(h.selectedRow(), 8); });
    h.console.key(kEsc);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.store.count(), maxComments);
}

TEST(CommentScreens, AMessageIsWrappedAtBlanksOnTheTwoBottomLines) {
    Harness h;
    const std::string message =
        "Soubor \"/home/uzivatel/.local/share/liturgicky-kalendar/bin/zapisy.dat\" se nepodařilo uložit: "
        "disk je plný. Soubor zůstal, jak byl.";
    h.console.then([&] { showBottomMessage(h.screen, h.app->input(), message); }).key(' ');
    h.console.then([&] {
        // The text may have at most 77 bytes: the subtraction is unsigned and would wrap round to
        // a huge length.
        auto pad = [](std::string text) { return text + std::string(77 - text.size(), ' '); };
        EXPECT_EQ(Row(h.screen, 24, 2, 78),
                  pad(" Soubor \"/home/uzivatel/.local/share/liturgicky-kalendar/bin/zapisy.dat\" se"));
        EXPECT_EQ(Row(h.screen, 25, 2, 78), pad(" nepodarilo ulozit: disk je plny. Soubor zustal, jak byl."));
        EXPECT_EQ(h.screen.at(3, 24), (Cell{'S', Yellow, Black}));
    });
    h.console.key(kEsc);
    h.run();
}

TEST(WrapTwoLines, Cases) {
    const struct {
        const char* text;
        std::size_t first, second;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"short", 10, 10, "short", ""},
        {"  blanks   between  words ", 10, 10, "blanks", "between..."},
        {"one two three four", 7, 10, "one two", "three four"},
        {"one two three four five", 7, 10, "one two", "three..."},
        {"exactly10c next", 10, 5, "exactly10c", "next"},
        {"averyveryverylongword end", 10, 10, "averyveryv", "erylong..."},
        {"ab averyveryverylongword", 10, 10, "ab averyve", "ryveryl..."},
        {"ab averyveryverylongword", 10, 14, "ab averyve", "ryverylongword"},
        {"", 10, 10, "", ""},
    };
    for (const auto& c : cases) {
        const auto lines = WrapTwoLines(c.text, c.first, c.second);
        EXPECT_EQ(lines[0], c.line1) << c.text;
        EXPECT_EQ(lines[1], c.line2) << c.text;
        EXPECT_LE(lines[0].size(), c.first);
        EXPECT_LE(lines[1].size(), c.second);
    }
}

TEST(ClickToKey, Cells) {
    using K = ClickAction::Kind;
    // An action holds its kind, a plain key, an extended key and a list row; {} means the click
    // does nothing. List rows are screen rows less 2, so 3 gives 1 and 22 gives 20. The cases sit
    // on both edges of each field: "Dnesek<Home>" covers columns 21 to 32, and the blanks at 33
    // and 34 belong to nothing. Of the pruning entry only "<Del>", 64 to 68, reacts.
    struct Case { int column, row; ClickAction action; } cases[] = {
        {1, 2, {}}, {2, 2, {K::Key, 0, KeyPgUp, 0}}, {79, 2, {K::Key, 0, KeyPgUp, 0}}, {80, 2, {}},
        {2, 23, {K::Key, 0, KeyPgDn, 0}}, {50, 24, {K::Key, 0, KeyPgDn, 0}},
        {2, 3, {K::SelectRow, 0, 0, 1}}, {79, 22, {K::SelectRow, 0, 0, 20}}, {1, 22, {}},
        {2, 1, {K::Key, kEnter, 0, 0}}, {18, 1, {K::Key, kEnter, 0, 0}}, {19, 1, {}}, {20, 1, {}},
        {21, 1, {K::Key, 0, KeyHome, 0}}, {32, 1, {K::Key, 0, KeyHome, 0}}, {33, 1, {}}, {34, 1, {}},
        {35, 1, {K::Key, 'D', 0, 0}}, {48, 1, {K::Key, 'D', 0, 0}}, {49, 1, {}}, {63, 1, {}},
        {64, 1, {K::Key, 0, KeyDel, 0}}, {68, 1, {K::Key, 0, KeyDel, 0}}, {69, 1, {}}, {70, 1, {}},
        {71, 1, {K::Key, kEsc, 0, 0}}, {79, 1, {K::Key, kEsc, 0, 0}}, {80, 1, {}},
        {2, 25, {K::Key, 0, KeyF1, 0}}, {16, 25, {K::Key, 0, KeyF1, 0}}, {17, 25, {}}, {60, 25, {}},
        {10, 26, {}}, {0, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClickToKey(c.column, c.row), c.action) << c.column << "," << c.row;
}

}  // namespace
}  // namespace kal::dos
