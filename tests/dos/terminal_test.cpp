// The terminal back end over a pipe for its input and a file for its output.
#include "dos/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/screen_layout.h"

namespace kal::dos {
namespace {

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        ::setenv("LINES", "25", 1);
        ::setenv("COLUMNS", "80", 1);
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        in_ = ::fdopen(fds[0], "r");
        writeEnd_ = fds[1];
    }
    void TearDown() override {
        terminal_.reset();
        if (writeEnd_ >= 0) ::close(writeEnd_);
        std::fclose(in_);
        std::fclose(out_);
        std::setlocale(LC_ALL, "C");
    }
    TerminalConsole& open(bool mouse = true, int escapeMilliseconds = 50) {
        terminal_ = std::make_unique<TerminalConsole>(
            screen_, TerminalOptions{out_, in_, "xterm-256color", mouse, false, escapeMilliseconds});
        return *terminal_;
    }
    void type(std::string_view bytes) { ASSERT_EQ(::write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void hangUp() {
        ::close(writeEnd_);
        writeEnd_ = -1;
    }
    // All the terminal was sent so far.
    std::string sent() {
        std::fflush(out_);
        struct stat st {};
        ::fstat(fileno(out_), &st);
        std::string all(static_cast<std::size_t>(st.st_size), '\0');
        ::pread(fileno(out_), all.data(), all.size(), 0);
        return all;
    }
    std::string keys(TerminalConsole& t) {
        std::string k;
        while (t.keyWaiting()) k += static_cast<char>(t.readKey());
        return k;
    }

    Screen screen_;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    int writeEnd_ = -1;
    std::unique_ptr<TerminalConsole> terminal_;
};

TEST_F(TerminalTest, TheScreenGoesOutOnlyWhenTheProgramWaits) {
    TerminalConsole& t = open();
    t.mouseReset();
    t.wait(0);
    drawScreen(screen_);
    const std::size_t before = sent().size();
    // Reading the keyboard and the mouse sends nothing ...
    type("\x1b[<0;5;5M");
    EXPECT_FALSE(t.keyWaiting());
    EXPECT_TRUE(t.mouseWaiting());
    EXPECT_EQ(t.mouseRead().buttons, 1);
    t.mouseRead();
    EXPECT_EQ(sent().size(), before);
    // ... the wait does, before it sleeps.
    EXPECT_FALSE(t.wait(0));
    const std::string after = sent().substr(before);
    EXPECT_NE(after.find("Zmena textu"), std::string::npos) << after;
}

TEST_F(TerminalTest, ModesAreSwitchedOnAndOffAgain) {
    TerminalConsole& t = open();
    EXPECT_TRUE(t.mouseReset());
    t.wait(0);
    const std::string on = sent();
    EXPECT_NE(on.find("\x1b[?2004h"), std::string::npos);
    EXPECT_NE(on.find("\x1b[?1000h\x1b[?1003h\x1b[?1006h"), std::string::npos);
    t.close();
    const std::string off = sent().substr(on.size());
    EXPECT_NE(off.find("\x1b[?1006l\x1b[?1003l\x1b[?1000l"), std::string::npos);
    EXPECT_NE(off.find("\x1b[?2004l"), std::string::npos);
}

TEST_F(TerminalTest, KeysPastesAndALoneEsc) {
    TerminalConsole& t = open(false);
    type("a\x1b[A\xc4\x8d");
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(keys(t), std::string("a\0\x48\x9f", 4));
    type("\x1b[200~x\x1b[201~y");
    t.wait(-1);
    EXPECT_EQ(t.readKey(), 'x');
    EXPECT_TRUE(t.keyPasted());
    EXPECT_EQ(keys(t), "y");
    EXPECT_FALSE(t.keyPasted());
    // A lone Esc waits for the rest of a sequence, then counts as the key.
    type("\x1b");
    EXPECT_FALSE(t.keyWaiting());
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(keys(t), "\x1b");
    // A character the PC keyboard lacks rings the bell at the next wait.
    const std::size_t before = sent().size();
    type("\xe2\x82\xac");
    EXPECT_FALSE(t.wait(50));
    EXPECT_NE(sent().substr(before).find('\a'), std::string::npos);
}

TEST(EscapeDelay, FollowsEscDelayLikeCursesPrograms) {
    EXPECT_EQ(EscapeMilliseconds(nullptr), kDefaultEscapeMilliseconds);
    EXPECT_EQ(EscapeMilliseconds("25"), 25);
    EXPECT_EQ(EscapeMilliseconds("0"), 0);
    EXPECT_EQ(EscapeMilliseconds("10000"), 10000);
    for (const char* bad : {"", "abc", "-5", "100ms", "10001", "99999999999999999999"})
        EXPECT_EQ(EscapeMilliseconds(bad), kDefaultEscapeMilliseconds) << bad;
    // Long enough that a sequence split by a slow link still reads as one key.
    EXPECT_GE(kDefaultEscapeMilliseconds, 200);
}

TEST_F(TerminalTest, ASequenceSplitWithinTheEscapeDelayIsOneKey) {
    ::setenv("ESCDELAY", "5000", 1);
    TerminalConsole& t = open(false, -1);
    ::unsetenv("ESCDELAY");
    EXPECT_EQ(t.escapeMilliseconds(), 5000);
    type("\x1b");
    EXPECT_FALSE(t.wait(200));  // the old 50 ms would have made it a lone Esc
    type("[A");
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(keys(t), std::string("\0\x48", 2));
}

TEST_F(TerminalTest, APasteWithoutItsEndLetsTheKeysThroughOnceItIsQuiet) {
    TerminalConsole& t = open(false);
    type("\x1b[200~ab");
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(keys(t), "ab");
    EXPECT_TRUE(t.keyPasted());
    // Quiet for the paste's time: what comes then is typed again.
    EXPECT_FALSE(t.wait(TerminalConsole::kPasteQuietMilliseconds + 100));
    type("\x1b[H\r");
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(keys(t), std::string("\0\x47\r", 3));
    EXPECT_FALSE(t.keyPasted());
}

TEST_F(TerminalTest, TheRunEndsWhenTheTerminalGoesAway) {
    TerminalConsole& t = open();
    type("q");
    hangUp();
    // What came before the end is still read; then the run ends.
    EXPECT_TRUE(t.wait(-1));
    EXPECT_EQ(t.readKey(), 'q');
    try {
        t.wait(-1);
        ADD_FAILURE() << "the wait came back";
    } catch (const ConsoleClosed& closed) {
        EXPECT_EQ(closed.exitCode(), 129);
    }
}

TEST_F(TerminalTest, OutsideUtf8OnlyAsciiIsTyped) {
    std::setlocale(LC_ALL, "C");
    TerminalConsole& t = open(false);
    type("a\xc4\x8d" "b");
    t.wait(-1);
    EXPECT_EQ(keys(t), "ab");
}

// An unknown type is refused as well (the end-to-end tests); curses keeps
// memory of its own for good after such a try, which the leak checker sees.
TEST_F(TerminalTest, ATerminalThatCannotMoveTheCursorIsRefused) {
    try {
        TerminalConsole t(screen_, TerminalOptions{out_, in_, "dumb", true, false});
        ADD_FAILURE() << "dumb accepted";
    } catch (const TerminalUnusable& e) {
        EXPECT_NE(std::string(e.what()).find("\"dumb\" neumi presouvat kurzor"), std::string::npos) << e.what();
    }
    EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace kal::dos
