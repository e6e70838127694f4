// The single instance: real processes, started one after another and at the same instant.
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "process_support.h"
#include "win/single_instance.h"
#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;

// Checks that one program file runs at most once per user, by starting copies of the real binary
// as separate processes and reading their exit codes, error output and files. initTestCase reads
// the path of the binary, and the process tests start it directly or through a copy in a scratch
// folder. A copy gets its own name because the channel through which starts find each other is
// named after the program file. Some tests take one side of the exchange themselves: they claim
// the channel, hold its lock or listen on its socket path. The rest cover the choice of the
// private directory and the exits that come before any window.
class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString binary_;

    QString copyProgram(const QString& dir, const QString& name) { return CopyProgram(binary_, dir, name); }
    static QStringList Listing(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    // How a start of the program ended: its exit code (-1: killed or hung) and what it said.
    struct Ended {
        // Stays -1 unless the program ended by itself, so comparing with 0 or 1 also fails on a
        // crash or a hang.
        int code = -1;
        QString err;
    };
    // Runs the program to its end, for starts that are expected to stop by themselves. Standard
    // error is captured in either case; standard output goes to stdoutFile when one is named,
    // which has to be set before start().
    static Ended Run(const QString& exe, const QStringList& args, const QProcessEnvironment& env,
                     const QString& stdoutFile = QString()) {
        QProcess p;
        p.setProcessEnvironment(env);
        if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
        p.start(exe, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            // Waits for the killed process to be gone, so that the QProcess is not destroyed while
            // its child still runs.
            p.waitForFinished();
            return {};
        }
        // exitCode() means something only after a normal exit; a process ended by a signal is
        // reported as -1 instead.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        binary_ = QString::fromUtf8(qgetenv("LITURDEN_BINARY"));
        // A skip in initTestCase skips every test of the class, including
        // privateDirectoryChosenSafely, which starts no process.
        if (binary_.isEmpty()) QSKIP("LITURDEN_BINARY not set");
    }

    void secondStartNotifiesAndEnds() {
        QTemporaryDir dir;
        // The process id keeps this copy's channel apart from that of an installed program or of
        // another test run going on at the same time.
        const QString name = QStringLiteral("liturden-t%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        QProcess first;
        first.start(exe, {});
        QVERIFY(first.waitForStarted());
        // The file is written only after the channel is claimed, so its appearance shows that the
        // first instance is ready to be found. Starting the second one earlier would test a race
        // instead.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/zapisy.dat"), 10000);
        // Names and content are taken before the second start and compared after it: a start that
        // only notifies must neither add a file nor rewrite the notes.
        const QStringList files = Listing(dir.path());
        const QByteArray zap = ReadBytes((dir.path() + "/zapisy.dat").toStdString()).c_str();
        QProcess second;
        second.start(exe, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(Listing(dir.path()), files);
        QCOMPARE(QByteArray(ReadBytes((dir.path() + "/zapisy.dat").toStdString()).c_str()), zap);
        QCOMPARE(first.state(), QProcess::Running);
        // A crashed first instance leaves its socket; the next start must not be blocked by it.
        first.kill();
        first.waitForFinished();
        QProcess third;
        third.start(exe, {});
        QVERIFY(third.waitForStarted());
        // zapisy.dat is left from the first instance and cannot signal readiness here. The pause
        // gives a start that wrongly took the dead socket for a live instance time to end, which
        // the next check would then see.
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        // That the third one runs does not yet prove that it owns the channel. The fourth start
        // does: it ends with 0 only if it finds somebody there.
        QProcess fourth;
        fourth.start(exe, {});
        QVERIFY(fourth.waitForFinished(10000));
        QCOMPARE(fourth.exitCode(), 0);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        third.waitForFinished(5000);
    }

    // Here the test process plays the running instance and a real second process notifies it, so
    // the effect on the window can be looked at directly.
    void runningInstanceIsNotifiedAndComesToTheFront() {
        QTemporaryDir dir;
        const QString name = QStringLiteral("liturden-n%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        Harness h;
        h.start();
        // Built from the file name of the copy, since the started program arrives at its channel
        // name from its own file name. The child inherits this process's environment, so both
        // sides look in the same directory.
        win::InstanceChannel channel(win::InstanceChannelName(name));
        QVERIFY(channel.claim());
        int notified = 0;
        channel.onNotified = [&] {
            ++notified;
            h.form->bringToFront();
        };
        h.form->showMinimized();
        bool active = false;  // another program is in front
        // The flag is captured by reference, so the later assignment to active changes the answer
        // without installing another function.
        ui::Env().applicationActive = [&active] { return active; };
        QProcess second;
        second.start(exe, {});
        // The channel is served by this process's event loop. QTRY keeps that loop turning while
        // it waits; a blocking waitForFinished() would leave the second process without an answer.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
        // The second process may be gone before its notification has been handled here, so the
        // count is waited for as well.
        QTRY_COMPARE(notified, 1);
        QVERIFY(!h.form->isMinimized());
        QCOMPARE(h.dialogs.beeps, 1);
        // The folder holds the program copy and nothing else: the second start left before
        // creating its data files.
        QCOMPARE(Listing(dir.path()), QStringList{name});
        // Already the active application: nothing happens, no beep.
        active = true;
        // Minimized again so that bringToFront() would have something to restore; the window
        // staying minimized shows that the call returned without acting.
        h.form->showMinimized();
        h.form->bringToFront();
        QVERIFY(h.form->isMinimized());
        QCOMPARE(h.dialogs.beeps, 1);
    }

    void startsAtTheSameInstantLeaveOneRunning() {
        QTemporaryDir dir;
        const QString runtime = MakePrivateDir(dir.path() + "/run");
        // TMPDIR points to an empty folder of the test's own, so that anything put into the shared
        // directory shows up in the listing at the end.
        QDir().mkpath(dir.path() + "/tmp");
        const std::string exe = copyProgram(dir.path(), QStringLiteral("liturden-r%1").arg(::getpid())).toStdString();
        const auto env = EnvironmentWith({{"XDG_RUNTIME_DIR", qPrintable(runtime)},
                                          {"TMPDIR", qPrintable(dir.path() + "/tmp")}});
        // A race is not lost on every try, hence the repetition. From the second round on, the
        // starts also meet the socket and lock file of an instance that was killed, so all three
        // compete to replace the same leftovers.
        for (int round = 0; round < 12; ++round) {
            Reaper running{StartTogether(exe, 3, env)};
            QCOMPARE(running.pids.size(), std::size_t(3));
            // Two find the third and end at once; the third stays.
            const std::map<pid_t, int> ended = WaitForEnds(running.pids, 2, 10000);
            QCOMPARE(ended.size(), std::size_t(2));
            for (const auto& [pid, status] : ended) {
                QVERIFY(WIFEXITED(status));
                QCOMPARE(WEXITSTATUS(status), 0);
                // An ended process has been waited for and its id may be given to another one. It
                // has to leave the list before ~Reaper sends its signals.
                running.forget(pid);
            }
            QCOMPARE(running.pids.size(), std::size_t(1));
            // With a timeout of 0 this only looks: the remaining process must not have ended in
            // the meantime.
            QVERIFY(WaitForEnds(running.pids, 1, 0).empty());
            // ~Reaper kills the one that runs, as a crash would: its socket and lock file stay behind.
        }
        // The channel lives in the private directory, nothing in the shared one.
        const QString name = win::InstanceChannelName(QFileInfo(QString::fromStdString(exe)).fileName());
        QVERIFY(QFileInfo::exists(runtime + "/" + name));
        QCOMPARE(QDir(dir.path() + "/tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{});
    }

    // The lock is the system's flock, which disappears with the process that holds it. A start
    // must therefore wait while another is claiming, yet never be stuck behind one that died.
    void lockHeldByAStartIsWaitedForAndDiesWithIt() {
        QTemporaryDir dir;
        const QString runtime = MakePrivateDir(dir.path() + "/run");
        const QString name = QStringLiteral("liturden-l%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        // Another start in the middle of its claim: it holds the lock, then is killed.
        const std::string lockFile = (runtime + "/" + win::InstanceChannelName(name) + ".lock").toStdString();
        // The pipe orders the two processes: the child writes its byte after flock() has returned,
        // and the parent's read() blocks until then. Without it the program could start before the
        // lock is taken.
        int locked[2];
        QVERIFY(::pipe(locked) == 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            // Between fork and _exit the child makes plain system calls only, with a path built
            // before the fork. It must not go on into Qt or the test framework, whose state it
            // shares as a copy.
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            ::flock(fd, LOCK_EX);
            (void)::write(locked[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        // Ends the holder if a check below fails and leaves the test early; otherwise it would sit
        // in pause() for good.
        Reaper reaper{{holder}};
        char c;
        QCOMPARE(::read(locked[0], &c, 1), ssize_t(1));
        ::close(locked[0]);
        ::close(locked[1]);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        QTest::qWait(400);  // it waits for the lock: no window, no file yet
        QVERIFY(!QFileInfo::exists(dir.path() + "/zapisy.dat"));
        QCOMPARE(p.state(), QProcess::Running);
        // The test now kills and waits for the holder itself, so the Reaper has to let go of the
        // id first. Otherwise it would signal an id that is no longer its child's.
        reaper.pids.clear();
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        // The holder's descriptor was the only one for that lock. Its death releases the lock, and
        // the waiting start goes on to claim the channel and write its file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/zapisy.dat"), 10000);
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        p.waitForFinished();
    }

    void squattersInTheSharedTemporaryDirectoryCannotStopIt() {
        QTemporaryDir dir;
        const QString tmp = dir.path() + "/tmp";
        QDir().mkpath(tmp);
        const QString name = QStringLiteral("liturden-s%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        // Another user's servers answer where the channel would be found in the shared directory.
        const QString open = tmp + QStringLiteral("/liturden-%1").arg(::getuid());
        QDir().mkpath(open);
        // Set by chmod because the umask would take bits away from the mode at creation. Open to
        // everybody, this folder fails the test for a private fallback directory.
        QVERIFY(::chmod(open.toLocal8Bit().constData(), 0777) == 0);
        QLocalServer squatters[2];
        // Given an absolute path, QLocalServer listens exactly there. One server sits directly in
        // the temporary directory, the other in the per-user folder below it.
        QVERIFY(squatters[0].listen(tmp + "/" + win::InstanceChannelName(name)));
        QVERIFY(squatters[1].listen(open + "/" + win::InstanceChannelName(name)));
        const QString runtime = MakePrivateDir(dir.path() + "/run");
        // In the first pass the program has a private directory and need not look at tmp. In the
        // second it is left with the fallback folder, which is unusable here, and must still start
        // rather than take a squatter for its first instance.
        for (const QString& xdg : {runtime, QString()}) {  // private runtime directory, or none
            // The file of the previous pass would satisfy the wait below at once.
            QFile::remove(dir.path() + "/zapisy.dat");
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TMPDIR", tmp);
            if (xdg.isEmpty())
                env.remove("XDG_RUNTIME_DIR");
            else
                env.insert("XDG_RUNTIME_DIR", xdg);
            p.setProcessEnvironment(env);
            p.start(exe, {});
            QVERIFY(p.waitForStarted());
            // Also stops waiting when the process ends, so a start that gave up fails at the next
            // line instead of after ten seconds.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/zapisy.dat") || p.state() != QProcess::Running,
                                     10000);
            QCOMPARE(p.state(), QProcess::Running);
            QVERIFY(QFileInfo::exists(dir.path() + "/zapisy.dat"));
            p.kill();
            p.waitForFinished();
        }
    }

    void privateDirectoryChosenSafely() {
        QTemporaryDir dir;
        const std::string uid = std::to_string(::getuid());
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTmp = qgetenv("TMPDIR");
        // qgetenv() returns an empty value both for an unset and for an empty variable, so whether
        // it was set is kept separately for the restoring at the end.
        const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        // Creates the folder first and sets its mode second, because mkdir() filters the mode
        // through the umask: 0777 would typically come out as 0755.
        auto mk = [](const std::string& path, mode_t mode) {
            ::mkdir(path.c_str(), 0700);
            ::chmod(path.c_str(), mode);
        };
        struct Case {
            const char* what;
            std::function<void(const std::string& root)> prepare;
            // An empty string is a third possibility: the variable is then set to the relative
            // path "run".
            const char* runtime;  // below the case's folder; nullptr: unset
            const char* expect;   // below the case's folder; nullptr: none
            bool rootOnly;
        };
        // Appended to the folder of the case, whose tmp becomes TMPDIR. For user 1000 the first
        // case expects <root>/run and the second <root>/tmp/liturden-1000. The string must outlive
        // the table, which keeps pointers into it.
        const std::string fallback = "/tmp/liturden-" + uid;
        // Giving a folder away needs root, so the cases that use this are marked rootOnly.
        auto other = [](const std::string& p) { (void)::chown(p.c_str(), 65534, 65534); };
        const std::vector<Case> cases = {
            {"private runtime directory", [&](auto& r) { mk(r + "/run", 0700); }, "/run", "/run", false},
            {"no runtime directory", [](auto&) {}, nullptr, fallback.c_str(), false},
            {"runtime directory open to others", [&](auto& r) { mk(r + "/run", 0755); }, "/run", fallback.c_str(), false},
            {"runtime directory missing", [](auto&) {}, "/run", fallback.c_str(), false},
            {"runtime directory relative", [&](auto& r) { mk(r + "/run", 0700); }, "", fallback.c_str(), false},
            {"runtime directory of another user", [&](auto& r) { mk(r + "/run", 0700); other(r + "/run"); }, "/run",
             fallback.c_str(), true},
            {"fallback made by another user", [&](auto& r) { mk(r + fallback, 0700); other(r + fallback); }, nullptr,
             nullptr, true},
            {"fallback open to others", [&](auto& r) { mk(r + fallback, 0777); }, nullptr, nullptr, false},
            {"fallback a link to a private directory",
             [&](auto& r) {
                 // The link's target would pass by itself, being owned by the user with mode 0700.
                 // Only the link can be the reason for refusing it.
                 mk(r + "/run", 0700);
                 (void)::symlink((r + "/run").c_str(), (r + fallback).c_str());
             },
             nullptr, nullptr, false},
        };
        int n = 0;
        for (const Case& c : cases) {
            if (c.rootOnly && ::getuid() != 0) continue;
            // A fresh folder for each case, so that a fallback directory created in one is not
            // found by the next.
            const std::string root = dir.path().toStdString() + "/" + std::to_string(++n);
            mk(root, 0755);
            mk(root + "/tmp", 01777);
            c.prepare(root);
            qputenv("TMPDIR", QByteArray::fromStdString(root + "/tmp"));
            // For the relative case a suitable <root>/run does exist, but the variable says just
            // "run"; the expected answer is still the fallback.
            if (c.runtime)
                qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(*c.runtime ? root + c.runtime : std::string("run")));
            else
                qunsetenv("XDG_RUNTIME_DIR");
            // Called in this process, so it has to read both variables anew each time; an answer
            // remembered from the first case would fail the second.
            const auto got = win::PrivateRuntimeDirectory();
            const std::optional<std::string> want =
                c.expect ? std::optional<std::string>(root + c.expect) : std::nullopt;
            if (got != want) qWarning() << c.what << (got ? got->c_str() : "none");
            QVERIFY2(got == want, c.what);
            if (got) {
                struct stat st {};
                // lstat() does not follow links, so a link in place of the directory would fail
                // S_ISDIR even if its target were a directory.
                QVERIFY(::lstat(got->c_str(), &st) == 0 && S_ISDIR(st.st_mode));
                // The mask keeps the set-id and sticky bits as well, so the mode has to be exactly
                // 0700.
                QCOMPARE(st.st_mode & 07777, mode_t(0700));
                QCOMPARE(st.st_uid, ::getuid());
            }
        }
        // The variables belong to the whole process: later tests pass the system environment on to
        // the program and would send it into this test's folders.
        hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
        hadTmp ? qputenv("TMPDIR", savedTmp) : qunsetenv("TMPDIR");
    }

    void informationArguments() {
        for (const char* arg : {"--help", "--version"}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Without a platform name and a display no window could open. Success then shows that
            // the two arguments are answered before one is needed.
            env.remove("QT_QPA_PLATFORM");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            p.setProcessEnvironment(env);
            p.start(binary_, {QString::fromLatin1(arg)});
            QVERIFY(p.waitForFinished(5000));
            QCOMPARE(p.exitCode(), 0);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY(out.contains(QStringLiteral("liturden")));
        }
    }

    // The ways out before any window: no display, and information that cannot be written.
    void withoutADisplayACzechMessageAndExit1() {
        QTemporaryDir dir;
        const QString exe = copyProgram(dir.path(), QStringLiteral("liturden-d%1").arg(::getpid()));
        const QString runtime = MakePrivateDir(dir.path() + "/run");
        // An X display that no server serves.
        int free = 99;
        // An X server on display N leaves a socket XN and a lock .XN-lock under /tmp. If either
        // exists for 99, display 100 is tried, and so on until both are absent.
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free)) ||
               QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(free)))
            ++free;
        const QString unreachable = QStringLiteral(":%1").arg(free);
        struct Case {
            const char* what;
            std::vector<std::pair<QString, QString>> set;  // an empty value removes the variable
        };
        const std::vector<Case> cases = {
            {"no display named", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
            {"an X display nobody serves", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", unreachable}, {"WAYLAND_DISPLAY", ""}}},
            {"the X platform asked for without a display",
             {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
            {"a platform that does not exist", {{"QT_QPA_PLATFORM", "nowhere"}, {"DISPLAY", ""}}},
        };
        for (const Case& c : cases) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_RUNTIME_DIR", runtime);
            for (const auto& [name, value] : c.set) value.isEmpty() ? env.remove(name) : env.insert(name, value);
            const Ended e = Run(exe, {}, env);
            QVERIFY2(e.code == 1, c.what);
            // The program's own message has to be there, and "Reinstalling", a word from Qt's
            // message about a platform plugin that fails to load, must not be: the missing display
            // is noticed before Qt aborts over it.
            QVERIFY2(e.err.contains(QStringLiteral("liturden: okno není kde ukázat")), qPrintable(e.err));
            QVERIFY2(!e.err.contains(QStringLiteral("Reinstalling")), qPrintable(e.err));
            // Only the program copy is left as a file, so no data files were created on the way
            // out. The run folder is a directory and not listed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(exe).fileName()});
        }
    }

    // Every write to /dev/full fails with "no space left on device". The program has to notice
    // this for its standard output and report it in the exit code and on standard error, which is
    // still captured.
    void informationIntoAFullDevice() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full");
        for (const char* arg : {"--help", "--version"}) {
            const Ended e = Run(binary_, {QString::fromLatin1(arg)}, QProcessEnvironment::systemEnvironment(),
                                QStringLiteral("/dev/full"));
            QVERIFY2(e.code == 1, arg);
            QVERIFY2(e.err.startsWith(QStringLiteral("liturden: zápis výstupu selhal")), qPrintable(e.err));
        }
    }
};
KAL_WIN_SUITE(SingleInstanceTest);


#include "instance_test.moc"
