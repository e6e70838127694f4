// The window beside another program on the same comments file, and data files
// that are no regular files.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>

#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;

namespace {

// Another program holding zapisy.dat's lock (util-linux flock) until released.
class LockHolder {
public:
    // Holds it until release(), or for `seconds` when given.
    bool hold(const std::filesystem::path& file, const char* seconds = nullptr) {
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty()) return false;
        const QString then = seconds ? QStringLiteral("sleep ") + QLatin1String(seconds) : QStringLiteral("exec cat");
        p_.start(flock, {QString::fromStdString(file.string()), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo held; ") + then});
        return p_.waitForStarted() && p_.waitForReadyRead(10000) && p_.readAllStandardOutput() == "held\n";
    }
    void release() {
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }
    bool running() const { return p_.state() != QProcess::NotRunning; }
    ~LockHolder() {
        if (running()) {
            p_.kill();
            p_.waitForFinished();
        }
    }

private:
    QProcess p_;
};

}  // namespace

class TwoProgramsTest : public QObject {
    Q_OBJECT
    QString writer_;

    // The other program gives the day a comment (empty: removes it), now, and ends.
    bool otherProgram(Harness& h, DayNumber day, const char* text) {
        QProcess p;
        p.start(writer_, {QString::fromStdString(h.file("zapisy.dat").string()), QString::number(day),
                          QString::fromLatin1(text)});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static std::string File(Harness& h) { return ReadBytes(h.file("zapisy.dat")); }

private slots:
    void initTestCase() {
        writer_ = QString::fromUtf8(qgetenv("COMMENT_WRITER"));
        if (writer_.isEmpty()) QSKIP("COMMENT_WRITER not set");
    }

    void theOtherProgramsCommentsAreKeptAndShown() {
        Harness h;
        const DayNumber today = h.day(5, 3, 1997);
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + std::to_string(today) + "\r\nfirst\r\n");
        h.start();
        QVERIFY(otherProgram(h, today + 1, "theirs"));
        QVERIFY(otherProgram(h, today + 2, "also theirs"));
        h.dialogs.inputAnswers = {QStringLiteral("mine")};
        h.form->editSelectedComment();
        // The list is drawn again from the file as it is now.
        QCOMPARE(h.rowNote(0), std::string("mine"));
        QCOMPARE(h.rowNote(1), std::string("theirs"));
        QCOMPARE(h.rowNote(2), std::string("also theirs"));
        QCOMPARE(h.form->comments().entry(3).text, std::string("also theirs"));
        CommentStore onDisk(h.file("zapisy.dat"));
        onDisk.loadComments(false);
        QCOMPARE(onDisk.entries(), (std::vector<CommentEntry>{{today, "mine"}, {today + 1, "theirs"}, {today + 2, "also theirs"}}));
        // A removal there and one here: each takes only its own day.
        QVERIFY(otherProgram(h, today + 1, ""));
        h.dialogs.inputAnswers = {QStringLiteral("")};
        h.form->editSelectedComment();
        QCOMPARE(h.rowNote(0), std::string());
        QCOMPARE(h.rowNote(1), std::string());
        QCOMPARE(h.rowNote(2), std::string("also theirs"));
        QCOMPARE(File(h), "        1\r\n" + std::string(9 - std::to_string(today + 2).size(), ' ') +
                              std::to_string(today + 2) + "\r\nalso theirs\r\n");
    }

    void theSameDayChangedInBothThisChangeWins() {
        Harness h;
        const DayNumber today = h.day(5, 3, 1997);
        h.start();
        QVERIFY(otherProgram(h, today, "before"));
        // While the box is open the other program changes the same day and another one.
        bool changed = false;
        h.dialogs.onInput = [&] {
            if (!changed) changed = otherProgram(h, today, "theirs") && otherProgram(h, today + 3, "elsewhere");
        };
        h.dialogs.inputAnswers = {QStringLiteral("mine")};
        h.form->editSelectedComment();
        QVERIFY(changed);
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"before"}));  // the file's text when it opened
        QCOMPARE(h.rowNote(0), std::string("mine"));
        QCOMPARE(h.rowNote(3), std::string("elsewhere"));
        QCOMPARE(h.form->comments().entries(), (std::vector<CommentEntry>{{today, "mine"}, {today + 3, "elsewhere"}}));
        QVERIFY(h.dialogs.messages.empty());
    }

    void pruneKeepsWhatTheOtherProgramAdded() {
        Harness h;
        const DayNumber today = h.day(5, 3, 1997);
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + std::to_string(today - 20) + "\r\nold\r\n");
        h.start();
        QVERIFY(otherProgram(h, today - 30, "older"));
        QVERIFY(otherProgram(h, today + 1, "new"));
        h.showFrom(today - 8);
        h.dialogs.warningAnswers = {true};
        h.form->pruneBeforeSelected();
        QCOMPARE(h.form->comments().entries(), (std::vector<CommentEntry>{{today + 1, "new"}}));
        QCOMPARE(h.rowNote(9), std::string("new"));
        QVERIFY(File(h).find("older") == std::string::npos && File(h).find("new") != std::string::npos);
    }

    void aLockHeldBrieflyIsWaitedFor() {
        Harness h;
        h.start();
        LockHolder other;
        if (!other.hold(h.file("zapisy.dat"), "0.3")) QSKIP("util-linux flock is not available");
        h.dialogs.inputAnswers = {QStringLiteral("waited")};
        QElapsedTimer clock;
        clock.start();
        h.form->editSelectedComment();
        QVERIFY(clock.elapsed() >= 150);  // saved only once the other had let go
        QVERIFY(h.dialogs.messages.empty());
        QCOMPARE(h.rowNote(0), std::string("waited"));
        QVERIFY(File(h).find("\r\nwaited\r\n") != std::string::npos);
    }

    void aLockHeldTooLongIsReportedAndTheTextOfferedAgain() {
        Harness h;
        h.start();
        h.form->setCommentLockWait(std::chrono::milliseconds(200));
        LockHolder other;
        if (!other.hold(h.file("zapisy.dat"))) QSKIP("util-linux flock is not available");
        // OK in the box that opens again, once the other program has let go: saved.
        h.dialogs.onInput = [&] {
            if (h.dialogs.inputsOpened.size() == 2) other.release();
        };
        h.dialogs.inputAnswers = {QStringLiteral("patient"), QStringLiteral("patient")};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("jiný program")));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("zapisy.dat")));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"", "patient"}));
        QCOMPARE(h.rowNote(0), std::string("patient"));
        // Still held when the box opens again, and Cancel: the file keeps what it had.
        const std::string before = File(h);
        h.dialogs.onInput = nullptr;
        h.dialogs.messages.clear();
        h.dialogs.inputsOpened.clear();
        LockHolder still;
        QVERIFY(still.hold(h.file("zapisy.dat")));
        h.dialogs.inputAnswers = {QStringLiteral("given up"), std::nullopt};
        h.form->editSelectedComment();
        still.release();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"patient", "given up"}));
        QCOMPARE(File(h), before);
        QCOMPARE(h.rowNote(0), std::string("patient"));
    }
};
KAL_WIN_SUITE(TwoProgramsTest);

// A FIFO, a directory, a device or a huge file where a data file belongs.
class SpecialFilesTest : public QObject {
    Q_OBJECT

    static void Make(const QString& kind, const std::filesystem::path& p) {
        if (kind == "fifo")
            ::mkfifo(p.c_str(), 0600);
        else if (kind == "directory")
            std::filesystem::create_directory(p);
        else if (kind == "device")
            std::filesystem::create_symlink("/dev/zero", p);
        else if (kind == "huge") {
            WriteBytes(p, "");
            std::filesystem::resize_file(p, std::uintmax_t{4} << 30);  // sparse: no disk is used
        }
    }
    // What a change would alter: the kind of file, its size, a link's target.
    static std::string Describe(const std::filesystem::path& p) {
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(p, ec);
        std::string d = std::to_string(static_cast<int>(st.type()));
        if (st.type() == std::filesystem::file_type::symlink) d += " -> " + std::filesystem::read_symlink(p, ec).string();
        if (st.type() == std::filesystem::file_type::regular) d += " " + std::to_string(std::filesystem::file_size(p, ec));
        return d;
    }

private slots:
    void reportedAtStartAndNeverReplaced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const char* name : {"zapisy.dat", "liturden.sva", "liturden.ini"})
            for (const char* kind : {"fifo", "directory", "device", "huge"})
                QTest::newRow((std::string(name) + " " + kind).c_str()) << QString::fromLatin1(name) << QString::fromLatin1(kind);
    }
    void reportedAtStartAndNeverReplaced() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Harness h;
        const std::filesystem::path file = h.file(name.toLatin1().constData());
        Make(kind, file);
        const std::string before = Describe(file);
        h.start();  // a FIFO read as a file would never come back
        QVERIFY(h.form->isVisible());
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY2(h.dialogs.messages[0].contains(name), qPrintable(h.dialogs.messages[0]));
        QCOMPARE(h.rowDate(0), Cp("středa   5. 3.1997"));  // the calendar is there
        // A comment edit: refused when the comments file is the one, done otherwise.
        h.dialogs.messages.clear();
        h.dialogs.inputAnswers = {QStringLiteral("x")};
        h.form->editSelectedComment();
        if (name == "zapisy.dat") {
            QVERIFY(h.dialogs.inputsOpened.empty());
            QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
            QVERIFY(h.dialogs.messages[0].contains(name));
            QCOMPARE(h.rowNote(0), std::string());
        } else {
            QVERIFY(h.dialogs.messages.empty());
            QCOMPARE(h.rowNote(0), std::string("x"));
        }
        // Saving the placement puts nothing in place of a file that is not a regular one.
        h.dialogs.messages.clear();
        h.form->PopupMenu1->Item("ulovelikostapolohu1")->Click();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(name == "liturden.ini" ? 1 : 0));
        QCOMPARE(Describe(file), before);
    }

    void exportNeverReplacesASpecialFile() {
        for (const char* kind : {"fifo", "directory", "device"}) {
            Harness h;
            h.start();
            const std::filesystem::path file = h.file("liturden.txt");
            Make(QString::fromLatin1(kind), file);
            const std::string before = Describe(file);
            h.form->SpeedButton12->Click();
            QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
            QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("liturden.txt")));
            QVERIFY(h.opener.opened.empty());
            QCOMPARE(Describe(file), before);
        }
    }
};
KAL_WIN_SUITE(SpecialFilesTest);

#include "two_programs_test.moc"
