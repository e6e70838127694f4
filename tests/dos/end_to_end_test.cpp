// The real program in a terminal: tmux on a private socket, a fixed date
// through faketime, fixture files in a scratch directory.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "harness.h"

namespace kal::dos {
namespace {

using test::ReadFile;
using test::TempDir;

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

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

constexpr const char* kFakeDate = "@2026-12-21 10:00:00";

class Tmux {
public:
    explicit Tmux(const std::filesystem::path& dir) : socket_("kal-dos-e2e-" + std::to_string(::getpid())) {
        // tmux and the program speak UTF-8 only in a UTF-8 locale; CI may set none.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        const std::string program = std::string("faketime -f ") + Quote(kFakeDate) + " " + Quote(KAL_LITURDOS);
        const std::string inner = "cd " + Quote(dir.string()) + " && LC_ALL=C.UTF-8 TERM=xterm-256color " + program +
                                  "; echo EXIT=$?; sleep 600";
        int status = 0;
        Shell(tmux() + " -f /dev/null new-session -d -x 80 -y 25 " + Quote("sh -c " + Quote(inner)) +
                  " 2>&1",
              &status);
        started_ = status == 0;
    }
    ~Tmux() { Shell(tmux() + " kill-server 2>/dev/null"); }
    bool started() const { return started_; }

    std::string capture(bool colours = false) {
        return Shell(tmux() + " capture-pane -p -S -60" + (colours ? " -e" : "") + " 2>/dev/null");
    }
    // Polls until the pane shows `text`; a loaded machine may need a while.
    bool waitFor(const std::string& text, bool colours = false) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            const std::string pane = capture(colours);
            if (pane.find(text) != std::string::npos) return true;
            if (text.rfind("EXIT=", 0) != 0 && pane.find("EXIT=") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no \"" << text << "\" in:\n" << capture();
        return false;
    }
    void keys(const std::string& names) { Shell(tmux() + " send-keys " + names); }
    void literal(const std::string& text) { Shell(tmux() + " send-keys -l " + Quote(text)); }

private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
    bool started_ = false;
};

bool WaitForFile(const std::filesystem::path& p, const std::string& bytes) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(p) == bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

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
    const std::string two = "        2\r\n    61396\r\nKoleda \xA7\r\n    61397\r\nD\xA0rek\r\n";
    EXPECT_TRUE(WaitForFile(dir.path() / "zapisy.dat", two)) << ReadFile(dir.path() / "zapisy.dat");
    ASSERT_TRUE(t.waitFor("║streda  23.12.2026      4      ADV Dárek"));

    // A left click on list row 8 (screen row 10, 28 December), in xterm's SGR encoding.
    t.literal("\x1b[<0;20;10M");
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
    ASSERT_EQ(lines.size(), 21u) << out;
    EXPECT_EQ(lines[0], "Zmena textu<Enter>  Dnesek<Home>  Zadat datum<D>  Smazat starsi<Del>  konec<Esc>");
    EXPECT_EQ(lines[3], "║utery   22.12.2026      4      ADV Koleda ž" + std::string(35, ' ') + "║");
    EXPECT_EQ(lines[20].substr(0, 22), "║patek    8. 1.2027 ");
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), kComments);
}

TEST(EndToEnd, NcInATerminalIsColouredUnlessNoColor) {
    TempDir dir;
    const std::string cd = "cd " + Quote(dir.path().string()) + " && ";
    const std::string program = "faketime -f " + Quote(kFakeDate) + " " + Quote(KAL_LITURDOS) + " nc";
    // script gives the program a terminal as its standard output.
    const std::string coloured = Shell("script -qec " + Quote(cd + program) + " /dev/null");
    EXPECT_NE(coloured.find("\x1b[30;46mZmena textu"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[96;44m║"), std::string::npos);
    const std::string plain =
        Shell("script -qec " + Quote(cd + "NO_COLOR=1 " + program) + " /dev/null");
    EXPECT_EQ(plain.find("\x1b["), std::string::npos);
    EXPECT_NE(plain.find("Zmena textu"), std::string::npos);
}

TEST(EndToEnd, UnreadableCommentsFileStopsWithAMessage) {
    TempDir dir;
    WriteFile(dir.path() / "zapisy.dat", "  1\r\n12ab\r\nx\r\n");
    int status = 0;
    const std::string err = Shell("cd " + Quote(dir.path().string()) + " && " + Quote(KAL_LITURDOS) +
                                      " nc 2>&1 >/dev/null",
                                  &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("zapisy.dat"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir.path() / "zapisy.dat"), "  1\r\n12ab\r\nx\r\n");
}

TEST(EndToEnd, TooManyFeasts) {
    TempDir dir;
    std::string feasts;
    for (int i = 0; i < 367; ++i) feasts += "  1  1x\r\n";
    WriteFile(dir.path() / "svatky.dat", feasts);
    int status = -1;
    const std::string out = Shell("cd " + Quote(dir.path().string()) + " && " + Quote(KAL_LITURDOS) + " nc",
                                  &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "moc svatku.dat\n");
}

}  // namespace
}  // namespace kal::dos
