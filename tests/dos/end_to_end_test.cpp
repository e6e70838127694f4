// The real program in a terminal: tmux on a private socket, a fixed date
// through faketime, fixture files in a scratch directory.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace kal::dos {
namespace {

using test::ReadFile;
using test::TempDir;

// Runs a command through the shell and returns its standard output, read to the end before pclose.
// Error output comes along only if the command redirects it. The status is -1 when the shell did
// not exit normally, and it is left as the caller set it when popen fails. A background process
// that keeps the output open would hold up the read.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = ::pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Calls can be
// nested, one for each shell that will read the text.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Replaces the file with exactly these bytes; binary mode keeps each CRLF as given. A failed
// ASSERT leaves only this function, and the test goes on.
void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// With the @ the clock starts at this moment and runs on. Late morning keeps midnight, and with it
// another "today", far from a test's run.
constexpr const char* kFakeDate = "@2026-12-21 10:00:00";

// How the program is started in the pane.
struct Launch {
    // Locale and terminal name go into the command line unquoted, so they must be plain words.
    std::string locale = "C.UTF-8";
    std::string term = "xterm-256color";
    // Put directly in front of the cd, so it has to bring its own separator, as in "ulimit -c 0;
    // ". What it sets, such as an ignored signal, is inherited by the program.
    std::string before;                          // shell commands first
    // Already quoted shell words; the constructor only adds a blank behind them.
    std::string wrapper;                         // a command in front of the program
    std::string program = KAL_LITURDOS;
    bool fakeTime = true;
    // The EXIT= mark is what waitUntil looks for to stop waiting early. The sleep keeps the pane
    // open, so its last screen can still be captured.
    std::string after = "echo EXIT=$?; sleep 600";  // once the program ended
};

// Runs the program in a tmux server of its own, with an 80 by 25 pane. Input goes in through keys,
// literal, bytes and paste; results are read by polling captures of the pane, since the program
// draws in its own time. The destructor ends the server and the program, so an object must be
// destroyed before the folder it works in.
class Tmux {
public:
    explicit Tmux(const std::filesystem::path& dir, const Launch& launch = {})
        : socket_("kal-dos-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++servers_)),
          pidFile_(std::filesystem::temp_directory_path() / (socket_ + ".pid")) {
        // tmux and the program speak UTF-8 only in a UTF-8 locale; CI may set none.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // The command grows from the inside out: program, then faketime in front, then the wrapper
        // in front of both, so the wrapper also starts faketime.
        std::string program = Quote(launch.program);
        if (launch.fakeTime) program = "faketime -f " + Quote(kFakeDate) + " " + program;
        if (!launch.wrapper.empty()) program = launch.wrapper + " " + program;
        // Three shells read this text, hence the nested quoting. The inner one writes its own
        // process number and then execs, so the number in the file stays that of the first
        // command: the wrapper, faketime or the program itself.
        const std::string inner = launch.before + "cd " + Quote(dir.string()) + " && LC_ALL=" + launch.locale +
                                  " TERM=" + launch.term + " sh -c " +
                                  Quote("echo $$ > " + Quote(pidFile_.string()) + "; exec " + program) + "; " +
                                  launch.after;
        int status = 0;
        // An empty configuration keeps the user's tmux settings out. The size is fixed because the
        // tests count on list rows 3 to 22 and messages on rows 24 and 25.
        Shell(tmux() + " -f /dev/null new-session -d -x 80 -y 25 " + Quote("sh -c " + Quote(inner)) +
                  " 2>&1",
              &status);
        started_ = status == 0;
    }
    // The process number is read while the server still runs and before its file is removed.
    // Killing the server takes the terminal away, which should end the program; it gets two
    // seconds for that and then SIGKILL. Signal 0 sends nothing and only asks whether the process
    // exists.
    ~Tmux() {
        // A program that outlived its terminal would go on without one.
        const int p = started_ ? pid() : -1;
        Shell(tmux() + " kill-server 2>/dev/null");
        std::error_code ec;
        std::filesystem::remove(pidFile_, ec);
        if (p > 0 && ::kill(p, 0) == 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (::kill(p, 0) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (::kill(p, 0) == 0) ::kill(p, SIGKILL);
        }
    }
    bool started() const { return started_; }
    // The terminal goes away: the server and its panes end.
    void kill() { Shell(tmux() + " kill-server 2>/dev/null"); }

    // Starts up to 60 lines back in the scrollback, so text that has scrolled off after the
    // program's end is still found. With colours, tmux writes the colour changes as escape
    // sequences between the letters.
    std::string capture(bool colours = false) {
        return Shell(tmux() + " capture-pane -p -S -60" + (colours ? " -e" : "") + " 2>/dev/null");
    }
    // Polls until the pane shows `text`; a loaded machine may need a while.
    bool waitFor(const std::string& text, bool colours = false) {
        return waitUntil([&](const std::string& pane) { return pane.find(text) != std::string::npos; },
                         "\"" + text + "\"", colours);
    }
    // What the shell prints after the program has ended: its end is no
    // reason to stop waiting.
    bool waitForAfterTheEnd(const std::string& text) {
        return waitUntil([&](const std::string& pane) { return pane.find(text) != std::string::npos; },
                         "\"" + text + "\"", false, false);
    }
    // Captures the pane about every 30 ms until the check holds, for at most 30 seconds. A failure
    // is recorded here together with the pane's text, so a caller only has to decide whether to go
    // on.
    template <class Check>
    bool waitUntil(Check check, const std::string& what, bool colours = false, bool stopAtTheEnd = true) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            const std::string pane = capture(colours);
            if (check(pane)) return true;
            // Once the program has ended, the wanted screen will not come any more. The check has
            // run first, so text that stands beside EXIT= still counts. A wait for EXIT= itself is
            // known by the start of what, which includes the opening quote.
            if (stopAtTheEnd && what.rfind("\"EXIT=", 0) != 0 && pane.find("EXIT=") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ADD_FAILURE() << "no " << what << " in:\n" << capture();
        return false;
    }
    // Takes tmux key names separated by blanks, unquoted on purpose: "Down Down Enter" is three
    // keys, and "a" is the letter.
    void keys(const std::string& names) { Shell(tmux() + " send-keys " + names); }
    // One quoted argument typed as it stands, so "Enter" would be five letters here; a carriage
    // return in the text acts as the Enter key.
    void literal(const std::string& text) { Shell(tmux() + " send-keys -l " + Quote(text)); }
    // Bytes as they are, whatever they are.
    void bytes(std::string_view raw) {
        std::string hex;
        char b[4];
        for (unsigned char c : raw) {
            // The loop variable is unsigned, so 0xc3 prints as c3 and not sign-extended. A blank,
            // two digits and the closing zero fill the four bytes of b; ESC [ A becomes " 1b 5b
            // 41".
            std::snprintf(b, sizeof b, " %02x", c);
            hex += b;
        }
        Shell(tmux() + " send-keys -H" + hex);
    }
    // A paste, marked as one when the program asked for it.
    void paste(const std::string& text) {
        Shell(tmux() + " set-buffer -- " + Quote(text) + " && " + tmux() + " paste-buffer -p");
    }
    // Asks tmux for its own view of the pane, such as whether the alternate screen is on, which a
    // capture does not show.
    std::string display(const std::string& format) {
        std::string out = Shell(tmux() + " display-message -p " + Quote(format));
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // The program's process, once it started.
    int pid() {
        // The file may not be written yet when this is first called, and text without a number
        // gives 0, so it is read again for up to ten seconds. A result that is not positive means
        // that no process number turned up, and callers must not pass it to kill.
        int p = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (p <= 0 && std::chrono::steady_clock::now() < end) {
            p = std::atoi(ReadFile(pidFile_).c_str());
            if (p <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // faketime runs the program as its child.
        if (p > 0 && ReadFile("/proc/" + std::to_string(p) + "/comm").rfind("faketime", 0) == 0) {
            // The child appears a moment after faketime itself. If none shows within 500 tries of
            // 20 ms, the number of faketime is returned.
            for (int i = 0; i < 500; ++i) {
                const int child = std::atoi(
                    ReadFile("/proc/" + std::to_string(p) + "/task/" + std::to_string(p) + "/children").c_str());
                if (child > 0) return child;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return p;
    }

private:
    std::string tmux() const { return "tmux -L " + socket_; }
    // Counts the servers of this process. With the process number in the socket name, two
    // terminals in one test, or two test runs at once, do not meet on one server.
    static inline int servers_ = 0;
    // Declared before pidFile_, whose initialiser uses this name; members are initialised in the
    // order of declaration.
    std::string socket_;
    std::filesystem::path pidFile_;
    bool started_ = false;
};

// Which list row is highlighted (cyan from its first cell on) and its text,
// from a capture with colours.
struct Highlight {
    int screenRow = 0;  // 1-based, 0 when none
    std::string text;   // the row's text, colours taken out
};

// Goes through the capture byte by byte, follows the background colour and returns the first list
// row whose second column is cyan. Rows are counted from the first captured line, so the result is
// right only while nothing has scrolled into the history above the screen.
Highlight Highlighted(const std::string& pane) {
    Highlight h;
    int row = 0;
    std::size_t at = 0;
    while (at < pane.size() && h.screenRow == 0) {
        std::size_t nl = pane.find('\n', at);
        if (nl == std::string::npos) nl = pane.size();
        ++row;
        // Each row starts with no known background: a colour carried over from the row above does
        // not count, only a change inside the row. Column 1 is the frame, so the colour of column
        // 2 decides.
        int background = -1, column = 0, second = -1;
        std::string text;
        for (std::size_t i = at; i < nl; ++i) {
            const unsigned char c = static_cast<unsigned char>(pane[i]);
            if (c == 0x1b && i + 1 < nl && pane[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < nl && !std::isalpha(static_cast<unsigned char>(pane[j]))) ++j;
                if (j < nl && pane[j] == 'm') {
                    const std::string params = pane.substr(i + 2, j - i - 2);
                    std::size_t p = 0;
                    // The condition is <= so that an empty parameter list still gives one round:
                    // ESC [ m reads as 0, the reset. For "30;46" the rounds see 30, which changes
                    // nothing here, and 46, which sets background 6, cyan.
                    while (p <= params.size()) {
                        std::size_t q = params.find(';', p);
                        if (q == std::string::npos) q = params.size();
                        const int v = std::atoi(params.substr(p, q - p).c_str());
                        if (v == 0 || v == 49) background = -1;
                        if (v >= 40 && v <= 47) background = v - 40;
                        p = q + 1;
                    }
                }
                // j is at the sequence's final letter, and the loop's ++i steps over it, so no
                // part of the sequence gets into the text.
                i = j;
                continue;
            }
            if (c < 0x20) continue;
            // UTF-8 continuation bytes have the form 10xxxxxx and take no column of their own: ║
            // is three bytes but one column. They are still added to the text, so dates and names
            // can be searched in it.
            if ((c & 0xC0) != 0x80) {
                ++column;
                if (column == 2) second = background;
            }
            text += static_cast<char>(c);
        }
        // Rows 3 to 22 are the twenty list rows; a cyan status line or message outside them is not
        // taken for the selection.
        if (second == 6 && row >= 3 && row <= 22) {
            h.screenRow = row;
            h.text = text;
        }
        at = nl + 1;
    }
    return h;
}

// The program saves in its own time, so the file is read again until all its bytes match, for up
// to 30 seconds. It records no failure itself; the callers add the file's content to theirs.
bool WaitForFile(const std::filesystem::path& p, const std::string& bytes) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(p) == bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// 61396 is the day number of 22 December 2026, so the fake today is 61395. The count's last digit
// is at index 8, and the tests replace that one character to get the header of a longer file.
const std::string kComments = "        1\r\n    61396\r\nKoleda \xA7\r\n";  // 22.12.2026

TEST(EndToEnd, KeysMouseACommentAndEscInARealTerminal) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    WriteFile(dir.path() / "SVATKY.DAT", " 24 12Stedry den\r\n");
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    const std::string first = t.capture();
    EXPECT_NE(first.find("║pondeli 21.12.2026      4      ADV"), std::string::npos) << first;
    EXPECT_NE(first.find("║utery   22.12.2026      4      ADV Koleda ž"), std::string::npos);
    // A feast's name takes the ten columns that otherwise hold the year and six blanks. "Stedry
    // den" fills all ten, so the 4 follows without a gap.
    EXPECT_NE(first.find("║ctvrtek 24.12.Stedry den4      ADV"), std::string::npos);
    EXPECT_NE(first.find("╚════"), std::string::npos);
    EXPECT_NE(first.find("<F1> vysvelivky"), std::string::npos);
    // Today's row black on cyan, the next one light cyan on blue.
    EXPECT_NE(t.capture(true).find("\x1b[30m\x1b[46mpondeli 21.12.2026"), std::string::npos);

    // Down twice, then a comment for Wednesday 23 December.
    t.keys("Down Down Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.literal("Dárek");
    t.keys("Enter");
    // The typed á arrives as UTF-8 and is stored as the single byte A0 of code page 852. Two Downs
    // from 61395 give day 61397.
    const std::string two = "        2\r\n    61396\r\nKoleda \xA7\r\n    61397\r\nD\xA0rek\r\n";
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", two)) << ReadFile(dir.path() / "zapisy.dat");
    ASSERT_TRUE(t.waitFor("║streda  23.12.2026      4      ADV Dárek"));

    // A left click on list row 8 (screen row 10, 28 December), in xterm's SGR encoding.
    t.literal("\x1b[<0;20;10M");
    // The number 0 is the left button, then come column and row, both from 1; a capital M is the
    // press, a small m the release. Screen row 10 is list row 8, and 21 + 7 gives 28 December.
    t.literal("\x1b[<0;20;10m");
    ASSERT_TRUE(t.waitFor("\x1b[30m\x1b[46mpondeli 28.12.2026", true));
    // Click after click, with no key between: each press acts.
    t.literal("\x1b[<0;20;12M");
    t.literal("\x1b[<0;20;12m");
    ASSERT_TRUE(t.waitFor("\x1b[30m\x1b[46mstreda  30.12.2026", true));
    t.literal("\x1b[<0;20;10M");
    t.literal("\x1b[<0;20;10m");
    ASSERT_TRUE(t.waitFor("\x1b[30m\x1b[46mpondeli 28.12.2026", true));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.literal("x");
    t.keys("Enter");
    // The header's digit becomes 3, and the new entry for day 61402, 28 December, follows the two
    // old ones.
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", two.substr(0, 8) + "3" + two.substr(9) +
                                                            "    61402\r\nx\r\n"));

    // The date entry jumps; Esc ends and leaves the list above the prompt.
    t.keys("d 1 Enter 1 Enter 2 0 3 0 Enter");
    ASSERT_TRUE(t.waitFor("║utery    1. 1.2030      P. Marie"));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("EXIT=0"));
    const std::string after = t.capture();
    EXPECT_NE(after.find("Zmena textu<Enter>"), std::string::npos);
    EXPECT_NE(after.find("║utery    1. 1.2030"), std::string::npos);
    EXPECT_NE(after.find("╚════"), std::string::npos);
    // The calendar left behind ends above the help line, so the row with <F1> must be gone while
    // the frame is still there.
    EXPECT_EQ(after.find("<F1> vysvelivky"), std::string::npos);
}

TEST(EndToEnd, NcPrintsNineteenDaysPlainIntoAPipe) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    int status = -1;
    const std::string out = Shell("cd " + Quote(dir.path().string()) + " && faketime -f " + Quote(kFakeDate) +
                                      " " + Quote(KAL_LITURDOS) + " nc | cat",
                                  &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t nl = out.find('\n', at);
        lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    // The status line, the top of the frame and nineteen days; there is no bottom frame.
    ASSERT_EQ(lines.size(), 21u) << out;
    EXPECT_EQ(lines[0], "Zmena textu<Enter>  Dnesek<Home>  Zadat datum<D>  Smazat starsi<Del>  konec<Esc>");
    // The row is 80 columns wide: the frame on both sides, 43 columns of text and 35 blanks.
    EXPECT_EQ(lines[3], "║utery   22.12.2026      4      ADV Koleda ž" + std::string(35, ' ') + "║");
    EXPECT_EQ(lines[20].substr(0, 22), "║patek    8. 1.2027 ");
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
}

TEST(EndToEnd, NcNamesTheDaysByTheComputedCalendar) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", "  0\r\n");
    WriteFile(dir.path() / "svatky.dat", "KALENDAR=cz\r\n 28 12Moje\r\n/ x\r\nKALENDAR=brmo\r\n");
    const std::string run = "cd " + Quote(dir.path().string()) + " && faketime -f " + Quote(kFakeDate) + " " +
                            Quote(KAL_LITURDOS) + " nc";
    std::string out = Shell(run + " 2>&1 | cat");
    // The last switch line counts: an unknown layer, said, and the rows as without it.
    EXPECT_NE(out.find("liturdos: svatky.dat, řádek 4: neznámý kalendář „brmo“"), std::string::npos) << out;
    EXPECT_NE(out.find("║sobota  26.12.2026      1      VAN"), std::string::npos) << out;
    WriteFile(dir.path() / "svatky.dat", "KALENDAR=cz\r\n 28 12Moje\r\n");
    int status = -1;
    out = Shell(run + " 2>&1 | cat", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find("liturdos:"), std::string::npos) << out;
    EXPECT_NE(out.find("║sobota  26.12.Štěpán    1      VAN "), std::string::npos) << out;
    EXPECT_NE(out.find("║nedele  27.12.2026      Rodiny "), std::string::npos) << out;
    // The file's own entry for 28 December is shown in place of a name from the calendar layer,
    // while the other days take theirs from the layer.
    EXPECT_NE(out.find("║pondeli 28.12.Moje      1      VAN "), std::string::npos) << out;
    EXPECT_NE(out.find("║sobota   2. 1.Basil,Řeh."), std::string::npos) << out;
}

TEST(EndToEnd, NcInATerminalIsColouredUnlessNoColor) {
    TempDir dir;
    const std::string cd = "cd " + Quote(dir.path().string()) + " && ";
    const std::string program = "faketime -f " + Quote(kFakeDate) + " " + Quote(KAL_LITURDOS) + " nc";
    // script gives the program a terminal as its standard output.
    const std::string coloured = Shell("script -qec " + Quote(cd + program) + " /dev/null");
    // These are the program's own bytes, not a capture by tmux, so both colours stand in one
    // sequence, 30;46, where the captures have two.
    EXPECT_NE(coloured.find("\x1b[30;46mZmena textu"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[96;44m║"), std::string::npos);
    const std::string plain =
        Shell("script -qec " + Quote(cd + "NO_COLOR=1 " + program) + " /dev/null");
    // NO_COLOR is set for this command alone. The output is still a terminal, so the variable is
    // the one thing that differs from the run above.
    EXPECT_EQ(plain.find("\x1b["), std::string::npos);
    EXPECT_NE(plain.find("Zmena textu"), std::string::npos);
}

TEST(EndToEnd, OutputThatCannotBeWrittenEndsWithAMessage) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    const std::string cd = "cd " + Quote(dir.path().string()) + " && ";
    // Writing to /dev/full fails as on a full disk, and >&- starts the program with its standard
    // output closed.
    for (const char* run : {" nc >/dev/full", " nc >&-", " --help >/dev/full", " --help >&-", " --version >/dev/full"}) {
        SCOPED_TRACE(run);
        int status = -1;
        // The order of the redirections matters: 2>&1 first ties the error output to the pipe, and
        // only then is the standard output sent elsewhere. The other way round the message would
        // be lost with it.
        const std::string err = Shell(cd + Quote(KAL_LITURDOS) + " 2>&1" + run, &status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("liturdos: zapis vystupu selhal"), std::string::npos) << err;
    }
    // A closed output is not a file the program opens: the comments stay as they were.
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
}

// A locale in ISO 8859-2, made in the scratch directory; empty when the
// locale sources are missing.
std::string Latin2Locale(const std::filesystem::path& dir) {
    const std::filesystem::path locales = dir / "locales";
    std::filesystem::create_directories(locales);
    int status = -1;
    Shell("localedef -i cs_CZ -f ISO-8859-2 " + Quote((locales / "cs_CZ.ISO-8859-2").string()) + " 2>&1", &status);
    // The result is a run of assignments with a blank at its end, to be put directly in front of a
    // command. LOCPATH makes the C library look for the locale in the scratch directory, so
    // nothing has to be installed.
    return status == 0 ? "LOCPATH=" + Quote(locales.string()) + " LC_ALL=cs_CZ.ISO-8859-2 " : "";
}

TEST(EndToEnd, NcAndMessagesOutsideUtf8AreInTheLocalesCharacterSet) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    const std::string cd = "cd " + Quote(dir.path().string()) + " && ";
    const std::string program = "faketime -f " + Quote(kFakeDate) + " " + Quote(KAL_LITURDOS) + " nc";
    // ASCII: letters without accents, the frame in ASCII.
    const std::string ascii = Shell(cd + "LC_ALL=C " + program);
    // The accent of ž is dropped, but the letter still takes one column, so the 35 blanks and the
    // right frame stay where they are in UTF-8.
    EXPECT_NE(ascii.find("|utery   22.12.2026      4      ADV Koleda z " + std::string(34, ' ') + "|\n"),
              std::string::npos)
        << ascii;
    EXPECT_NE(ascii.find("+=========="), std::string::npos) << ascii;
    for (const char c : ascii) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
    const std::string latin2 = Latin2Locale(dir.path());
    if (latin2.empty()) GTEST_SKIP() << "no locale sources for cs_CZ.ISO-8859-2 (package locales)";
    const std::string czech = Shell(cd + latin2 + program);
    // BE is ž in ISO 8859-2; in UTF-8 the same letter would be C5 BE, which the next check rules
    // out.
    EXPECT_NE(czech.find("ADV Koleda \xBE "), std::string::npos) << czech;
    EXPECT_EQ(czech.find("\xC5\xBE"), std::string::npos);  // no UTF-8
    // A message with Czech letters, in ISO 8859-2 too.
    WriteFile(dir.path() / "zapisy.dat", "  1\r\n12ab\r\nx\r\n");
    // Only the error output is caught: it goes to the pipe before the standard output is thrown
    // away.
    const std::string err = Shell(cd + latin2 + program + " 2>&1 >/dev/null");
    // The literal is split because a hex escape takes in all hex digits that follow, and the d and
    // e of "dek" are such digits.
    EXPECT_NE(err.find("\xF8\xE1" "dek 2"), std::string::npos) << err;  // "řádek" in ISO 8859-2
}

TEST(EndToEnd, UnreadableCommentsFileStopsWithAMessage) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", "  1\r\n12ab\r\nx\r\n");
    int status = 0;
    const std::string err = Shell("cd " + Quote(dir.path().string()) + " && " + Quote(KAL_LITURDOS) +
                                      " nc 2>&1 >/dev/null",
                                  &status);
    // A file that cannot be read must neither be taken for an empty one nor be written over: the
    // program ends with 1, and the bytes below are as they were.
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("zapisy.dat"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), "  1\r\n12ab\r\nx\r\n");
}

// Installed for all users (a program directory nobody may write to): the
// files in the per-user folder, which `nc` makes with the samples, and never
// in the folder it is started in; a folder that cannot be made is said, and
// the calendar shows all the same.
TEST(EndToEnd, InstalledForAllUsersTheFilesAreInThePerUserFolder) {
    TempDir root;
    const std::filesystem::path bin = root.path() / "usr" / "bin", share = root.path() / "usr" / "share" / "liturgicky-kalendar";
    const std::filesystem::path work = root.path() / "work", data = root.path() / "data";
    for (const auto& d : {bin, share, work}) std::filesystem::create_directories(d);
    std::filesystem::copy_file(KAL_LITURDOS, bin / "liturdos");
    WriteFile(share / "svatky.dat", " 22 12Ze vzorku\r\n");
    // Reading and entering are allowed, writing is not, which marks the folder as an installation.
    // The sample file is found from the copied program's place, in share beside bin.
    std::filesystem::permissions(bin, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Each call starts in work, so a file made in the current folder by mistake shows there;
    // XDG_DATA_HOME says where the per-user folder belongs.
    const auto run = [&](const std::filesystem::path& dataHome) {
        return "cd " + Quote(work.string()) + " && XDG_DATA_HOME=" + Quote(dataHome.string()) + " faketime -f " +
               Quote(kFakeDate) + " " + Quote((bin / "liturdos").string()) + " nc";
    };
    int status = -1;
    std::string out = Shell(run(data), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("║utery   22.12.Ze vzorku 4      ADV"), std::string::npos) << out;
    const std::filesystem::path mine = data / "liturgicky-kalendar";
    // A new comments file holds just a count of 0. The list of feasts is a copy of the sample, and
    // its entry for 22 December already shows in this first run.
    EXPECT_EQ(ReadFile(mine / "zapisy.dat"), "  0\r\n");
    EXPECT_EQ(ReadFile(mine / "svatky.dat"), " 22 12Ze vzorku\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(work));
    // A file where the folder belongs.
    WriteFile(root.path() / "taken", "x");
    out = Shell(run(root.path() / "taken") + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    // The folder cannot be made below a plain file. With no sample copied, 22 December shows its
    // year again, and the exit status is still 0.
    EXPECT_NE(out.find("liturdos: Složku pro soubory kalendáře"), std::string::npos) << out;
    EXPECT_NE(out.find("║utery   22.12.2026      4      ADV"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

TEST(EndToEnd, TooManyFeasts) {
    TempDir dir;
    std::string feasts;
    // All entries are for the same day, so it is the number of lines that counts, not the number
    // of different days.
    for (int i = 0; i < 367; ++i) feasts += "  1  1x\r\n";
    WriteFile(dir.path() / "svatky.dat", feasts);
    int status = -1;
    const std::string out = Shell("cd " + Quote(dir.path().string()) + " && " + Quote(KAL_LITURDOS) + " nc",
                                  &status);
    EXPECT_EQ(status, 0);
    // The message is the whole output; no calendar comes with it.
    EXPECT_EQ(out, "moc svatku.dat\n");
}

}  // namespace
}  // namespace kal::dos

namespace kal::dos {
namespace {

// Back to 21 December 2026 in row 1, through the date entry.
void Reset(Tmux& t) {
    // d opens the date entry, and day, month and year each end with a carriage return. This works
    // only from the list: in an open dialog the same letters would be typed text. It moves the
    // list and changes no comments.
    t.literal("d21\r12\r2026\r");
    ASSERT_TRUE(t.waitUntil(
        [](const std::string& pane) {
            const Highlight h = Highlighted(pane);
            return h.screenRow == 3 && h.text.find("21.12.2026") != std::string::npos;
        },
        "row 1 on 21.12.2026", true));
}

// One key and what it should do. A key comes either by name or as raw bytes, and the name is used
// when both are set. With listRow 0 and an empty shows, the key must have no effect.
struct KeyCase {
    const char* name;
    const char* setup;     // tmux key names first, or ""
    const char* names;     // tmux key names of the key, or ""
    std::string raw;       // else its bytes
    const char* then;      // tmux key names after it, or ""
    int listRow;           // the highlighted row afterwards (0: see shows)
    const char* shows;     // the date of that row, or a text the pane shows
    const char* cleanup;   // tmux key names that close what opened
};

// The terminal's forms of each key and the move it causes, from 21.12.2026 in row 1.
TEST(EndToEnd, EveryFormOfAKeyCausesItsMove) {
    const std::string esc = "\x1b";
    // The End cases type ab, go Home, press End and type c: "abc" shows that End worked, otherwise
    // it would be "cab". The line break behind it makes sure that nothing follows the text. A page
    // is 19 days: 21 December leads to 9 January or back to 2 December. In the legacy wheel report
    // each byte is a value plus 32: a, 4 and * stand for 65, 20 and 10, the same event as the SGR
    // form <65;20;10M.
    const KeyCase cases[] = {
        {"Down", "", "Down", "", "", 2, "22.12.2026", ""},
        {"Up scrolls back from row 1", "", "Up", "", "", 1, "20.12.2026", ""},
        {"PageDown", "", "PageDown", "", "", 1, " 9. 1.2027", ""},
        {"PageUp", "", "PageUp", "", "", 1, " 2.12.2026", ""},
        {"Home", "Down Down PageDown", "Home", "", "", 1, "21.12.2026", ""},
        {"DC", "", "DC", "", "", 0, "Smazat opravdu", "n"},
        {"F1", "", "F1", "", "", 0, "VYSVETLIVKY", "x"},
        {"Enter", "", "Enter", "", "", 0, "Uprav text:", "Escape"},
        {"End, in the editor", "Enter a b Home", "End", "", "c", 0, "Uprav text: abc\n", "Escape"},
        {"Up, xterm", "Down", "", esc + "[A", "", 1, "21.12.2026", ""},
        {"Up, cursor key mode", "Down", "", esc + "OA", "", 1, "21.12.2026", ""},
        {"Down, cursor key mode", "", "", esc + "OB", "", 2, "22.12.2026", ""},
        {"Down with Ctrl", "", "", esc + "[1;5B", "", 2, "22.12.2026", ""},
        {"Up with Shift", "Down", "", esc + "[1;2A", "", 1, "21.12.2026", ""},
        {"Home, VT220", "Down Down", "", esc + "[1~", "", 1, "21.12.2026", ""},
        {"Home, rxvt", "Down Down", "", esc + "[7~", "", 1, "21.12.2026", ""},
        {"Home, xterm", "Down Down", "", esc + "[H", "", 1, "21.12.2026", ""},
        {"Home, cursor key mode", "Down Down", "", esc + "OH", "", 1, "21.12.2026", ""},
        {"End, VT220", "Enter a b Home", "", esc + "[4~", "c", 0, "Uprav text: abc\n", "Escape"},
        {"End, rxvt", "Enter a b Home", "", esc + "[8~", "c", 0, "Uprav text: abc\n", "Escape"},
        {"End, xterm", "Enter a b Home", "", esc + "[F", "c", 0, "Uprav text: abc\n", "Escape"},
        {"End, cursor key mode", "Enter a b Home", "", esc + "OF", "c", 0, "Uprav text: abc\n", "Escape"},
        {"PgUp, VT220", "", "", esc + "[5~", "", 1, " 2.12.2026", ""},
        {"PgUp with Shift", "", "", esc + "[5;2~", "", 1, " 2.12.2026", ""},
        {"PgDn with Ctrl", "", "", esc + "[6;5~", "", 1, " 9. 1.2027", ""},
        {"Del, VT220", "", "", esc + "[3~", "", 0, "Smazat opravdu", "n"},
        {"Del with Ctrl", "", "", esc + "[3;5~", "", 0, "Smazat opravdu", "n"},
        {"F1, xterm", "", "", esc + "OP", "", 0, "VYSVETLIVKY", "x"},
        {"F1, VT220", "", "", esc + "[11~", "", 0, "VYSVETLIVKY", "x"},
        {"F1, Linux console", "", "", esc + "[[A", "", 0, "VYSVETLIVKY", "x"},
        {"the keypad's Enter", "", "", esc + "OM", "", 0, "Uprav text:", "Escape"},
        {"unknown sequences are never typed", "Enter", "",
         esc + "[99~" + esc + "[1;2$p" + esc + "[?1;2c" + esc + "[I" + esc + "[0u" + "x", "", 0,
         "Uprav text: x\n", "Escape"},
        {"an Alt key does nothing", "", "", esc + "x", "", 0, "", ""},
        {"Alt+Enter does nothing", "", "", esc + "\r", "", 0, "", ""},
        {"Alt+Tab does nothing", "", "", esc + "\t", "", 0, "", ""},
        {"rxvt's Alt+Down does nothing", "", "", esc + esc + "[B", "", 0, "", ""},
        {"Alt+Backspace keeps the typed text", "Enter a b", "", esc + "\x7f", "c", 0, "Uprav text: abc\n",
         "Escape"},
        {"a colour reply is never typed", "", "", esc + "]11;rgb:1d1d/1f1f/2121" + esc + "\\", "", 0, "", ""},
        {"a colour reply in the editor", "Enter", "", esc + "]11;rgb:1d1d/1f1f/2121" + esc + "\\x", "", 0,
         "Uprav text: x\n", "Escape"},
        {"a terminal's name, a DCS reply", "", "", esc + "P>|tmux 3.3a" + esc + "\\", "", 0, "", ""},
        {"F1 with Shift", "", "", esc + "[1;2P", "", 0, "VYSVETLIVKY", "x"},
        {"F1 with Ctrl", "", "", esc + "[1;5P", "", 0, "VYSVETLIVKY", "x"},
        {"F1 with Ctrl-Shift", "", "", esc + "[1;6P", "", 0, "VYSVETLIVKY", "x"},
        {"wheel down over the list", "", "", esc + "[<65;20;10M", "", 2, "22.12.2026", ""},
        {"wheel up over the list", "", "", esc + "[<64;20;10M", "", 1, "20.12.2026", ""},
        {"wheel over the status line", "", "", esc + "[<65;20;1M", "", 0, "", ""},
        {"wheel, legacy form", "", "", esc + "[Ma4*", "", 2, "22.12.2026", ""},
    };
    TempDir dir;
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(t);
        if (c.setup[0] != '\0') t.keys(c.setup);
        if (c.names[0] != '\0')
            t.keys(c.names);
        else
            t.bytes(c.raw);
        if (c.then[0] != '\0') t.keys(c.then);
        if (c.listRow > 0) {
            EXPECT_TRUE(t.waitUntil(
                [&](const std::string& pane) {
                    const Highlight h = Highlighted(pane);
                    // List rows are counted from 1 and begin on screen row 3.
                    return h.screenRow == c.listRow + 2 && h.text.find(c.shows) != std::string::npos;
                },
                std::string("row ") + std::to_string(c.listRow) + " on " + c.shows, true));
        } else if (c.shows[0] != '\0') {
            EXPECT_TRUE(t.waitFor(c.shows));
        } else {
            // Nothing happened: the next Down still moves from row 1.
            t.keys("Down");
            EXPECT_TRUE(t.waitUntil(
                [](const std::string& pane) {
                    const Highlight h = Highlighted(pane);
                    return h.screenRow == 4 && h.text.find("22.12.2026") != std::string::npos;
                },
                "row 2 on 22.12.2026", true));
            // The list's status line must still be there too, so the key opened nothing that the
            // Down has merely closed.
            EXPECT_NE(t.capture().find("Zmena textu<Enter>"), std::string::npos);
        }
        if (c.cleanup[0] != '\0') {
            t.keys(c.cleanup);
            // Closed before the next keys come: Esc with a key right behind it is an Alt key.
            EXPECT_TRUE(t.waitUntil([&](const std::string& pane) { return pane.find(c.shows) == std::string::npos; },
                                    std::string("no more \"") + c.shows + "\""));
        }
    }
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

// An SGR mouse report at a 1-based cell: press and release.
std::string Click(int column, int row) {
    const std::string cell = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}

// Waits until this list row is the selected one and shows this date. Both are needed: a page turn
// keeps the row and changes the date, while a click can change the row alone.
bool SelectedIs(Tmux& t, int listRow, const std::string& date) {
    return t.waitUntil(
        [&](const std::string& pane) {
            const Highlight h = Highlighted(pane);
            return h.screenRow == listRow + 2 && h.text.find(date) != std::string::npos;
        },
        "row " + std::to_string(listRow) + " on " + date, true);
}

TEST(EndToEnd, ClicksMadeInADialogAreDropped) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // Three clicks on the page-down row while the editor is open, then Esc.
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    // Rows 23 and 24 both mean page down, so even one click kept for later would move the list by
    // 19 days.
    t.bytes(Click(40, 23) + Click(40, 23) + Click(40, 24));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("<F1> vysvelivky"));
    // Two on "konec" during the date entry.
    t.keys("d");
    ASSERT_TRUE(t.waitFor("Zadej datum:"));
    t.bytes(Click(75, 1) + Click(75, 1));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("<F1> vysvelivky"));
    // One on a day while the prune question waits, one during the refusal.
    t.keys("DC");
    ASSERT_TRUE(t.waitFor("Smazat opravdu"));
    t.bytes(Click(20, 12));
    // The selected day is today, too recent for pruning, so the yes leads to the refusal and no
    // comment is lost.
    t.keys("a");
    ASSERT_TRUE(t.waitFor("Globalni mazani"));
    t.bytes(Click(20, 12));
    t.keys("Space");
    EXPECT_TRUE(t.waitFor("<F1> vysvelivky"));
    // Pressed in the editor and held past its end: no click on the new screen.
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    // Only the press is sent here; its release follows further down, after the editor has closed.
    t.bytes("\x1b[<0;20;12M");
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("<F1> vysvelivky"));
    t.bytes("\x1b[<0;20;12m");
    t.keys("Down");
    // This one check covers all the clicks above: a page turn or a selected day would have led the
    // Down somewhere else.
    EXPECT_TRUE(SelectedIs(t, 2, "22.12.2026"));
    // A click on "konec" that was acted on late would have ended the program.
    EXPECT_EQ(t.capture().find("EXIT="), std::string::npos);
    // Clicks work again afterwards.
    t.bytes(Click(20, 12));
    EXPECT_TRUE(SelectedIs(t, 10, "30.12.2026"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
}

TEST(EndToEnd, APasteIsTypedTextAndNeverRunsAsCommands) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // In the main loop: none of it is a command.
    t.paste("\rd\r1\r1\r2030\r\x1b");
    t.keys("Down");
    // Typed as keys, the same characters would open the editor and the date entry and end the
    // program with Esc. The Down moves from row 1 to row 2, so none of that took place.
    EXPECT_TRUE(SelectedIs(t, 2, "22.12.2026"));
    EXPECT_EQ(t.capture().find("Zadej datum"), std::string::npos);
    // In the editor: each line break a blank, a character code page 852
    // lacks left out, cut at 42 bytes.
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.keys("End");
    t.paste(" \xe2\x80\x94 d\xc3\xa1rek\ndruh\xc3\xbd \xc5\x99\xc3\xa1" "dek\r\nd\xc3\xa1le 0123456789 0123456789 a");
    // The dash is dropped but the blanks on both sides of it stay, hence two blanks. The text up
    // to the last 8 is exactly 42 bytes in code page 852, one byte for each letter; the rest of
    // the paste is cut off.
    EXPECT_TRUE(t.waitFor("Uprav text: Koleda ž  dárek druhý řádek dále 012345678\n"));
    EXPECT_EQ(t.capture().find("EXIT="), std::string::npos);
    t.keys("Enter");
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat",
                            "        1\r\n    61396\r\nKoleda \xA7  d\xA0rek druh\xEC \xFD\xA0"
                            "dek d\xA0le 012345678\r\n"))
        << ReadFile(dir.path() / "zapisy.dat");
    // In a date field the digits go in, a line break never ends the field.
    t.keys("d");
    ASSERT_TRUE(t.waitFor("Zadej datum:"));
    // The line break is ignored, so the field holds 15. The real Enter ends it, and month and year
    // follow as typed keys.
    t.paste("1\n5");
    t.keys("Enter");
    t.literal("1\r2030\r");
    EXPECT_TRUE(SelectedIs(t, 1, "15. 1.2030"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

TEST(EndToEnd, InvalidUtf8DropsOnlyTheBadBytes) {
    TempDir dir;
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    // In turn: a lead byte with nothing after it, a three-byte letter cut short, a byte that UTF-8
    // never uses, and an encoded surrogate. Each is dropped and the ASCII letter behind it kept;
    // the last pair is a valid č. The literals are split so that a hex escape does not take in the
    // next letter.
    t.bytes("a\xc3" "b\xe2\x82" "c\xff" "d\xed\xa0\x80" "e\xc4\x8d");
    EXPECT_TRUE(t.waitFor("Uprav text: abcdeč\n"));
    t.keys("Enter");
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", "        1\r\n    61395\r\nabcde\x9f\r\n"))
        << ReadFile(dir.path() / "zapisy.dat");
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

// What the terminal was left in: the alternate screen, mouse reports, and a
// probe pasted into cat, which a left-over paste mode would mark.
void ExpectTerminalGivenBack(Tmux& t) {
    EXPECT_EQ(t.display("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"), "0 0 0 0");
    t.paste("probe");
    t.keys("Enter");
    // EXIT= is already on the pane, so waitFor would give up at once; this wait ignores it. The
    // probe is shown by the cat that Launch::after started.
    EXPECT_TRUE(t.waitForAfterTheEnd("probe\n"));
    EXPECT_EQ(t.capture().find("200~"), std::string::npos) << t.capture();
}

TEST(EndToEnd, TheTerminalIsGivenBackOnEveryWayOut) {
    // The status is 128 plus the signal's number, as a shell reports it: SIGINT is 2 and gives
    // 130, SIGTERM is 15 and gives 143. The numbers for the real-time signals hold for Linux with
    // glibc, where they run from 34 to 64.
    const struct {
        const char* name;
        int signal;  // 0: the Esc key
        const char* exit;
    } cases[] = {
        {"Esc", 0, "EXIT=0"},       {"SIGINT", SIGINT, "EXIT=130"},   {"SIGTERM", SIGTERM, "EXIT=143"},
        {"SIGQUIT", SIGQUIT, "EXIT=131"}, {"SIGHUP", SIGHUP, "EXIT=129"}, {"SIGUSR1", SIGUSR1, "EXIT=138"},
        {"SIGUSR2", SIGUSR2, "EXIT=140"}, {"SIGALRM", SIGALRM, "EXIT=142"}, {"SIGPIPE", SIGPIPE, "EXIT=141"},
        {"SIGVTALRM", SIGVTALRM, "EXIT=154"}, {"SIGPROF", SIGPROF, "EXIT=155"}, {"SIGPWR", SIGPWR, "EXIT=158"},
        {"SIGRTMIN", SIGRTMIN, "EXIT=162"},   {"SIGRTMAX", SIGRTMAX, "EXIT=192"},
        {"SIGABRT", SIGABRT, "EXIT=134"}, {"SIGSEGV", SIGSEGV, "EXIT=139"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Launch launch;
        // Without faketime in between, the pane's shell sees the program's own exit status, and
        // the process number is the program's.
        launch.fakeTime = false;
        // SIGQUIT, SIGABRT and SIGSEGV would otherwise leave core files in the scratch directory.
        launch.before = "ulimit -c 0; ";
        // Flow control, off while it ran, back on.
        launch.after = "echo EXIT=$?; stty -a | grep -o -- '-*ixon'; exec cat";
        Tmux t(dir.path(), launch);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitFor("konec<Esc>"));
        // All three are on while the program runs; without this check the zeros afterwards would
        // say nothing.
        EXPECT_EQ(t.display("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");
        if (c.signal == 0)
            t.keys("Escape");
        else
            ::kill(t.pid(), c.signal);
        ASSERT_TRUE(t.waitFor(c.exit));
        ASSERT_TRUE(t.waitForAfterTheEnd("ixon"));
        const std::string pane = t.capture();
        // The wait above is met by "-ixon" as well. Only with the line break directly in front is
        // it certain that the setting is on.
        EXPECT_NE(pane.find("\nixon"), std::string::npos) << pane;
        ExpectTerminalGivenBack(t);
    }
}

TEST(EndToEnd, CtrlSDoesNotStopTheScreen) {
    TempDir dir;
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // With flow control on, Ctrl-S would stop the terminal's output, and the effect of the Down
    // would never show.
    t.keys("C-s Down");
    EXPECT_TRUE(SelectedIs(t, 2, "22.12.2026"));
    t.keys("C-q Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

TEST(EndToEnd, EveryReportOfOneWriteCounts) {
    TempDir dir;
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    std::string notches;
    // All 17 reports arrive in one write. Row 1 plus 17 gives row 18, and 21 December plus 17 days
    // is 7 January; a lost report would leave the selection short.
    for (int i = 0; i < 17; ++i) notches += "\x1b[<65;20;10M";
    t.bytes(notches);
    EXPECT_TRUE(SelectedIs(t, 18, " 7. 1.2027"));
    // Two clicks on the bottom frame line: two pages.
    Reset(t);
    t.bytes(Click(40, 23) + Click(40, 23));
    // Two pages are 38 days, from 21 December to 28 January, with the selection still in row 1.
    EXPECT_TRUE(SelectedIs(t, 1, "28. 1.2027"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

TEST(EndToEnd, APasteThatNeverEndsLetsTheKeysThroughOnceItIsQuiet) {
    TempDir dir;
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // The mark that opens a paste, without the one that closes it. Until the program gives up
    // waiting, anything that follows would count as pasted text, so the pause has to be longer
    // than its limit.
    t.bytes("\x1b[200~abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    t.keys("Down");
    EXPECT_TRUE(SelectedIs(t, 2, "22.12.2026"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

TEST(EndToEnd, TheProgramEndsWhenItsTerminalGoesAway) {
    // SIGHUP ignored, as under nohup: the end of the input alone must end it.
    TempDir dir;
    Launch launch;
    launch.fakeTime = false;
    // The trap is set in the pane's shell and inherited by the program. The shell itself survives
    // the loss of the terminal in this way too and can still write the exit status.
    launch.before = "trap '' HUP; ";
    // The pane will be gone, so the status goes into a file instead of onto the screen.
    launch.after = "echo $? > " + Quote((dir.path() / "exit").string());
    Tmux t(dir.path(), launch);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    const int pid = t.pid();
    ASSERT_GT(pid, 0);
    t.kill();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(::kill(pid, 0), 0) << "still running without its terminal";
    // 129 is 128 + 1, the status SIGHUP would have given, although the signal was ignored.
    EXPECT_TRUE(WaitForFile(dir.path() / "exit", "129\n"));
}

TEST(EndToEnd, ATerminalThatCannotMoveTheCursorGetsAMessage) {
    for (const char* term : {"TERM=dumb", "TERM=no-such-terminal", "-u TERM"}) {
        SCOPED_TRACE(term);
        TempDir dir;
        // script provides a real terminal, so the terminal's type is the one thing wrong. The time
        // limit ends a program that starts all the same and waits for keys; --foreground lets it
        // keep using the terminal under timeout.
        const std::string out =
            Shell("cd " + Quote(dir.path().string()) + " && script -qec " +
                  Quote(std::string("env ") + term + " timeout --foreground 10 " + Quote(KAL_LITURDOS) + "; echo EXIT=$?") +
                  " /dev/null </dev/null");
        EXPECT_NE(out.find("liturdos: "), std::string::npos) << out;
        // The message names the form that needs no cursor movement.
        EXPECT_NE(out.find("liturdos nc"), std::string::npos) << out;
        EXPECT_NE(out.find("EXIT=1"), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
}

TEST(EndToEnd, OutsideUtf8TheFrameAndTheLettersStayVisible) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    Launch launch;
    launch.locale = "C";
    Tmux t(dir.path(), launch);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // The frame in the terminal's line-drawing set (tmux shows it as the
    // letters after a shift out), arrows in ASCII where the terminal has
    // none, Czech letters without their accents.
    const std::string pane = t.capture(true);
    // 0E is the shift out that switches to the line-drawing letters: l is the upper left corner, q
    // a horizontal line, and m in the next check the lower left corner.
    EXPECT_NE(pane.find("\x0elqqqqqqqqqq"), std::string::npos) << pane;
    EXPECT_NE(t.capture().find("mqqqqqqqqqq"), std::string::npos) << pane;
    EXPECT_NE(t.capture().find("ADV Koleda z "), std::string::npos);
    EXPECT_NE(t.capture().find("PgDown, v, ^ )"), std::string::npos) << pane;
    // Typed: ASCII goes in, a Czech letter rings the bell instead.
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.literal("a\xc4\x8d" "b");
    EXPECT_TRUE(t.waitFor("Uprav text: ab\n"));
    t.keys("Enter");
    // Day 61395 stands behind 61396: a new entry is added at the end, not sorted in by its day.
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", kComments.substr(0, 8) + "2" + kComments.substr(9) +
                                                            "    61395\r\nab\r\n"))
        << ReadFile(dir.path() / "zapisy.dat");
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
    // The calendar left above the prompt is in ASCII as well.
    const std::string after = t.capture();
    EXPECT_NE(after.find("|utery   22.12.2026      4      ADV Koleda z"), std::string::npos) << after;
    EXPECT_NE(after.find("+=========="), std::string::npos) << after;
    // E2 95 are the first two bytes of the double-line frame characters in UTF-8, so searching for
    // them finds any such piece of the frame.
    EXPECT_EQ(after.find("\xE2\x95"), std::string::npos) << after;  // no UTF-8 frame
}

// The two bottom lines as one text, each line's blanks at its ends taken off.
std::string BottomLines(const std::string& pane) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < pane.size();) {
        std::size_t nl = pane.find('\n', at);
        if (nl == std::string::npos) nl = pane.size();
        lines.push_back(pane.substr(at, nl - at));
        at = nl + 1;
    }
    // The pane's last 25 lines are the screen.
    while (lines.size() > 25 && lines.back().empty()) lines.pop_back();
    auto trim = [](std::string l) {
        while (!l.empty() && l.back() == ' ') l.pop_back();
        std::size_t i = 0;
        while (i < l.size() && l[i] == ' ') ++i;
        return l.substr(i);
    };
    if (lines.size() < 25) return {};
    return trim(lines[lines.size() - 25 + 23]) + " " + trim(lines[lines.size() - 25 + 24]);
}

TEST(EndToEnd, TwoProgramsInOneFolderKeepEachOthersComments) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    // Both programs are running before either one saves, so the second has read the file without
    // the first's comment. Its own save must take that comment in and not write over it.
    Tmux first(dir.path()), second(dir.path());
    ASSERT_TRUE(first.started() && second.started());
    ASSERT_TRUE(first.waitFor("konec<Esc>"));
    ASSERT_TRUE(second.waitFor("konec<Esc>"));
    first.keys("Down Down Enter");
    ASSERT_TRUE(first.waitFor("Uprav text:"));
    first.literal("prvni\r");
    ASSERT_TRUE(first.waitFor("║streda  23.12.2026      4      ADV prvni"));
    second.keys("Down Down Down Enter");
    ASSERT_TRUE(second.waitFor("Uprav text:"));
    second.literal("druhy\r");
    // Both in the file, and the second shows the first's after its save.
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", kComments.substr(0, 8) + "3" + kComments.substr(9) +
                                                             "    61397\r\nprvni\r\n    61398\r\ndruhy\r\n"))
        << ReadFile(dir.path() / "zapisy.dat");
    EXPECT_TRUE(second.waitFor("║ctvrtek 24.12.2026      4      ADV druhy"));
    // This day was not touched in the second program; its text can only have come from the file.
    EXPECT_TRUE(second.waitFor("║streda  23.12.2026      4      ADV prvni"));
    // The first sees the second's once it opens the editor again.
    first.keys("Enter");
    ASSERT_TRUE(first.waitFor("Uprav text: prvni"));
    first.keys("Escape");
    EXPECT_TRUE(first.waitFor("║ctvrtek 24.12.2026      4      ADV druhy"));
    first.keys("Escape");
    second.keys("Escape");
    EXPECT_TRUE(first.waitFor("EXIT=0"));
    EXPECT_TRUE(second.waitFor("EXIT=0"));
}

TEST(EndToEnd, ASaveWaitsForAnotherProgramsLockThenOffersTheTextAgain) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", kComments);
    Tmux t(dir.path());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    // Another program holds the file's lock until told to let go.
    const std::string cd = "cd " + Quote(dir.path().string()) + " && ";
    // flock holds the lock for as long as its command runs: the loop creates "locked" as a sign
    // and waits for "release". The output is redirected because Shell reads until the pipe closes
    // and would otherwise wait for the holder; the timeout ends it after a minute at the latest.
    Shell(cd + "(timeout 60 flock zapisy.dat sh -c 'touch locked; while [ ! -e release ]; do sleep 0.02; done' "
               ">/dev/null 2>&1 &)");
    // Also when the test stops early: the holder goes before its folder does.
    struct LetGo {
        std::filesystem::path release;
        std::string cd;
        ~LetGo() {
            // Creating the file lets the holder go, and taking the lock once more waits until it
            // has. letGo is declared after dir and is therefore destroyed first.
            std::ofstream(release).put('\n');
            (void)std::system((cd + "timeout 5 flock zapisy.dat true").c_str());
        }
    } letGo{dir.path() / "release", cd};
    ASSERT_TRUE(WaitForFile(dir.path() / "locked", ""));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.literal("zamceno\r");
    ASSERT_TRUE(t.waitFor("jiny program"));
    // The whole message on the two bottom lines, broken only between words.
    const std::string message = BottomLines(t.capture());
    EXPECT_NE(message.find("Soubor \"./zapisy.dat\": soubor prave uklada jiny program, zmena nebyla ulozena; "
                           "zkuste to prosim za chvili znovu"),
              std::string::npos)
        << message;
    // The refused save has left the file as it was; the typed text lives on in the editor, which
    // opens again once the message is closed.
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
    t.keys("Space");
    ASSERT_TRUE(t.waitFor("Uprav text: zamceno"));
    WriteFile(letGo.release, "");
    // This flock gets the lock only after the holder has let go, so the next Enter does not meet
    // the old lock again.
    ASSERT_EQ(std::system((cd + "timeout 10 flock zapisy.dat true").c_str()), 0);
    t.keys("Enter");
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat",
                            kComments.substr(0, 8) + "2" + kComments.substr(9) + "    61395\r\nzamceno\r\n"))
        << ReadFile(dir.path() / "zapisy.dat");
    EXPECT_TRUE(t.waitFor("║pondeli 21.12.2026      4      ADV zamceno"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
}

// The program as a user who may not write into the folder; root may write
// anywhere, so it runs as nobody then.
TEST(EndToEnd, AReadOnlyFolderShowsTheCalendarAndSaysWhyNothingIsSaved) {
    TempDir dir;
    const kal::test::ProgramAsNobody liturdos(KAL_LITURDOS);
    if (!liturdos.missing().empty()) GTEST_SKIP() << liturdos.missing();
    Launch launch;
    launch.program = liturdos.path().string();
    // Each word is quoted by itself and followed by a blank, as Launch::wrapper goes into the
    // command line unchanged.
    for (const std::string& word : liturdos.wrapper()) launch.wrapper += Quote(word) + " ";
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        // No comments file, and none can be made: the calendar all the same.
        Tmux t(dir.path(), launch);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.waitFor("║pondeli 21.12.2026      4      ADV"));
        t.keys("Enter");
        // Enter brings the reason at once and no editor, so nobody types a text that could not be
        // kept.
        ASSERT_TRUE(t.waitFor("nelze vytvorit"));
        EXPECT_NE(BottomLines(t.capture()).find("Komentare nelze ukladat: soubor \"./zapisy.dat\" nelze vytvorit "
                                                "(chybi opravneni)."),
                  std::string::npos)
            << t.capture();
        t.keys("Space");
        ASSERT_TRUE(t.waitFor("<F1> vysvelivky"));
        t.keys("Escape");
        EXPECT_TRUE(t.waitFor("EXIT=0"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "zapisy.dat"));
    }
    // A file that cannot be replaced: the save fails, and says why.
    WriteFile(dir.path() / "zapisy.dat", kComments);
    Tmux t(dir.path(), launch);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("konec<Esc>"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Uprav text:"));
    t.literal("x\r");
    // Here the file exists and can be read, so the editor opens, and the refusal comes only with
    // the save.
    ASSERT_TRUE(t.waitFor("proti zapisu"));
    EXPECT_NE(BottomLines(t.capture()).find("Soubor \"./zapisy.dat\": soubor je chranen proti zapisu, zmena "
                                            "nebyla ulozena; puvodni soubor zustal beze zmeny"),
              std::string::npos)
        << t.capture();
    t.keys("Space");
    // As after any failed save the text is offered again. Esc gives it up, and the check of the
    // file at the end shows the old bytes.
    ASSERT_TRUE(t.waitFor("Uprav text: x"));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("<F1> vysvelivky"));
    t.keys("Escape");
    EXPECT_TRUE(t.waitFor("EXIT=0"));
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
}

}  // namespace
}  // namespace kal::dos
