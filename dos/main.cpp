// liturdos: the calendar's full-screen terminal program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "data/comment_store.h"
#include "data/data_home.h"
#include "data/data_files.h"
#include "data/feast_list.h"
#include "dos/main_loop.h"
#include "dos/terminal.h"
#include "dos/text_output.h"
#include "kal_version.h"


namespace {

constexpr const char* kUsage =
    "Pouziti: liturdos [nc]\n"
    "\n"
    "Liturgicky kalendar na 80 x 25 znaku terminalu: dny od dneska, klavesy a mys.\n"
    "  nc         vykreslit kalendar jednou a skoncit (napr. v prihlasovacim skriptu)\n"
    "  --help     tato napoveda\n"
    "  --version  verze programu\n"
    "\n"
    "Soubory zapisy.dat (komentare) a svatky.dat (vlastni svatky) jsou v aktualnim\n"
    "adresari; u programu instalovaneho pro vsechny uzivatele ve slozce\n"
    "$XDG_DATA_HOME/liturgicky-kalendar (obvykle ~/.local/share/liturgicky-kalendar)\n"
    "spolecne s liturden, ledaze aktualni adresar zapisy.dat obsahuje.\n"
    "Klavesy: sipky, PgUp, PgDn, Home = dnesek, Enter = text dne, D = datum,\n"
    "Del = smazat starsi texty, F1 = vysvetlivky, Esc = konec.\n";

bool ColourWanted() {
    const char* noColour = std::getenv("NO_COLOR");
    return ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || noColour[0] == '\0');
}

// A message on standard error, in the terminal's character set.
void Report(const std::string& utf8) {
    const std::string text = kal::dos::LocaleText().message("liturdos: " + utf8 + "\n");
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Standard output as it was given: closed, it is /dev/null now, so that no
// file the program opens takes its place.
bool gStdoutClosed = false;

void KeepStandardFilesTaken() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) gStdoutClosed = true;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// Writes to standard output; 0, or 1 with a message when the text did not
// get there (a full disk, a closed output).
int Print(std::string_view text) {
    errno = 0;
    if (gStdoutClosed) errno = EBADF;
    else if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
    Report(std::string("zapis vystupu selhal: ") + std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

int PrintRows(const kal::dos::Screen& screen, int lastRow) {
    return Print(kal::dos::ScreenRowsText(screen, 1, lastRow, ColourWanted(), kal::dos::LocaleText()));
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardFilesTaken();
    std::setlocale(LC_ALL, "");
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") return Print(kUsage);
    if (first == "--version") return Print(std::string("liturdos ") + KAL_VERSION + "\n");
    const bool nc = first == "nc";

    const kal::DayNumber today = kal::TodayDayNumber(kal::SystemClock{});
    const kal::DataHome home =
        kal::FindDataHome(kal::InstallationAt(kal::ProgramDirectory(argv[0])), kal::FilesUser::Terminal);
    if (!home.problem.empty()) std::fprintf(stderr, "liturdos: %s\n", home.problem.c_str());
    const bool noFolder = !home.problem.empty() && !home.madeNow;  // nothing there to read
    kal::CommentStore comments(kal::ResolveDataFile(home.dir, "zapisy.dat"));
    kal::FeastList feasts(kal::FeastFileKind::Liturdos);
    try {
        try {
            comments.loadComments(true);
        } catch (const kal::DataFileError&) {
            // No file and none could be made (a read-only folder, or the
            // folder itself): the calendar still shows, the comment commands
            // say why they refuse.
            if (comments.state() != kal::CommentStore::State::CreateFailed && !noFolder) throw;
        }
        bool catholicMode = true;
        if (!noFolder && feasts.loadFeasts(kal::ResolveDataFile(home.dir, "svatky.dat"), catholicMode) ==
            kal::FeastList::LoadResult::TooMany) {
            return Print("moc svatku.dat\n");
        }
        if (const std::string problem = feasts.switchProblem("svatky.dat"); !problem.empty())
            std::fprintf(stderr, "liturdos: %s\n", problem.c_str());
    } catch (const kal::DataFileError& e) {
        Report(e.what());
        return 1;
    }

    kal::dos::Screen screen;
    if (nc) {
        // No terminal: nothing is read, nothing waits.
        struct NoConsole final : kal::dos::Console {
            bool keyWaiting() override { return false; }
            unsigned char readKey() override { return 0; }
            bool mouseReset() override { return false; }
            void mouseShow() override {}
            void mouseHide() override {}
            bool mouseWaiting() override { return false; }
            kal::dos::MouseReading mouseRead() override { return {}; }
            bool wait(int, bool) override { return false; }
            std::int64_t clockSeconds() override { return 0; }
            void pause(int) override {}
            int random(int) override { return 0; }
        } none;
        kal::dos::Liturdos program(screen, none, comments, feasts, today);
        program.start();
        program.run(true);
        return PrintRows(screen, 21);
    }

    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        Report("potrebuje terminal (nebo: liturdos nc)");
        return 1;
    }
    int code = 0;
    int endSignal = 0;
    try {
        kal::dos::TerminalConsole terminal(screen);
        kal::dos::Liturdos program(screen, terminal, comments, feasts, today);
        program.start();
        try {
            code = program.run(false);
        } catch (const kal::dos::ConsoleClosed& closed) {
            code = closed.exitCode();
            endSignal = closed.signal();
            if (endSignal == 0) return code;
        }
    } catch (const std::exception& e) {
        Report(e.what());
        return 1;
    }
    // The terminal is given back (the console is gone) before the signal
    // ends the program as it would have ended it.
    if (endSignal != 0) kal::dos::EndBySignal(endSignal, code);
    // The calendar stays above the prompt: full-screen mode used the
    // alternate screen, which is gone now.
    const int printed = PrintRows(screen, 23);
    return code != 0 ? code : printed;
}
