// The window installed where it may not write beside itself: its files in the
// user's data folder, which a new user gets with the sample feasts.
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "process_support.h"
#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;
namespace fs = std::filesystem;

namespace {

// usr/bin (read-only), usr/share/liturgicky-kalendar with the samples, and
// XDG_DATA_HOME in a scratch folder; the environment and the permissions put back after.
struct Installation {
    // Declared first because the paths below are built from it in this order. It is also destroyed
    // last, after the destructor's body has made bin writable again, so the folder can be removed.
    QTemporaryDir tmp;
    fs::path root{tmp.path().toStdString()};
    fs::path bin = root / "usr" / "bin";
    fs::path share = root / "usr" / "share" / "liturgicky-kalendar";
    fs::path xdg = root / "data";
    fs::path mine = xdg / "liturgicky-kalendar";
    // Empty when the variable was not set, which the destructor has to tell apart from an empty
    // value.
    std::optional<QByteArray> savedXdg;

    // The data folder is named in the environment but not created, so a test can tell from its
    // existence whether the program made it.
    Installation() {
        fs::create_directories(bin);
        fs::create_directories(share);
        for (const char* name : {"liturden.sva", "svatky.dat"}) fs::copy_file(fs::path(KAL_SAMPLES_DIR) / name, share / name);
        if (qEnvironmentVariableIsSet("XDG_DATA_HOME")) savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg.string()));
    }
    // A separate step, since some tests first copy the program into bin and one leaves it
    // writable.
    void readOnlyBin() { ::chmod(bin.c_str(), 0555); }
    ~Installation() {
        ::chmod(bin.c_str(), 0755);
        savedXdg ? qputenv("XDG_DATA_HOME", *savedXdg) : qunsetenv("XDG_DATA_HOME");
    }
};

// Gives 0 when the path cannot be examined, so a missing folder fails the comparison with 0700.
mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// Most tests run the window in this process, with programDir set to the scratch bin before
// start(), which is when the home folder is chosen. The last two start the real binary. The
// Installation is declared before the Harness, so its folders outlast the window.
class PerUserFolderTest : public QObject {
    Q_OBJECT
private slots:
    void aNewUserGetsTheFolderWithTheSamples() {
        Installation inst;
        inst.readOnlyBin();
        Harness h;  // Wednesday 5 March 1997
        ui::Env().programDir = inst.bin;
        h.start();
        QVERIFY(h.dialogs.messages.empty());
        // 19 March: the computed calendar the sample turns on.
        QCOMPARE(h.rowNote(14), Cp("Sv. Josefa, snoubence Panny Marie"));
        QVERIFY(h.form->colourMarks[14]->Visible());
        for (const char* name : {"liturden.sva", "svatky.dat"})
            QCOMPARE(ReadBytes(inst.mine / name), ReadBytes(inst.share / name));
        QCOMPARE(ReadBytes(inst.mine / "zapisy.dat"), std::string("  0\r\n"));
        QCOMPARE(Mode(inst.mine), mode_t(0700));
        // Every file the commands write goes there as well, nothing beside the program.
        h.dialogs.inputAnswers = {QStringLiteral("mine")};
        // Takes the answer queued in inputAnswers as the text of the comment, and the file is read
        // back directly afterwards, so the edit has to be saved at once.
        h.form->editSelectedComment();
        QVERIFY(ReadBytes(inst.mine / "zapisy.dat").find("\r\nmine\r\n") != std::string::npos);
        h.form->saveWindowPlacement();
        QVERIFY(fs::exists(inst.mine / "liturden.ini"));
        h.form->exportDayList();
        // The opener records the path it was given, which shows both where the list was written
        // and which file would be shown to the user.
        QCOMPARE(h.opener.opened, (std::vector<fs::path>{inst.mine / "liturden.txt"}));
        QVERIFY(fs::is_empty(inst.bin));
        QVERIFY(h.dialogs.messages.empty());
    }

    // The samples belong to the making of the folder. Once it exists, a changed file is not
    // overwritten and a deleted one does not return.
    void laterStartsKeepWhatTheUserMadeOfIt() {
        Installation inst;
        inst.readOnlyBin();
        {
            // The first start creates the folder; the block ends that window before the files are
            // changed and a second one reads them.
            Harness h;
            ui::Env().programDir = inst.bin;
            h.start();
        }
        // The user writes their own feasts and throws the terminal program's away.
        WriteBytes(inst.mine / "liturden.sva", "  5  3moje\r\n");
        fs::remove(inst.mine / "svatky.dat");
        Harness h;
        ui::Env().programDir = inst.bin;
        h.start();
        // "  5  3moje" is day 5, month 3 and the text, so it belongs to row 0, 5 March.
        QCOMPARE(h.rowNote(0), std::string("moje"));
        QCOMPARE(h.rowNote(2), std::string());
        QCOMPARE(ReadBytes(inst.mine / "liturden.sva"), std::string("  5  3moje\r\n"));
        QVERIFY(!fs::exists(inst.mine / "svatky.dat"));
    }

    void aWritableProgramDirectoryStaysTheHome() {
        Installation inst;
        Harness h;
        ui::Env().programDir = inst.bin;
        h.start();
        QVERIFY(fs::exists(inst.bin / "zapisy.dat"));
        // Not even the data folder is created, so the per-user place is used only when bin refuses
        // writing.
        QVERIFY(!fs::exists(inst.xdg));
        QCOMPARE(h.rowNote(2), std::string());  // no samples are copied beside the program
    }

    void aFolderThatCannotBeMadeIsReported() {
        Installation inst;
        inst.readOnlyBin();
        // With a plain file at XDG_DATA_HOME, no folder can be created below it.
        WriteBytes(inst.xdg, "a file where the folder belongs");
        Harness h;
        ui::Env().programDir = inst.bin;
        h.start();
        QVERIFY(!h.dialogs.messages.empty());
        // The first message has to name the folder that could not be made, so the user knows where
        // to look.
        QVERIFY2(h.dialogs.messages[0].contains(QString::fromStdString(inst.mine.string())),
                 qPrintable(h.dialogs.messages[0]));
        QCOMPARE(h.rowDate(0), Cp("středa   5. 3.1997"));  // the calendar is there
        QVERIFY(fs::is_empty(inst.bin));
    }

    // As a user would try it: the program in a read-only bin/ of an installation.
    void theInstalledProgramStartsInThePerUserFolder() {
        const QString binary = QString::fromUtf8(qgetenv("LITURDEN_BINARY"));
        if (binary.isEmpty()) QSKIP("LITURDEN_BINARY not set");
        Installation inst;
        const QString exe = CopyProgram(binary, QString::fromStdString(inst.bin.string()),
                                        QStringLiteral("liturden-u%1").arg(::getpid()));
        // Only after the copy, which needs to write into bin.
        inst.readOnlyBin();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A runtime directory of its own keeps the instance channel of this start away from the
        // user's session.
        env.insert("XDG_RUNTIME_DIR", MakePrivateDir(QString::fromStdString((inst.root / "run").string())));
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(inst.mine / "zapisy.dat") || p.state() != QProcess::Running, 10000);
        QCOMPARE(p.state(), QProcess::Running);
        for (const char* name : {"liturden.sva", "svatky.dat"})
            QCOMPARE(ReadBytes(inst.mine / name), ReadBytes(inst.share / name));
        QCOMPARE(Mode(inst.mine), mode_t(0700));
        // The one entry is the program itself; a data file beside it would make two.
        QCOMPARE(std::distance(fs::directory_iterator(inst.bin), fs::directory_iterator()), std::ptrdiff_t(1));
        p.kill();
        p.waitForFinished();
    }

    // A program folder named in another code page (Latin-2 "kalendář"):
    // the program finds itself there and keeps its files beside it.
    void aProgramFolderNotNamedInUtf8StaysTheHome() {
        const QString binary = QString::fromUtf8(qgetenv("LITURDEN_BINARY"));
        if (binary.isEmpty()) QSKIP("LITURDEN_BINARY not set");
        Installation inst;
        // In Latin-2 the two bytes are á and ř; in UTF-8 they form no valid text, and a QString
        // could not give them back unchanged. The path therefore stays in fs::path and
        // std::string, and StartTogether is used in place of QProcess.
        const fs::path odd = inst.root / "kalend\xe1\xf8";
        fs::create_directories(odd);
        const fs::path exe = odd / ("liturden-l" + std::to_string(::getpid()));
        fs::copy_file(binary.toStdString(), exe);
        WriteBytes(odd / "liturden.sva", "  5  3moje\r\n");
        const QString run = MakePrivateDir(QString::fromStdString((inst.root / "run").string()));
        const std::string runDir = run.toStdString();
        // Ends the program when the test is left, also through a failed check.
        Reaper children;
        children.pids = StartTogether(exe.string(), 1, EnvironmentWith({{"XDG_RUNTIME_DIR", runDir.c_str()}}));
        QCOMPARE(children.pids.size(), std::size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(odd / "zapisy.dat"), 10000);
        QCOMPARE(ReadBytes(odd / "zapisy.dat"), std::string("  0\r\n"));
        // Had the program lost its way to the oddly named folder and fallen back to the per-user
        // one, this folder would exist.
        QVERIFY(!fs::exists(inst.xdg));
        QCOMPARE(ReadBytes(odd / "liturden.sva"), std::string("  5  3moje\r\n"));
    }
};
KAL_WIN_SUITE(PerUserFolderTest);

#include "per_user_folder_test.moc"
