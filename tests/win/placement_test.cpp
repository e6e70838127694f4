// Window sizes, the settings file, the export and the single instance.
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <limits>

#include "win/single_instance.h"
#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;

namespace {
int RowHeight(Harness& h) { return h.form->noteLabels[7]->Font().height; }
constexpr int kCentred = std::numeric_limits<int>::min();
}

class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void fontHeightTable() {
        const std::vector<std::pair<int, int>> table = {
            {100, -12}, {499, -12}, {500, -13}, {589, -13}, {590, -15}, {769, -15}, {770, -18}, {2000, -18}};
        for (auto [w, height] : table) QCOMPARE(win::RowFontHeightForWidth(w), height);
    }

    void menuSizesScaleEverything() {
        Harness h;
        h.start();
        auto& f = *h.form;
        const int outer0 = f.OuterWidth();
        f.PopupMenu1->Item("veliknsk1")->Click();  // a screen wider than 790
        QVERIFY(std::abs(f.OuterWidth() - 800) <= 2);
        QCOMPARE(RowHeight(h), -18);
        QCOMPARE(f.dateLabels[0]->Font().height, -18);
        QVERIFY(f.dateLabels[0]->Font().bold);
        // Positions, sizes and other fonts follow the ratio.
        const double k = 800.0 / outer0;
        QVERIFY(std::abs(f.dateLabels[14]->Top() - (32 + 16 * 14) * k) <= 1.0);
        QVERIFY(std::abs(f.Panel2->Width() - 27 * k) <= 1.0);
        QCOMPARE(f.Panel2->Left() + f.Panel2->Width(), f.ClientWidth());
        QCOMPARE(f.Panel1->Width(), f.ClientWidth());
        QVERIFY(f.Label2->Font().height <= -17);
        QVERIFY(std::abs(f.ClientHeight() - 274 * k) <= 1.0);
        f.malink1Click();
        QVERIFY(std::abs(f.OuterWidth() - 460) <= 2);
        QCOMPARE(RowHeight(h), -12);
        f.mal1Click();
        QVERIFY(std::abs(f.OuterWidth() - 540) <= 2);
        QCOMPARE(RowHeight(h), -13);
        f.velk1Click();
        QVERIFY(std::abs(f.OuterWidth() - 640) <= 2);
        QCOMPARE(RowHeight(h), -15);
        h.screenWidth = 790;  // not wider than 790: "velikánské" is "větší"
        f.veliknsk1Click();
        QVERIFY(std::abs(f.OuterWidth() - 640) <= 2);
        QCOMPARE(RowHeight(h), -15);
    }
};
KAL_WIN_SUITE(ScaleTest);

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void savedInItsWrittenForm() {
        Harness h;
        h.start();
        h.form->mal1Click();
        h.form->MoveOuter(120, 80);
        QTRY_COMPARE(h.form->OuterLeft(), 120);
        h.form->PopupMenu1->Item("ulovelikostapolohu1")->Click();
        QCOMPARE(ReadBytes(h.file("liturden.ini")), "120\r\n80\r\n" + std::to_string(h.form->OuterWidth()) + "\r\n");
        h.form->MoveOuter(-4, 10);
        QTRY_COMPARE(h.form->OuterLeft(), -4);
        h.form->saveWindowPlacement();
        QVERIFY(ReadBytes(h.file("liturden.ini")).rfind("-4\r\n10\r\n", 0) == 0);
    }

    void appliedAtTheNextStart_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("left");   // kCentred: not moved
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");  // 0: design size, font rule not applied
        QTest::newRow("good") << QByteArray("120\r\n80\r\n640\r\n") << 120 << 80 << 640;
        QTest::newRow("extra text") << QByteArray("  120 px\r\n80;\r\n640 wide\r\n") << 120 << kCentred << 0;
        QTest::newRow("extra words") << QByteArray("120 left\r\n80 top\r\n640 width\r\n") << 120 << 80 << 640;
        QTest::newRow("upper-case name") << QByteArray("") << kCentred << kCentred << 0;
        QTest::newRow("first line not a number") << QByteArray("abc\r\n80\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("width missing") << QByteArray("120\r\n80\r\n") << 120 << 80 << 0;
        QTest::newRow("width zero") << QByteArray("120\r\n80\r\n0\r\n") << 120 << 80 << 0;
        QTest::newRow("width negative") << QByteArray("120\r\n80\r\n-640\r\n") << 120 << 80 << 0;
        QTest::newRow("width absurd") << QByteArray("120\r\n80\r\n99999\r\n") << 120 << 80 << 0;
        QTest::newRow("LF only") << QByteArray("30\n40\n460\n") << 30 << 40 << 460;
        // No screen shows it: the window stays centred in its design size.
        QTest::newRow("far right and below") << QByteArray("5000\r\n5000\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far left") << QByteArray("-5000\r\n10\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far above") << QByteArray("10\r\n-5000\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far off, width missing") << QByteArray("5000\r\n") << kCentred << kCentred << 0;
        // Partly off an edge: applied as saved.
        QTest::newRow("partly off left and top") << QByteArray("-300\r\n-100\r\n640\r\n") << -300 << -100 << 640;
        QTest::newRow("partly off the right") << QByteArray("790\r\n10\r\n540\r\n") << 790 << 10 << 540;
        QTest::newRow("partly off the bottom") << QByteArray("10\r\n790\r\n460\r\n") << 10 << 790 << 460;
    }
    void appliedAtTheNextStart() {
        QFETCH(QByteArray, ini);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        Harness h;
        const bool upper = QByteArray(QTest::currentDataTag()) == "upper-case name";
        if (upper) ini = "33\r\n44\r\n800\r\n";
        WriteBytes(h.file(upper ? "LITURDEN.INI" : "liturden.ini"), ini.toStdString());
        h.start();
        if (QByteArray(QTest::currentDataTag()) == "partly off left and top" && h.form->frameGeometry().width() > h.form->width())
            QSKIP("the offscreen platform pushes a framed window back over the left and top edges");
        if (upper) {
            left = 33;
            top = 44;
            width = 800;
        }
        // Where the window opens without a settings file: centred on the screen.
        const QRect desk = QGuiApplication::primaryScreen()->geometry();
        const QSize outer = h.form->frameGeometry().size();
        const QPoint design(desk.x() + (desk.width() - outer.width()) / 2,
                            desk.y() + (desk.height() - outer.height()) / 2);
        QTRY_COMPARE(h.form->OuterLeft(), left == kCentred ? design.x() : left);
        QTRY_COMPARE(h.form->OuterTop(), top == kCentred ? design.y() : top);
        if (width) {
            QVERIFY(std::abs(h.form->OuterWidth() - width) <= 2);
            QCOMPARE(RowHeight(h), win::RowFontHeightForWidth(width));
        } else {
            QCOMPARE(h.form->ClientWidth(), 532);
            QCOMPARE(RowHeight(h), -13);
        }
        QVERIFY(h.dialogs.messages.empty());
    }

    // Saved, restored, saved again: the width never drifts, whatever the frame.
    void savedWidthComesBackExactly() {
        const QByteArray framed = qgetenv("KAL_EXPECT_FRAME");
        for (int width : {460, 461, 499, 500, 533, 536, 540, 589, 590, 639, 640, 769, 770, 799, 800, 801, 1000}) {
            const std::string ini = "100\r\n50\r\n" + std::to_string(width) + "\r\n";
            for (int restart = 0; restart < 3; ++restart) {
                Harness h;
                WriteBytes(h.file("liturden.ini"), ini);
                h.start();
                if (!framed.isEmpty())  // the run knows which kind of window system it has
                    QCOMPARE(h.form->frameGeometry().width() > h.form->width(), framed == "1");
                QCOMPARE(h.form->OuterWidth(), width);
                QCOMPARE(RowHeight(h), win::RowFontHeightForWidth(width));
                QCOMPARE(h.form->Panel1->Width(), h.form->ClientWidth());
                h.form->saveWindowPlacement();
                QCOMPARE(ReadBytes(h.file("liturden.ini")), ini);
            }
        }
    }

    void menuSizeSurvivesRestarts() {
        std::string ini;
        {
            Harness h;
            h.start();
            h.form->veliknsk1Click();
            h.form->saveWindowPlacement();
            ini = ReadBytes(h.file("liturden.ini"));
        }
        for (int restart = 0; restart < 3; ++restart) {
            Harness h;
            WriteBytes(h.file("liturden.ini"), ini);
            h.start();
            QCOMPARE(RowHeight(h), -18);
            h.form->saveWindowPlacement();
            QCOMPARE(ReadBytes(h.file("liturden.ini")), ini);
        }
    }
};
KAL_WIN_SUITE(SettingsTest);

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void fifteenLinesAsShownInUtf8() {
        Harness h(5, 1, 1997);
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + std::to_string(h.day(6, 1, 1997)) + "\r\n\x9f" "aj\r\n");
        WriteBytes(h.file("liturden.sva"), "  6  1Tři králové\r\n");  // UTF-8 feast file
        h.start();
        h.form->selectedRow = 4;
        h.form->refillDayList();
        h.form->SpeedButton12->Click();
        const std::string out = ReadBytes(h.file("liturden.txt"));
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < out.size()) {
            const auto end = out.find("\r\n", at);
            QVERIFY(end != std::string::npos);
            lines.push_back(out.substr(at, end - at));
            at = end + 2;
        }
        QCOMPARE(lines.size(), std::size_t(15));
        // The rows as shown, in UTF-8 (the comment's č came from code page 852).
        QCOMPARE(lines[0], std::string("NEDĚLE   5. 1.1997 2 B  2.VAN "));
        QCOMPARE(lines[1], std::string("pondělí  6. 1.1997 2      VAN Tři králové | čaj"));
        QCOMPARE(lines[7], std::string("NEDĚLE  12. 1.1997 Křtu Páně  "));
        QCOMPARE(lines[8], std::string("pondělí 13. 1.1997 1      MEZ "));
        QCOMPARE(lines[14], std::string("NEDĚLE  19. 1.1997 2 B  2.MEZ "));
        QVERIFY(QString::fromUtf8(out.data(), qsizetype(out.size())).toUtf8() == QByteArray::fromStdString(out));
        QCOMPARE(h.opener.opened, (std::vector<std::filesystem::path>{h.file("liturden.txt")}));
        // A second export overwrites.
        h.form->SpeedButton7Click();
        h.form->SpeedButton7Click();
        h.form->exportDayList();
        const std::string again = ReadBytes(h.file("liturden.txt"));
        std::size_t lineEnds = 0;
        for (std::size_t i = again.find("\r\n"); i != std::string::npos; i = again.find("\r\n", i + 2)) ++lineEnds;
        QCOMPARE(lineEnds, std::size_t(15));
        QVERIFY(again.rfind("NEDĚLE  19. 1.1997", 0) == 0);
        QCOMPARE(h.opener.opened.size(), std::size_t(2));
    }
};
KAL_WIN_SUITE(ExportTest);

class SingleInstanceTest : public QObject {
    Q_OBJECT
    QString binary_;

    QString copyProgram(const QString& dir, const QString& name) {
        const QString target = dir + QLatin1Char('/') + name;
        QFile::copy(binary_, target);
        QFile(target).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }
    static QStringList Listing(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase() {
        binary_ = QString::fromUtf8(qgetenv("LITURDEN_BINARY"));
        if (binary_.isEmpty()) QSKIP("LITURDEN_BINARY not set");
    }

    void secondStartNotifiesAndEnds() {
        QTemporaryDir dir;
        const QString name = QStringLiteral("liturden-t%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        QProcess first;
        first.start(exe, {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.path() + "/zapisy.dat"), 10000);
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
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        QProcess fourth;
        fourth.start(exe, {});
        QVERIFY(fourth.waitForFinished(10000));
        QCOMPARE(fourth.exitCode(), 0);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        third.waitForFinished(5000);
    }

    void runningInstanceIsNotifiedAndComesToTheFront() {
        QTemporaryDir dir;
        const QString name = QStringLiteral("liturden-n%1").arg(::getpid());
        const QString exe = copyProgram(dir.path(), name);
        Harness h;
        h.start();
        win::InstanceChannel channel(win::InstanceChannelName(name));
        QVERIFY(channel.claim());
        int notified = 0;
        channel.onNotified = [&] {
            ++notified;
            h.form->bringToFront();
        };
        h.form->showMinimized();
        bool active = false;  // another program is in front
        ui::Env().applicationActive = [&active] { return active; };
        QProcess second;
        second.start(exe, {});
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(notified, 1);
        QVERIFY(!h.form->isMinimized());
        QCOMPARE(h.dialogs.beeps, 1);
        QCOMPARE(Listing(dir.path()), QStringList{name});
        // Already the active application: nothing happens, no beep.
        active = true;
        h.form->showMinimized();
        h.form->bringToFront();
        QVERIFY(h.form->isMinimized());
        QCOMPARE(h.dialogs.beeps, 1);
    }

    void informationArguments() {
        for (const char* arg : {"--help", "--version"}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
};
KAL_WIN_SUITE(SingleInstanceTest);

#include "placement_test.moc"
