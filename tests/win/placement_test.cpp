// Window sizes, the settings file and the export.
#include <QFileInfo>
#include <QTest>

#include <limits>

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
        f.scaleWindowTo(460);
        QVERIFY(std::abs(f.OuterWidth() - 460) <= 2);
        QCOMPARE(RowHeight(h), -12);
        f.scaleWindowTo(540);
        QVERIFY(std::abs(f.OuterWidth() - 540) <= 2);
        QCOMPARE(RowHeight(h), -13);
        f.scaleWindowTo(640);
        QVERIFY(std::abs(f.OuterWidth() - 640) <= 2);
        QCOMPARE(RowHeight(h), -15);
        h.screenWidth = 790;  // not wider than 790: "velikánské" is "větší"
        f.scaleToLargestSize();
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
        h.form->scaleWindowTo(540);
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
        QTest::newRow("LF only") << QByteArray("30\n40\n460\n") << 30 << 40 << 460;
        // Only the menu's sizes, 460 to 800: another width leaves the design size.
        QTest::newRow("width 100") << QByteArray("120\r\n80\r\n100\r\n") << 120 << 80 << 0;
        QTest::newRow("width 459") << QByteArray("120\r\n80\r\n459\r\n") << 120 << 80 << 0;
        QTest::newRow("width 801") << QByteArray("120\r\n80\r\n801\r\n") << 120 << 80 << 0;
        QTest::newRow("width 10000") << QByteArray("120\r\n80\r\n10000\r\n") << 120 << 80 << 0;
        QTest::newRow("width absurd") << QByteArray("120\r\n80\r\n99999\r\n") << 120 << 80 << 0;
        // The title bar out of reach: the window stays centred in its design size.
        QTest::newRow("far right and below") << QByteArray("5000\r\n5000\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far left") << QByteArray("-5000\r\n10\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far above") << QByteArray("10\r\n-5000\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("far off, width missing") << QByteArray("5000\r\n") << kCentred << kCentred << 0;
        QTest::newRow("smallest left") << QByteArray("-2147483648\r\n10\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("largest left") << QByteArray("2147483647\r\n10\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("smallest top") << QByteArray("10\r\n-2147483648\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("largest top") << QByteArray("10\r\n2147483647\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("title bar above the top") << QByteArray("-300\r\n-100\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("top just above the screen") << QByteArray("100\r\n-1\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("a sliver on the right") << QByteArray("790\r\n10\r\n540\r\n") << kCentred << kCentred << 0;
        QTest::newRow("less than a quarter on the right") << QByteArray("666\r\n10\r\n540\r\n") << kCentred << kCentred << 0;
        QTest::newRow("less than a quarter on the left") << QByteArray("-481\r\n10\r\n640\r\n") << kCentred << kCentred << 0;
        QTest::newRow("title bar below the bottom") << QByteArray("10\r\n795\r\n460\r\n") << kCentred << kCentred << 0;
        // Partly off an edge with the title bar in reach: applied as saved.
        QTest::newRow("partly off the left") << QByteArray("-300\r\n10\r\n640\r\n") << -300 << 10 << 640;
        QTest::newRow("a quarter on the right") << QByteArray("665\r\n10\r\n540\r\n") << 665 << 10 << 540;
        QTest::newRow("top at the screen's top") << QByteArray("100\r\n0\r\n640\r\n") << 100 << 0 << 640;
        QTest::newRow("only the title bar on the bottom") << QByteArray("10\r\n790\r\n460\r\n") << 10 << 790 << 460;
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
        if (QByteArray(QTest::currentDataTag()) == "partly off the left" && h.form->frameGeometry().width() > h.form->width())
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
        for (int width : {460, 461, 499, 500, 533, 536, 540, 589, 590, 639, 640, 769, 770, 799, 800}) {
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

    // Title bars on two screens side by side, the second one smaller, and a
    // panel that takes the top of the first.
    void titleBarReachableOnSomeScreen() {
        const std::vector<QRect> screens = {QRect(0, 30, 1920, 1050), QRect(1920, 0, 1280, 1024)};
        struct Case {
            const char* what;
            std::int64_t left, top;
            bool reachable;
        };
        const std::vector<Case> cases = {
            {"in the middle of the first", 600, 300, true},
            {"under the panel", 600, 10, false},
            {"just below the panel", 600, 30, true},
            {"on the second", 2200, 500, true},
            {"over both", 1700, 300, true},
            {"under the second's bottom, beside the first", 2200, 1040, false},
            {"on the first's bottom edge", 100, 1072, true},
            {"a pixel lower", 100, 1073, false},
            {"a quarter on the first", -480, 300, true},
            {"less than a quarter", -481, 300, false},
            {"a quarter on the second", 3200 - 160, 300, true},
            {"past the right edge", 3200 - 159, 300, false},
            {"smallest left", std::numeric_limits<std::int32_t>::min(), 300, false},
            {"largest left", std::numeric_limits<std::int32_t>::max(), 300, false},
            {"largest top", 600, std::numeric_limits<std::int32_t>::max(), false},
        };
        for (const Case& c : cases)
            QVERIFY2(win::TitleBarReachable(c.left, c.top, 640, 8, screens) == c.reachable, c.what);
        QVERIFY(!win::TitleBarReachable(600, 300, 640, 8, {}));
    }

    // Under Wayland a window has no place of its own on the screen: only
    // the width is applied, and saved beside the place another session saved.
    void onlyTheWidthWithoutWindowPositions() {
        const QRect desk = QGuiApplication::primaryScreen()->geometry();
        {
            Harness h;
            ui::Env().windowPositions = false;
            WriteBytes(h.file("liturden.ini"), "120\r\n80\r\n640\r\n");
            h.start();
            const QSize designOuter(532 + h.form->frameGeometry().width() - h.form->width(),
                                    274 + h.form->frameGeometry().height() - h.form->height());
            QCOMPARE(h.form->OuterLeft(), desk.x() + (desk.width() - designOuter.width()) / 2);
            QCOMPARE(h.form->OuterTop(), desk.y() + (desk.height() - designOuter.height()) / 2);
            QCOMPARE(h.form->OuterWidth(), 640);
            QCOMPARE(RowHeight(h), -15);
            h.form->scaleWindowTo(540);
            h.form->saveWindowPlacement();
            QCOMPARE(ReadBytes(h.file("liturden.ini")), "120\r\n80\r\n" + std::to_string(h.form->OuterWidth()) + "\r\n");
        }
        {
            // Nothing saved before: the place written is where the window stands centred.
            Harness h;
            ui::Env().windowPositions = false;
            h.start();
            h.form->MoveOuter(10, 20);
            h.form->saveWindowPlacement();
            const QPoint centred = h.form->CentredPosition();
            QCOMPARE(ReadBytes(h.file("liturden.ini")), std::to_string(centred.x()) + "\r\n" +
                                                            std::to_string(centred.y()) + "\r\n" +
                                                            std::to_string(h.form->OuterWidth()) + "\r\n");
        }
        {
            // A width outside the menu's sizes is not applied there either.
            Harness h;
            ui::Env().windowPositions = false;
            WriteBytes(h.file("liturden.ini"), "120\r\n80\r\n10000\r\n");
            h.start();
            QCOMPARE(h.form->ClientWidth(), 532);
        }
    }

    void menuSizeSurvivesRestarts() {
        std::string ini;
        {
            Harness h;
            h.start();
            h.form->scaleToLargestSize();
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
        h.form->selectRow(4);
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
        h.form->pageDown();
        h.form->pageDown();
        h.form->exportDayList();
        const std::string again = ReadBytes(h.file("liturden.txt"));
        std::size_t lineEnds = 0;
        for (std::size_t i = again.find("\r\n"); i != std::string::npos; i = again.find("\r\n", i + 2)) ++lineEnds;
        QCOMPARE(lineEnds, std::size_t(15));
        QVERIFY(again.rfind("NEDĚLE  19. 1.1997", 0) == 0);
        QCOMPARE(h.opener.opened.size(), std::size_t(2));
        QVERIFY(h.dialogs.messages.empty());
    }

    // No program took the file: the rows are written, and a message says where.
    void failedOpenerSaidWithTheFile() {
        Harness h;
        h.start();
        h.opener.succeeds = false;
        h.form->SpeedButton12->Click();
        QCOMPARE(h.opener.opened, (std::vector<std::filesystem::path>{h.file("liturden.txt")}));
        QVERIFY(ReadBytes(h.file("liturden.txt")).rfind("středa   5. 3.1997", 0) == 0);
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        const QString& said = h.dialogs.messages[0];
        QVERIFY2(said.contains(QString::fromStdString(h.file("liturden.txt").string())), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("xdg-open")), qPrintable(said));
    }
};
KAL_WIN_SUITE(ExportTest);

// The real opener, on a real window system: without a program that opens
// files the export says where the rows are.
class DesktopOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void missingOpenerSaidWithTheFile() {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
            QSKIP("needs the X11 platform, whose opener is xdg-open");
        QTemporaryDir bin;  // the only folder of PATH
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        Harness h;
        h.start();
        ui::Env().opener = &ui::SystemOpener();
        h.form->SpeedButton12->Click();
        QVERIFY(std::filesystem::exists(h.file("liturden.txt")));
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        const QString file = QString::fromStdString(h.file("liturden.txt").string());
        QVERIFY2(h.dialogs.messages[0].contains(file), qPrintable(h.dialogs.messages[0]));
        // With an opener there it is handed the file, and nothing is said.
        const QString opener = bin.path() + QStringLiteral("/xdg-open");
        WriteBytes(opener.toStdString(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log.part\" && /bin/mv \"$0.log.part\" \"$0.log\"\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        h.dialogs.messages.clear();
        h.form->SpeedButton12->Click();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opener + QStringLiteral(".log")), 10000);
        QVERIFY(h.dialogs.messages.empty());
        QVERIFY(QString::fromStdString(ReadBytes((opener + QStringLiteral(".log")).toStdString())).contains(QStringLiteral("liturden.txt")));
        // An opener that finds no program for the file (xdg-open's exit 3)
        // fails after it started: that is said too.
        WriteBytes(opener.toStdString(), "#!/bin/sh\nexit 3\n");
        h.form->SpeedButton12->Click();
        QTRY_COMPARE_WITH_TIMEOUT(h.dialogs.messages.size(), std::size_t(1), 10000);
        qputenv("PATH", path);
        QVERIFY2(h.dialogs.messages[0].contains(file), qPrintable(h.dialogs.messages[0]));
    }
};
KAL_WIN_SUITE(DesktopOpenerTest);


#include "placement_test.moc"
