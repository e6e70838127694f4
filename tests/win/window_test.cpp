// The main window from its creation through every command.
#include <QElapsedTimer>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;

namespace {
// The selected row is backed by kWhite and the others by kSilver; weekend dates are written in
// kDarkRed, other dates in kBlack. kWhite also serves below as the expected mark of a white feast.
const QColor kWhite(255, 255, 255), kSilver(192, 192, 192), kDarkRed(128, 0, 0), kBlack(0, 0, 0);
}

// What the first activation reads, shows and writes. The files go into the temporary directory
// before start(), because the form loads them at its first activation and ignores later changes to
// them.
class FirstActivationTest : public QObject {
    Q_OBJECT
private slots:
    // create() alone leaves the form unshown, so these are the values it holds before any file is
    // read: today in row 0, no comments, and Catholic mode on until a KATOL=0 line turns it off.
    void createdStateBeforeActivation() {
        Harness h;
        h.create();
        QCOMPARE(h.form->comments().count(), 0);
        QCOMPARE(h.form->days().selectedRow(), 0);
        QVERIFY(h.form->catholicMode());
        QVERIFY(!h.form->activated());
        QVERIFY(!h.form->Panel3->Visible());
        QCOMPARE(h.form->ClientWidth(), 532);
        QCOMPARE(h.form->ClientHeight(), 274);
        QCOMPARE(h.form->windowTitle(), QStringLiteral("Kalendář"));
        // Nothing is read before the window is first activated.
        QVERIFY(!std::filesystem::exists(h.file("zapisy.dat")));
    }

    // With no files present the list starts at today's date, row 0 selected. Today is a Wednesday,
    // so the first Saturday is row 3 and the weekend pair comes again seven rows later, in rows 10
    // and 11.
    void todaySelectedOnTopWithWeekendsInDarkRed() {
        Harness h;  // Wednesday 5 March 1997
        h.start();
        QVERIFY(h.form->activated());
        QCOMPARE(h.form->days().firstDay(), h.day(5, 3, 1997));
        // The weekday is padded to eight characters and day and month to two each, so that " 5."
        // here and "19." in row 14 end in the same column of the monospaced font.
        QCOMPARE(h.rowDate(0), Cp("středa   5. 3.1997"));
        QCOMPARE(h.rowDate(14), Cp("středa  19. 3.1997"));
        for (int r = 0; r < 15; ++r) {
            const QColor back = r == 0 ? kWhite : kSilver;
            QCOMPARE(h.form->dateLabels[r]->Color(), back);
            QCOMPARE(h.form->liturgyLabels[r]->Color(), back);
            QCOMPARE(h.form->noteLabels[r]->Color(), back);
            const bool weekend = r == 3 || r == 4 || r == 10 || r == 11;  // 8/9 and 15/16 March
            QCOMPARE(h.form->dateLabels[r]->TextColor(), weekend ? kDarkRed : kBlack);
            QCOMPARE(h.form->dateLabels[r]->Tag, r);
            QCOMPARE(h.form->noteLabels[r]->Tag, r);
        }
        // Sunday's name is in capitals, Saturday's weekend mark is its colour alone.
        QCOMPARE(h.rowDate(4), Cp("NEDĚLE   9. 3.1997"));
        // A start without a comments file leaves a new one behind, holding just the count: zero,
        // right-aligned in three characters.
        QCOMPARE(ReadBytes(h.file("zapisy.dat")), std::string("  0\r\n"));
        QCOMPARE(h.form->Panel3->Left(), 0);
        QCOMPARE(h.form->Panel3->Top(), 0);
        QVERIFY(h.dialogs.messages.empty());
        // The window's design size stays without a settings file; rows keep -13.
        QCOMPARE(h.form->dateLabels[0]->Font().height, -13);
    }

    void noPlaceholderCaptionIsEverShown() {
        Harness h;
        // A count of 401 makes the comments file unreadable, which brings up a message box during
        // the first activation. That is the moment when half-filled rows would be visible behind
        // the box.
        WriteBytes(h.file("zapisy.dat"), "401\r\n");  // a message at the start
        h.create();
        // Gathers the 45 captions of the three columns in a fixed order, dates first, so behind[0]
        // further down is the date of row 0.
        auto captions = [&h] {
            std::vector<std::string> all;
            for (const auto* group : {&h.form->dateLabels, &h.form->liturgyLabels, &h.form->noteLabels})
                for (const ui::TLabel* l : *group) all.push_back(l->Caption());
            return all;
        };
        auto noPlaceholder = [](const std::vector<std::string>& all) {
            // rfind with position 0 can match at the very start only, so this is a prefix test:
            // "Label7" counts as a placeholder, a text with "Label" further in does not.
            for (const auto& c : all)
                if (c.rfind("Label", 0) == 0) return false;
            return true;
        };
        QVERIFY(noPlaceholder(captions()));
        h.form->show();
        QVERIFY(noPlaceholder(captions()));
        // Behind the message the calendar is already there.
        std::vector<std::string> behind;
        // The hook runs inside showMessage(), while the form is still waiting for the box to
        // close. The captions it copies are therefore those the user sees behind the message.
        h.dialogs.onMessage = [&] { behind = captions(); };
        h.start();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(behind[0], Cp("středa   5. 3.1997"));
        // Equal lists mean that the rows were complete before the message and that nothing was
        // filled in or changed after it.
        QCOMPARE(behind, captions());
    }

    void laterActivationsReadNothing() {
        Harness h;
        h.start();
        // Replaces the file with one that holds a comment for the day in row 0. If a later
        // activation read it, rowNote(0) would become "new" and the count 1.
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + std::to_string(h.day(5, 3, 1997)) + "\r\nnew\r\n");
        h.form->oneDayDown();
        // Called directly, as for a window that comes to the front again. The selection must stay
        // in row 1: going back to row 0 would mean that the first-activation work had run twice.
        h.form->windowActivated();
        QCOMPARE(h.form->days().selectedRow(), 1);
        QCOMPARE(h.rowNote(0), std::string());
        QCOMPARE(h.form->comments().count(), 0);
    }

    void commentsAndFeastsShownInRows() {
        Harness h;
        // The file is a count, then a day number line and a text line for each comment. The two
        // files differ in encoding: byte 0x9f shows as č here, while 0x9d shows as ť in the feasts
        // file. The literals are split after the escape because a hex escape would otherwise
        // swallow the following "a" as another digit.
        WriteBytes(h.file("zapisy.dat"), "2\r\n" + std::to_string(h.day(6, 3, 1997)) +
                                             "\r\n\x9f" "aj \x96\r\n" + std::to_string(h.day(5, 3, 1997)) + "\r\nabc\r\n");
        // A line starting with a slash is a remark. In a feast line the day and the month take
        // three characters each and the name follows at once, so "  6  3Jan" is Jan on 6 March.
        WriteBytes(h.file("liturden.sva"), "/ my feasts\r\n  6  3Jan\r\n  5  3Pe\x9d" "a\r\n");
        h.start();
        // Where a day has both, the feast comes first and the user's comment follows after " | ".
        QCOMPARE(h.rowNote(0), Cp("Peťa | abc"));
        QCOMPARE(h.rowNote(1), Cp("Jan | čaj ľ"));
        // Entries count from 1 and stay in file order: 6 March was written first and remains entry
        // 1. The stored text keeps the file's own bytes; the conversion happens for the row's
        // caption.
        QCOMPARE(h.form->comments().entry(1).text, std::string("\x9f" "aj \x96"));
        QCOMPARE(h.form->comments().entry(2).text, std::string("abc"));
        QCOMPARE(h.form->comments().count(), 2);
    }

    // Both files exist under upper-case names alone, and both must be found: the comment appears
    // in row 0 and KATOL=0 takes effect.
    void upperCaseFilesFromAnOldInstallation() {
        Harness h;
        WriteBytes(h.file("ZAPISY.DAT"), "1\r\n" + std::to_string(h.day(5, 3, 1997)) + "\r\nold\r\n");
        WriteBytes(h.file("LITURDEN.SVA"), "KATOL=0\r\n");
        h.start();
        QCOMPARE(h.rowNote(0), std::string("old"));
        QVERIFY(!h.form->catholicMode());
        // A start that finds no comments creates zapisy.dat. Here that would put an empty second
        // file beside the old one, so its absence shows that the old file was the one in use.
        QVERIFY(!std::filesystem::exists(h.file("zapisy.dat")));
    }

    // KALENDAR=cz turns on the computed calendar. The list starts on Thursday 24 December 2026, so
    // rows 1 to 4 are the 25th to the 28th, with a Saturday in row 2 and a Sunday in row 3.
    void computedCalendarNamesTheDaysAndMarksTheirColours() {
        Harness h(24, 12, 2026);
        WriteBytes(h.file("liturden.sva"), "/ x\r\nKALENDAR=cz\r\n 28 12Moje\r\n");
        h.start();
        QVERIFY(h.dialogs.messages.empty());
        QCOMPARE(h.rowNote(1), Cp("Narození Páně"));
        QCOMPARE(h.rowNote(2), Cp("Sv. Štěpána, prvomučedníka"));
        QCOMPARE(h.rowNote(3), std::string());  // Holy Family: the row's movable feast says it
        QCOMPARE(h.form->liturgyLabels[3]->Caption(), std::string("Sv. Rodiny"));
        // The user's line for 28 December replaces the computed name, but not the colour: row 4 is
        // still expected to be red in the table below.
        QCOMPARE(h.rowNote(4), std::string("Moje"));  // the user's own day wins
        const QColor violet = win::LiturgicalColour(Colour::Violet), red = win::LiturgicalColour(Colour::Red);
        const std::pair<int, QColor> expected[] = {{0, violet}, {1, kWhite}, {2, red}, {3, kWhite}, {4, red}};
        for (const auto& [r, colour] : expected) {
            // Each mark is checked for its fill, its edge and its place. It must end at or before
            // the left side of the date label, so that the label's background cannot cover it.
            const ui::TShape* mark = h.form->colourMarks[r];
            QVERIFY(mark->Visible());
            QCOMPARE(mark->Brush, colour);
            // White is edged to show on the grey form; the others are not.
            QCOMPARE(mark->Pen.has_value(), colour == kWhite);
            QVERIFY(mark->Left() + mark->Width() <= h.form->dateLabels[r]->Left());
        }
        // Guards the table above: if two of these colours were equal, a mark in the wrong colour
        // could still pass.
        QVERIFY(red != violet && violet != kWhite && red != kBlack);
        // The row's texts keep their colours.
        QCOMPARE(h.form->dateLabels[0]->Color(), kWhite);
        // 26 December is a Saturday, so its date is dark red for the weekend; the red of the feast
        // stays on the mark.
        QCOMPARE(h.form->dateLabels[2]->TextColor(), kDarkRed);
        QCOMPARE(h.form->liturgyLabels[1]->Color(), kSilver);
        // Moving down redraws row 0 as no longer selected. Its mark must come through that with
        // the colour of its own day.
        h.form->oneDayDown();
        QCOMPARE(h.form->colourMarks[0]->Brush, violet);
    }

    // An unknown calendar name switches nothing on: no marks, and no computed name in row 2. The
    // user's feast in the line before it still loads, so one bad line does not cost the rest of
    // the file.
    void withoutTheSwitchNoMarkAndAnUnknownLayerIsReported() {
        Harness h(24, 12, 2026);
        WriteBytes(h.file("liturden.sva"), " 25 12Vanoce\r\nKALENDAR=brmo\r\n");
        h.start();
        for (const ui::TShape* mark : h.form->colourMarks) QVERIFY(!mark->Visible());
        QCOMPARE(h.rowNote(1), std::string("Vanoce"));
        QCOMPARE(h.rowNote(2), std::string());
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        // The message gives the file, the line counted from 1 and the unknown word. KALENDAR
        // stands second in this file, hence "řádek 2".
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("liturden.sva, řádek 2")));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("brmo")));
    }

    // KATOL=0 wins over a valid KALENDAR=cz, here with the KATOL line coming second. Row 1 is
    // Christmas Day, which would have a name and a mark if the calendar were on.
    void katolZeroKeepsTheCalendarOff() {
        Harness h(24, 12, 2026);
        WriteBytes(h.file("liturden.sva"), "KALENDAR=cz\r\nKATOL=0\r\n");
        h.start();
        QCOMPARE(h.rowNote(1), std::string());
        for (const ui::TShape* mark : h.form->colourMarks) QVERIFY(!mark->Visible());
    }

    // Without Catholic mode the legend gets another text in Label5 and loses Label6 with Shape5,
    // while Label7 stays.
    void nonCatholicModeLegend() {
        Harness h(9, 3, 1997);
        WriteBytes(h.file("liturden.sva"), "/x\r\nKATOL=0\r\n");
        h.start();
        QVERIFY(!h.form->catholicMode());
        QCOMPARE(h.form->Label5->Caption(), Cp("pohyblivé svátky"));
        QVERIFY(!h.form->Label6->Visible() && !h.form->Shape5->Visible());
        QVERIFY(h.form->Label7->Visible());
        // The column of movable feasts still works in this mode. Easter 1997 fell on 30 March,
        // which makes 9 March the fourth Sunday of Lent; the caption is padded with five blanks.
        QCOMPARE(h.form->liturgyLabels[0]->Caption(), std::string("     4.POS"));
    }

    void unreadableCommentsFileShownAndNeverWritten() {
        Harness h;
        // The file promises 401 comments and holds none. The bytes are kept to compare at the end,
        // because a file the program could not read must not be overwritten with what little it
        // has in memory.
        const std::string bad = "401\r\n";
        WriteBytes(h.file("zapisy.dat"), bad);
        WriteBytes(h.file("liturden.sva"), "  5  3Feast\r\n");
        h.start();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("zapisy.dat")));
        QCOMPARE(h.rowNote(0), std::string("Feast"));  // the calendar is still there
        // The scripted user would say OK to the text and Yes to the warning. If either command
        // went ahead despite the unreadable file, these answers would let it through and the
        // checks below would fail.
        h.dialogs.inputAnswers.push_back(QStringLiteral("x"));
        h.form->editSelectedComment();
        h.dialogs.warningAnswers.push_back(true);
        h.form->pruneBeforeSelected();
        // Editing is refused before its input box opens. The three messages are one from the start
        // and one for each refused command.
        QVERIFY(h.dialogs.inputsOpened.empty());
        QCOMPARE(h.dialogs.messages.size(), std::size_t(3));
        QVERIFY(!h.dialogs.messages[1].isEmpty());
        QCOMPARE(ReadBytes(h.file("zapisy.dat")), bad);
    }

    void tooManyFeastsEndsTheProgram() {
        Harness h;
        std::string sva;
        for (int i = 0; i < 401; ++i) sva += "  1  1x\r\n";
        WriteBytes(h.file("liturden.sva"), sva);
        h.start();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(h.dialogs.messages[0], QStringLiteral("moc svatků v liturden.sva"));
        QVERIFY(!h.form->isVisible());
    }

    // The other side of the limit. The lines are identical, so repeated entries count one by one
    // and are not merged.
    void exactlyFourHundredFeastsLoad() {
        Harness h;
        std::string sva;
        for (int i = 0; i < 400; ++i) sva += "  1  1x\r\n";
        WriteBytes(h.file("liturden.sva"), sva);
        h.start();
        QVERIFY(h.dialogs.messages.empty());
        QVERIFY(h.form->isVisible());
    }
};
// Registers the class under its own name, which is the first argument that makes the executable
// run this suite. The object is static, so this happens before main() looks into the registry.
KAL_WIN_SUITE(FirstActivationTest);

// The commands, worked in three ways: Click() on a button, QTest events sent to a widget, and
// mouse events sent to the native window so that Qt finds the label under the pointer itself. The
// results are read from the list, the labels and the scripted dialogs.
class CommandsTest : public QObject {
    Q_OBJECT
    static void key(Harness& h, Qt::Key k) { QTest::keyClick(h.form, k); }

private slots:
    // Each button, key, click and menu item, as the user works them, runs its own command.
    void everyTriggerRunsItsCommand() {
        // Runs a table of triggers. Before each one the list is put in the same known position,
        // and afterwards a condition is checked that holds for that trigger's command and did not
        // hold before it.
        Harness h;
        h.start();
        const DayNumber today = h.day(5, 3, 1997);
        auto& f = *h.form;
        auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
        // The click goes to the window, so the point is converted to the form's coordinates. A
        // label is 15 pixels high, and 7 is its middle.
        auto rowAt = [&h](int r) { return h.form->noteLabels[r]->mapTo(h.form, QPoint(10, 7)); };
        // Far enough back that "today" is a visible jump: 5 March is not among the 15 rows that
        // start 30 days earlier.
        const DayNumber from = today - 30;
        auto at = [&f](DayNumber first, int row) { return f.days().firstDay() == first && f.days().selectedRow() == row; };
        int dates = 0;
        // Counts the openings of the date dialog and cancels it, so the case can tell that the
        // dialog came up while the list stays where it was.
        h.dateAnswer = [&dates](ui::TForm&) { return ++dates, int(ui::mrCancel); };
        struct Case {
            const char* trigger;
            std::function<void()> act;
            std::function<bool()> ran;
        };
        // The order of the cases matters. The counters add up over the table: the button opens the
        // first input box, Enter the second, the double click the third. Each case that hides the
        // legend needs the one before it to have shown it. SpeedButton1 comes last because it
        // closes the window. No answers are queued, so input boxes are cancelled and the warning
        // is declined.
        const std::vector<Case> cases = {
            {"SpeedButton11", [&] { click(f.SpeedButton11); }, [&] { return at(from, 4); }},
            {"SpeedButton10", [&] { click(f.SpeedButton10); }, [&] { return at(from, 6); }},
            {"SpeedButton6", [&] { click(f.SpeedButton6); }, [&] { return at(from, 0); }},
            {"Page Up", [&] { key(h, Qt::Key_PageUp); }, [&] { return at(from, 0); }},
            {"SpeedButton7", [&] { click(f.SpeedButton7); }, [&] { return at(from, 14); }},
            {"Page Down", [&] { key(h, Qt::Key_PageDown); }, [&] { return at(from, 14); }},
            {"SpeedButton4", [&] { click(f.SpeedButton4); }, [&] { return at(today, 0); }},
            {"Home", [&] { key(h, Qt::Key_Home); }, [&] { return at(today, 0); }},
            {"SpeedButton3", [&] { click(f.SpeedButton3); }, [&] { return dates == 1; }},
            {"click on a row", [&] { QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, rowAt(9)); },
             [&] { return at(from, 9); }},
            {"SpeedButton5", [&] { click(f.SpeedButton5); }, [&] { return h.dialogs.inputsOpened.size() == 1; }},
            {"Enter", [&] { key(h, Qt::Key_Return); }, [&] { return h.dialogs.inputsOpened.size() == 2; }},
            {"double click on a row", [&] { QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, {}, rowAt(2)); },
             [&] { return h.dialogs.inputsOpened.size() == 3 && at(from, 2); }},
            {"SpeedButton2", [&] { click(f.SpeedButton2); }, [&] { return h.dialogs.warnings.size() == 1; }},
            {"SpeedButton9", [&] { click(f.SpeedButton9); }, [&] { return f.Panel3->Visible(); }},
            {"Button1", [&] { click(f.Button1); }, [&] { return !f.Panel3->Visible(); }},
            {"F1", [&] { key(h, Qt::Key_F1); }, [&] { return f.Panel3->Visible(); }},
            {"Esc on Button1", [&] { QTest::keyClick(f.Button1, Qt::Key_Escape); }, [&] { return !f.Panel3->Visible(); }},
            {"SpeedButton12", [&] { click(f.SpeedButton12); }, [&] { return h.opener.opened.size() == 1; }},
            {"malink1", [&] { f.PopupMenu1->Item("malink1")->action()->trigger(); },
             [&] { return std::abs(f.OuterWidth() - 460) <= 2; }},
            {"mal1", [&] { f.PopupMenu1->Item("mal1")->action()->trigger(); },
             [&] { return std::abs(f.OuterWidth() - 540) <= 2; }},
            {"velk1", [&] { f.PopupMenu1->Item("velk1")->action()->trigger(); },
             [&] { return std::abs(f.OuterWidth() - 640) <= 2; }},
            {"veliknsk1", [&] { f.PopupMenu1->Item("veliknsk1")->action()->trigger(); },
             [&] { return std::abs(f.OuterWidth() - 800) <= 2; }},
            {"ulovelikostapolohu1", [&] { f.PopupMenu1->Item("ulovelikostapolohu1")->action()->trigger(); },
             [&] { return std::filesystem::exists(h.file("liturden.ini")); }},
            {"SpeedButton8", [&] { click(f.SpeedButton8); }, [&] { return f.isMinimized(); }},
            {"Esc", [&] { key(h, Qt::Key_Escape); }, [&] { return f.isMinimized(); }},
            {"SpeedButton1", [&] { click(f.SpeedButton1); }, [&] { return !f.isVisible(); }},
        };
        for (const Case& c : cases) {
            // From the middle of a list that does not start today, in a restored window.
            if (f.isMinimized()) {
                // The Esc case follows the one for SpeedButton8, which minimises the window.
                // Without restoring it first, Esc would pass even if it did nothing.
                f.showNormal();
                f.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&f, 3000));
            }
            // Row 5 differs from every row the cases expect, so a trigger that does nothing cannot
            // pass. It also leaves room for Page Up and Page Down to move the selection without
            // scrolling.
            h.showFrom(from, 5);
            c.act();
            QVERIFY2(c.ran(), c.trigger);
        }
    }

    // A page command works in two stages: the first goes to the edge row of the list, and only
    // from that edge row does the next one scroll.
    void pagingByButtonAndKey() {
        Harness h;
        h.start();
        const DayNumber today = h.day(5, 3, 1997);
        h.form->selectRow(5);
        key(h, Qt::Key_PageUp);  // only the selection moves
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.form->days().firstDay(), today);
        // The selection is now in row 0, so this scrolls. The step is 14 days for 15 rows, so one
        // day stays in view: 5 March goes from the top row to row 14.
        h.form->SpeedButton6->Click();
        QCOMPARE(h.form->days().firstDay(), today - 14);
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.rowDate(14), Cp("středa   5. 3.1997"));
        // From row 0 Page Down goes to row 14 and leaves the first day alone; the button after it
        // then scrolls the 14 days forward again.
        key(h, Qt::Key_PageDown);
        QCOMPARE(h.form->days().selectedRow(), 14);
        QCOMPARE(h.form->days().firstDay(), today - 14);
        h.form->SpeedButton7->Click();
        QCOMPARE(h.form->days().firstDay(), today);
        QCOMPARE(h.form->days().selectedRow(), 14);
        // After a scroll the selection stays in the edge row, and the highlight must be there and
        // not in row 0.
        QCOMPARE(h.form->dateLabels[14]->Color(), kWhite);
        QCOMPARE(h.form->dateLabels[0]->Color(), kSilver);
        key(h, Qt::Key_PageDown);
        QCOMPARE(h.form->days().firstDay(), today + 14);
    }

    void oneDayMovesRedrawTwoRowsAndScrollAtTheEdges() {
        Harness h;
        h.start();
        const DayNumber today = h.day(5, 3, 1997);
        h.form->SpeedButton11->Click();  // up in row 0 scrolls back
        QCOMPARE(h.form->days().firstDay(), today - 1);
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.rowDate(0), Cp("úterý    4. 3.1997"));
        // Inside the list only the two rows change: a caption planted elsewhere survives.
        h.form->noteLabels[7]->SetCaption("planted");
        // A step inside the list repaints the row left and the row entered, here 0 and 1. Row 7 is
        // neither, so the planted text tells a two-row repaint from a full one.
        h.form->SpeedButton10->Click();
        QCOMPARE(h.form->days().selectedRow(), 1);
        QCOMPARE(h.form->dateLabels[0]->Color(), kSilver);
        QCOMPARE(h.form->dateLabels[1]->Color(), kWhite);
        QCOMPARE(h.form->noteLabels[7]->Caption(), std::string("planted"));
        h.form->SpeedButton11->Click();
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.form->dateLabels[0]->Color(), kWhite);
        QCOMPARE(h.form->dateLabels[1]->Color(), kSilver);
        h.form->selectRow(14);
        h.form->SpeedButton10->Click();  // down in row 14 scrolls forward
        QCOMPARE(h.form->days().firstDay(), today);
        QCOMPARE(h.form->days().selectedRow(), 14);
        // Scrolling gives row 7 another day, so its caption is written anew and the planted text
        // is gone.
        QCOMPARE(h.form->noteLabels[7]->Caption(), std::string());
    }

    void todayByHomeAndButtonAndDayArithmeticWraps() {
        Harness h;
        h.start();
        // Row 3 shows the largest day number that fits. Rows 4 to 14, the selected row 9 among
        // them, lie past it, so filling the list has to cope with the overflow.
        h.showFrom(2147483647 - 3, 9);  // rows past the largest day number wrap, without a fault
        key(h, Qt::Key_Home);
        QCOMPARE(h.form->days().firstDay(), h.day(5, 3, 1997));
        QCOMPARE(h.form->days().selectedRow(), 0);
        // The first call goes to row 14 and the second scrolls. Both the first day and the row
        // then differ from today's, and the button has to restore both.
        h.form->pageDown();
        h.form->pageDown();
        h.form->SpeedButton4->Click();
        QCOMPARE(h.form->days().firstDay(), h.day(5, 3, 1997));
        QCOMPARE(h.form->days().selectedRow(), 0);
    }

    void clickSelectsAndDoubleClickEdits() {
        Harness h;
        h.start();
        // Through the window system, as a mouse would: press, release, press again quickly.
        auto at = [&h](ui::TLabel* l) { return l->mapTo(h.form, QPoint(10, l->height() / 2)); };
        // The row is selected by the press on its label; a single click opens no editor.
        QTest::mouseClick(h.form->windowHandle(), Qt::LeftButton, {}, at(h.form->noteLabels[6]));
        QCOMPARE(h.form->days().selectedRow(), 6);
        QCOMPARE(h.form->dateLabels[6]->Color(), kWhite);
        h.dialogs.inputAnswers.push_back(QStringLiteral("hello"));
        // The double click lands in another row and another column. It must select row 9 first and
        // then edit, or the text would go to row 6, which was selected before.
        QTest::mouseDClick(h.form->windowHandle(), Qt::LeftButton, {}, at(h.form->liturgyLabels[9]));
        QCOMPARE(h.form->days().selectedRow(), 9);
        QCOMPARE(h.dialogs.inputsOpened.size(), std::size_t(1));
        QCOMPARE(h.rowNote(9), std::string("hello"));
        // Row 9 is 5 + 9 = 14 March. The text is looked up by its day here, apart from the caption
        // in the row.
        QCOMPARE(h.form->comments().commentFor(h.day(14, 3, 1997)), std::string_view("hello"));
        // Enter and the "text" button open the same editor on the selected day.
        h.dialogs.inputAnswers.push_back(QStringLiteral("bye"));
        key(h, Qt::Key_Return);
        // The box opens with the day's present text, which shows that the edit before was stored
        // and that Enter works on the same day.
        QCOMPARE(h.dialogs.inputsOpened.back(), QStringLiteral("hello"));
        QCOMPARE(h.rowNote(9), std::string("bye"));
        // An empty answer is Cancel. The box still opens with "bye", the text accepted just
        // before.
        h.dialogs.inputAnswers.push_back(std::nullopt);
        h.form->SpeedButton5->Click();
        QCOMPARE(h.dialogs.inputsOpened.back(), QStringLiteral("bye"));
        // The scripted dialog joins the box's title and its prompt with a bar, so one comparison
        // covers both.
        QCOMPARE(h.dialogs.inputCaptions.back(), QStringLiteral("Vstup komentáře|Změnit text: "));
    }

    void wheelNotchMovesOneDay() {
        Harness h;
        h.start();
        const DayNumber today = h.day(5, 3, 1997);
        // A delta of 120 is one notch of a common wheel, and a negative delta turns it towards the
        // user.
        auto wheel = [](QWidget* over, int delta) {
            const QPoint at(5, over->height() / 2);
            QWheelEvent e(QPointF(at), QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            // As from the window system: spontaneous, through notify, so it travels up to the form.
            QSpontaneKeyEvent::setSpontaneous(&e);
            // Calls notify() directly because sendEvent() would clear the spontaneous flag that
            // was just set.
            qApp->notify(over, &e);
        };
        wheel(h.form->noteLabels[5], -120);  // towards the user: the next day
        QCOMPARE(h.form->days().selectedRow(), 1);
        QCOMPARE(h.form->dateLabels[1]->Color(), kWhite);
        QCOMPARE(h.form->dateLabels[0]->Color(), kSilver);
        // The row under the pointer does not matter: over row 9 the selection still moves from row
        // 1 to its neighbour, row 0.
        wheel(h.form->dateLabels[9], 120);
        QCOMPARE(h.form->days().selectedRow(), 0);
        wheel(h.form->liturgyLabels[3], 120);  // at the top edge the list scrolls
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.form->days().firstDay(), today - 1);
        // 240 makes two steps in one event. From row 0 both fit inside the list, so the first day
        // stays at yesterday.
        wheel(h.form->SpeedButton7, -240);  // two notches, over the scroll buttons
        QCOMPARE(h.form->days().selectedRow(), 2);
        // A fine wheel's parts count once they make a notch.
        wheel(h.form->noteLabels[2], -60);
        QCOMPARE(h.form->days().selectedRow(), 2);
        // The first 60 was kept, and with this one it makes 120: one step. Dropping the remainder
        // would leave a fine wheel without effect.
        wheel(h.form->noteLabels[2], -60);
        QCOMPARE(h.form->days().selectedRow(), 3);
        // Not over the command bar.
        wheel(h.form->SpeedButton5, -120);
        QCOMPARE(h.form->days().selectedRow(), 3);
        QCOMPARE(h.form->days().firstDay(), today - 1);
    }

    void legendAndEscape() {
        Harness h;
        h.start();
        key(h, Qt::Key_F1);
        QVERIFY(h.form->Panel3->Visible());
        // The legend's button takes the focus when the legend opens, so a key pressed next reaches
        // the button first and has to get through to the form.
        QVERIFY(h.form->Button1->hasFocus() || QApplication::focusWidget() == h.form->Button1);
        // Esc with the legend shown hides it (through the form and the focused button).
        QTest::keyClick(h.form->Button1, Qt::Key_Escape);
        QVERIFY(!h.form->Panel3->Visible());
        // One press of Esc does one thing: hiding the legend must not minimise the window as well.
        QVERIFY(!h.form->isMinimized());
        h.form->SpeedButton9->Click();
        QVERIFY(h.form->Panel3->Visible());
        QTest::mouseClick(h.form->Button1, Qt::LeftButton);
        QVERIFY(!h.form->Panel3->Visible());
        key(h, Qt::Key_Escape);  // hidden legend: Esc minimises
        QVERIFY(h.form->isMinimized());
        // Restored first, since otherwise the window would still be minimised from Esc and the
        // check after the button would prove nothing.
        h.form->showNormal();
        h.form->SpeedButton8->Click();
        QVERIFY(h.form->isMinimized());
    }

    void closeEndsTheWindowAndWritesNothing() {
        Harness h;
        h.start();
        // Read after the start, because the start itself creates the file. What follows is then
        // compared with the state just before closing.
        const auto before = ReadBytes(h.file("zapisy.dat"));
        h.form->SpeedButton1->Click();
        QVERIFY(!h.form->isVisible());
        QCOMPARE(ReadBytes(h.file("zapisy.dat")), before);
        // Size and position are written by their own menu command, not on closing.
        QVERIFY(!std::filesystem::exists(h.file("liturden.ini")));
    }

    void dateCommandJumpsOrDoesNothing() {
        Harness h;
        h.start();
        h.form->selectRow(3);
        // Starts in row 3, so that a cancelled dialog which still sent the list to the top would
        // be noticed.
        h.dateAnswer = [](ui::TForm&) { return int(ui::mrCancel); };
        h.form->SpeedButton3->Click();
        QCOMPARE(h.form->days().selectedRow(), 3);
        QCOMPARE(h.form->days().firstDay(), h.day(5, 3, 1997));
        // Stands in for the user: the harness calls this instead of running the dialog modally,
        // and it fills the three boxes before it returns OK.
        h.dateAnswer = [](ui::TForm&) {
            win::DateDialog().Edit1->SetText(QStringLiteral("31"));
            win::DateDialog().Edit2->SetText(QStringLiteral("2"));
            win::DateDialog().Edit3->SetText(QStringLiteral("2000"));
            return int(ui::mrOk);
        };
        h.form->SpeedButton3->Click();
        // February 2000 had 29 days, so 31 February is taken as two days past its end: 31 - 29 =
        // 2, which is 2 March. The surplus carries over instead of being refused.
        QCOMPARE(h.form->days().firstDay(), h.day(2, 3, 2000));
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.form->dateLabels[0]->Color(), kWhite);
    }

    void popupMenuOnWindowAndRows() {
        Harness h;
        h.start();
        std::vector<std::string> names;
        for (const auto& item : h.form->PopupMenu1->Items()) names.push_back(item->Name());
        // The order is the order in the menu, with the separators included as items of their own.
        QCOMPARE(names, (std::vector<std::string>{"Velikostokna", "N1", "malink1", "mal1", "velk1",
                                                  "veliknsk1", "N2", "ulovelikostapolohu1"}));
        QCOMPARE(h.form->PopupMenu1->Item("veliknsk1")->action()->text(), QStringLiteral("velikánské"));
        QVERIFY(h.form->PopupMenu1->Item("N1")->action()->isSeparator());
        // Each note label carries the menu itself, as the form does, so that a right click on a
        // row has the same menu as one beside the rows.
        for (int r = 0; r < 15; ++r) QVERIFY(h.form->noteLabels[r]->PopupMenu == h.form->PopupMenu1.get());
        QVERIFY(h.form->PopupMenu == h.form->PopupMenu1.get());
        h.form->PopupMenu1->Item("velk1")->action()->trigger();
        // The outer width includes the window's frame, hence the two pixels of tolerance.
        QVERIFY(std::abs(h.form->OuterWidth() - 640) <= 2);
    }

    void layoutAsDesigned() {
        Harness h;
        h.start();
        auto geo = [](const ui::TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
        QCOMPARE(geo(h.form->Panel1), QRect(0, 0, 532, 25));
        // The panel reaches the window's edges exactly: 505 + 27 = 532 across and 25 + 249 = 274
        // down, the client size of the form.
        QCOMPARE(geo(h.form->Panel2), QRect(505, 25, 27, 249));
        QCOMPARE(geo(h.form->SpeedButton12), QRect(360, 0, 73, 25));
        QCOMPARE(geo(h.form->SpeedButton8), QRect(504, 0, 25, 25));
        QCOMPARE(geo(h.form->SpeedButton6), QRect(0, 29, 25, 97));
        // Rows are 16 pixels apart and 15 high. Row 14 starts at 32 + 224 = 256 and ends at 271,
        // just inside the client height of 274.
        QCOMPARE(geo(h.form->dateLabels[14]), QRect(8, 32 + 16 * 14, 249, 15));
        QCOMPARE(geo(h.form->noteLabels[2]), QRect(248, 64, 400, 15));
        // The columns overlap: a date label reaches from 8 to 257, while the liturgy column starts
        // at 160 and the notes at 248. The stacking order of the labels therefore counts.
        QCOMPARE(h.form->liturgyLabels[0]->Left(), 160);
        QCOMPARE(geo(h.form->Panel3), QRect(0, 0, 529, 129));
        QCOMPARE(geo(h.form->Shape8), QRect(249, 112, 7, 17));
        QCOMPARE(h.form->SpeedButton2->Caption(), Cp("smaž"));
        QCOMPARE(h.form->SpeedButton12->Hint, Cp("Otevře v poznámkovém bloku"));
        QCOMPARE(h.form->Hint, Cp("Pravé tlačítko myši - změna velikosti okna"));
        QVERIFY(!h.form->dateLabels[0]->ShowHint && !h.form->Panel2->ShowHint && !h.form->Panel3->ShowHint);
        QVERIFY(h.form->KeyPreview);
        // The left and middle columns are monospaced.
        const QFontMetrics mono(h.form->dateLabels[0]->font());
        // In a proportional font four times "i" is much narrower than four times "W"; equal widths
        // mean a fixed pitch.
        QCOMPARE(mono.horizontalAdvance(QStringLiteral("iiii")), mono.horizontalAdvance(QStringLiteral("WWWW")));
        // QFontInfo reports the font really in use, not the one asked for, so a substitute of
        // another size would show up here.
        QCOMPARE(QFontInfo(h.form->liturgyLabels[0]->font()).pixelSize(), 13);
        // The legend's "ok" is in the legend's font, not the window's bold one.
        QCOMPARE(h.form->Button1->font().pixelSize(), 12);
        QVERIFY(!h.form->Button1->font().bold());
        QCOMPARE(h.form->Button1->font().family(), h.form->Label2->font().family());
    }

    void bothFormsOpenCentredOnTheScreen() {
        Harness h;
        h.start();
        const QRect desk = QGuiApplication::primaryScreen()->geometry();
        auto centred = [&desk](const QWidget* w) {
            // Measures with the frame included. Centring the client area alone would leave the
            // window off the centre by half the title bar. One pixel is allowed for halving odd
            // sizes.
            const QRect outer = w->frameGeometry();
            return std::abs(outer.center().x() - desk.center().x()) <= 1 &&
                   std::abs(outer.center().y() - desk.center().y()) <= 1;
        };
        QVERIFY(centred(h.form));
        // The date dialog, shown for real and closed again.
        bool dialogCentred = false;
        // ShowModal() ends up here through the harness. The dialog is really shown, because its
        // frame has no size to measure until the window system has put it up.
        h.dateAnswer = [&centred, &dialogCentred](ui::TForm& f) {
            f.show();
            const bool active = QTest::qWaitForWindowActive(&f, 2000);  // framed by then
            dialogCentred = active && centred(&f);
            f.hide();
            return int(ui::mrCancel);
        };
        // The answer itself is of no interest. The flag starts as false, so the test also fails if
        // the dialog was not run at all.
        win::DateDialog().ShowModal();
        QVERIFY(dialogCentred);
    }
};
KAL_WIN_SUITE(CommandsTest);

// How a held arrow key steps and repeats. The tests vary two things: time comes from the fake
// clock or from the real timer, and the state of the keys from the harness's script or from
// TrackedKeys(), which follows the key events.
class TimerTest : public QObject {
    Q_OBJECT
    // The form's timer on the test's clock, the keys as the events leave them.
    static void StartOnTheTestsClock(Harness& h) {
        // The clock has to be in place before the form starts, so that its timers are handed to it
        // from the beginning. The keys are switched for this test only: the next Harness installs
        // its own again.
        h.useFakeClock();
        h.start();
        ui::Env().keys = &ui::TrackedKeys();
    }
    // The keyboard's own repeat of a held key, as the window system sends it.
    static void autoRepeat(QWidget* to, QEvent::Type type, Qt::Key key) {
        // The last argument marks the event as an automatic repeat. That flag is what tells it
        // from a real press or release of the key.
        QKeyEvent e(type, key, Qt::NoModifier, QString(), true);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(to, &e);
    }

private slots:
    // On the test's clock: whatever the tempo, a tap is one day. A tap that
    // falls in the pause after the one before is not a key held all along.
    void tapsMoveOneDayEachAtAnyTempo() {
        // Runs all the tempos on one form, so anything left over from one tempo would disturb the
        // next.
        Harness h;
        StartOnTheTestsClock(h);
        const DayNumber today = h.day(5, 3, 1997);
        struct Tempo { int down, up; };
        // No tap lasts the 300 ms after which a held key repeats. 299/1 lets go one millisecond
        // short of that. 1/299 brings the next press exactly when the pause of the tap before
        // would have ended, and 0/0 lets no time pass at all.
        for (const Tempo t : std::vector<Tempo>{{150, 150}, {125, 125}, {75, 75}, {299, 1}, {1, 299}, {5, 5},
                                                {1, 1}, {0, 0}, {295, 300}}) {
            const QByteArray tempo = QByteArray::number(t.down) + "/" + QByteArray::number(t.up) + " ms";
            h.form->goToToday();
            for (int i = 0; i < 4; ++i) {
                QTest::keyPress(h.form, Qt::Key_Down);
                h.clock.advance(t.down);
                QTest::keyRelease(h.form, Qt::Key_Down);
                h.clock.advance(t.up);
            }
            // Four taps from row 0 give row 4. A lost tap would leave it lower, a repeat taken for
            // a step higher.
            QVERIFY2(h.form->days().selectedRow() == 4, tempo);
            for (int i = 0; i < 6; ++i) {  // up past the top row: two days back
                QTest::keyPress(h.form, Qt::Key_Up);
                h.clock.advance(t.down);
                QTest::keyRelease(h.form, Qt::Key_Up);
                h.clock.advance(t.up);
            }
            // Longer than the pause, so a repeat that was still pending would step now and spoil
            // the count. Four of the six taps went from row 4 to row 0 and the last two scrolled,
            // hence today - 2.
            h.clock.advance(400);
            QVERIFY2(h.form->days().selectedRow() == 0 && h.form->days().firstDay() == today - 2, tempo);
            QVERIFY2(!h.form->Timer1->Enabled() && !h.form->repeating(), tempo);
        }
    }

    // Held: one step at the press, 300 ms of pause, then a step every 5 ms
    // until the key is let go. The keyboard's own repeat adds nothing.
    void heldKeyPausesThenRepeats() {
        Harness h;
        StartOnTheTestsClock(h);
        auto& f = *h.form;
        QVERIFY(!f.Timer1->Enabled());  // idle: no timer runs
        QTest::keyPress(h.form, Qt::Key_Down);
        // The first step is made while the press is handled; the clock has not moved yet.
        QCOMPARE(f.days().selectedRow(), 1);
        QVERIFY(f.repeating());
        QCOMPARE(f.Timer1->Interval(), 300);
        h.clock.advance(100);
        autoRepeat(h.form, QEvent::KeyPress, Qt::Key_Down);
        h.clock.advance(100);
        // A release marked as a repeat must not end the hold, and the press after it must not step
        // or start the pause again.
        autoRepeat(h.form, QEvent::KeyRelease, Qt::Key_Down);  // as X11 repeats: a release and a press
        autoRepeat(h.form, QEvent::KeyPress, Qt::Key_Down);
        h.clock.advance(99);
        // 100 + 100 + 99 = 299 ms since the press, one short of the pause. The next millisecond
        // brings the second step on time, which shows that the repeats in between did not delay
        // it.
        QCOMPARE(f.days().selectedRow(), 1);
        h.clock.advance(1);
        QCOMPARE(f.days().selectedRow(), 2);
        // The fake clock sets the next due time from the old interval before it calls the tick.
        // The step 5 ms later therefore needs the form to start the timer anew with its shorter
        // interval.
        QCOMPARE(f.Timer1->Interval(), 5);
        h.clock.advance(5);
        QCOMPARE(f.days().selectedRow(), 3);
        autoRepeat(h.form, QEvent::KeyPress, Qt::Key_Down);
        QCOMPARE(f.days().selectedRow(), 3);
        h.clock.advance(55);  // eleven more: past row 14 the list scrolls
        // From row 3, eleven steps reach row 14 exactly and nothing has scrolled yet. The next 10
        // ms are two steps at the edge, which move the first day from 5 to 7 March.
        QCOMPARE(f.days().selectedRow(), 14);
        QCOMPARE(f.days().firstDay(), h.day(5, 3, 1997));
        h.clock.advance(10);
        QCOMPARE(f.days().firstDay(), h.day(7, 3, 1997));
        QTest::keyRelease(h.form, Qt::Key_Down);
        // Long enough for a full pause and many repeats, so a timer that missed the release would
        // move the list.
        h.clock.advance(500);
        QCOMPARE(f.days().firstDay(), h.day(7, 3, 1997));
        QVERIFY(!f.repeating());
        QVERIFY(!f.Timer1->Enabled());
    }

    // The key pressed last steps and repeats; letting it go ends the repeat,
    // even with the other still held from before.
    void theKeyPressedLastRepeats() {
        Harness h;
        StartOnTheTestsClock(h);
        auto& f = *h.form;
        f.selectRow(7);
        QTest::keyPress(h.form, Qt::Key_Down);
        h.clock.advance(310);  // 8, then 9 and 10 (at 300 and 305), 11 at 310
        QCOMPARE(f.days().selectedRow(), 11);
        // The new press steps at once, from 11 to 10, and starts a pause of its own. The repeat of
        // Down does not go on during it.
        QTest::keyPress(h.form, Qt::Key_Up);  // Down still held
        QCOMPARE(f.days().selectedRow(), 10);
        h.clock.advance(299);
        QCOMPARE(f.days().selectedRow(), 10);
        h.clock.advance(6);  // Up's pause is over: 9, 8
        QCOMPARE(f.days().selectedRow(), 8);
        // Down has been held all the time, but the list does not fall back to it: 100 ms later row
        // 8 is unchanged and the timer is off.
        QTest::keyRelease(h.form, Qt::Key_Up);
        h.clock.advance(100);
        QCOMPARE(f.days().selectedRow(), 8);
        QVERIFY(!f.Timer1->Enabled());
        // The tracked keys are shared by the tests, so the key is let go here and not left down
        // for the next one.
        QTest::keyRelease(h.form, Qt::Key_Down);
    }

    void inactiveWindowIgnoresTheKeys() {
        Harness h;
        h.start();
        QWidget other;  // another window in front
        other.show();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!h.form->isActiveWindow(), 2000);
        // The scripted state says that the key is down, and the handlers are called directly. What
        // has to stop the step is the check for the active window, not a lack of key events.
        h.keys.press(ui::VK_DOWN);
        h.form->keyPressed(ui::VK_DOWN);
        h.form->arrowRepeatTick();
        QCOMPARE(h.form->days().selectedRow(), 0);
        QVERIFY(!h.form->repeating());
        QVERIFY(!h.form->Timer1->Enabled());
    }

    void heldKeyWalksThroughTheRealTimer() {
        Harness h;
        h.start();
        // Both are needed: the harness's keys know nothing of Qt events, so the event gives the
        // press and the script keeps the key down for the ticks that follow. The state is set
        // first, so that it is already true when the event arrives.
        h.keys.press(ui::VK_DOWN);
        QTest::keyPress(h.form, Qt::Key_Down);
        QTest::qWait(400);  // one step, 300 ms pause, then a step every tick
        h.keys.release(ui::VK_DOWN);
        QTest::keyRelease(h.form, Qt::Key_Down);
        QTest::qWait(20);
        // A low bound on purpose. 100 ms at 5 ms a tick would be about 20 steps, but a real timer
        // on a busy machine may deliver far fewer.
        QVERIFY(h.form->days().selectedRow() >= 3 || h.form->days().firstDay() > h.day(5, 3, 1997));
        QVERIFY(!h.form->repeating());
        QVERIFY(!h.form->Timer1->Enabled());
    }

    // The same pause measured in real time. The checks allow for a slow machine, so they test that
    // the second step does not come early and not that it is punctual.
    void firstStepPauseAndAutoRepeatAsBefore() {
        Harness h;
        h.start();
        ui::Env().keys = &ui::TrackedKeys();
        QElapsedTimer clock;
        clock.start();
        // Polled every millisecond, so that the moment of each step is seen
        // as it happens, not up to a polling interval late.
        auto waitForRow = [&](int row) {
            while (h.form->days().selectedRow() < row && clock.elapsed() < 2000) QTest::qWait(1);
            return clock.elapsed();
        };
        QTest::keyPress(h.form, Qt::Key_Down);
        // Read right after the press has made its step, so it is the start of the pause that is
        // measured below.
        const qint64 first = waitForRow(1);
        QCOMPARE(h.form->days().selectedRow(), 1);
        // The keyboard's own repeat arrives during the pause; it neither steps nor cuts the pause short.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QSpontaneKeyEvent::setSpontaneous(&again);
        qApp->notify(h.form, &again);
        QTest::qWait(150);
        // If the wait overran, the pause may rightly be over, so the row is checked only while
        // there is clearly some of it left.
        if (clock.elapsed() - first < 290) QCOMPARE(h.form->days().selectedRow(), 1);
        const qint64 second = waitForRow(2);
        QVERIFY(h.form->days().selectedRow() >= 2);
        // The first time is taken a little after the press, so the measured gap can come out
        // slightly under 300 ms; 5 ms are allowed for that.
        QVERIFY2(second - first >= 295, qPrintable(QString::number(second - first)));
        QTest::keyRelease(h.form, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(!h.form->Timer1->Enabled(), 1000);
        // Steps made before the release took effect are accepted. From here on, 30 ms would be six
        // ticks, and none may come.
        const int row = h.form->days().selectedRow();
        QTest::qWait(30);
        QCOMPARE(h.form->days().selectedRow(), row);
        QVERIFY(!h.form->repeating());
    }

    void arrowKeysMoveOnlyInTheOpenMenu() {
        Harness h;
        h.start();
        ui::Env().keys = &ui::TrackedKeys();
        QMenu* menu = h.form->PopupMenu1->menu();
        // Popup() returns while the menu is still open, and the test then waits until the menu is
        // the active popup, so that the keys sent next belong to it.
        auto open = [&] {
            h.form->PopupMenu1->Popup(h.form->mapToGlobal(QPoint(100, 100)));
            QTRY_VERIFY(QApplication::activePopupWidget() == menu);
        };
        open();
        QTest::keyPress(menu, Qt::Key_Down);
        QTest::qWait(350);  // long enough for a step, the pause and repeats
        QTest::keyRelease(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction() != nullptr);  // the menu moved
        // The menu took the key. The list must not step as well, though its window is still the
        // one behind the menu.
        QCOMPARE(h.form->days().selectedRow(), 0);
        QCOMPARE(h.form->days().firstDay(), h.day(5, 3, 1997));
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
        // Held before the menu opened: the list stops while the menu is open.
        QTest::keyPress(h.form, Qt::Key_Down);
        // The step of the press has been made, and the menu opens while the pause is running. The
        // 350 ms that follow outlast the pause, so a repeat that went on would show.
        QTRY_COMPARE_WITH_TIMEOUT(h.form->days().selectedRow(), 1, 1000);
        open();
        QTest::qWait(350);
        QCOMPARE(h.form->days().selectedRow(), 1);
        // With the menu open the release goes to the menu, and it still has to be sent so that the
        // key does not stay down for the next test.
        QTest::keyRelease(menu, Qt::Key_Down);
        menu->close();
    }

    void trackedKeyStateFollowsPressAndRelease() {
        Harness h;
        h.start();
        ui::Env().keys = &ui::TrackedKeys();
        // The count goes on from earlier tests in the same process, so only the differences from
        // this value mean anything.
        const unsigned before = ui::TrackedKeys().pressCount(ui::VK_UP);
        QTest::keyPress(h.form, Qt::Key_Up);  // the step comes with the press
        QVERIFY(ui::TrackedKeys().isKeyDown(ui::VK_UP));
        QCOMPARE(h.form->days().firstDay(), h.day(4, 3, 1997));
        // The repeat pair changes nothing: the key stays down, the count stays one above the start
        // and the list makes no second step.
        autoRepeat(h.form, QEvent::KeyRelease, Qt::Key_Up);
        autoRepeat(h.form, QEvent::KeyPress, Qt::Key_Up);
        QVERIFY(ui::TrackedKeys().isKeyDown(ui::VK_UP));
        QCOMPARE(ui::TrackedKeys().pressCount(ui::VK_UP), before + 1);
        QCOMPARE(h.form->days().firstDay(), h.day(4, 3, 1997));
        QTest::keyRelease(h.form, Qt::Key_Up);
        QVERIFY(!ui::TrackedKeys().isKeyDown(ui::VK_UP));
        // The tick finds the key up and ends the repeat, without a step.
        h.form->arrowRepeatTick();
        QVERIFY(!h.form->repeating());
        // A repeat that arrives without its press (the key went down elsewhere) is no press.
        autoRepeat(h.form, QEvent::KeyPress, Qt::Key_Up);
        // Taking such a repeat for a press would mark a key as held whose release may go to
        // another window.
        QVERIFY(!ui::TrackedKeys().isKeyDown(ui::VK_UP));
        QCOMPARE(h.form->days().firstDay(), h.day(4, 3, 1997));
        QTest::keyPress(h.form, Qt::Key_Up);
        // Two real presses in all: the repeats before them are not counted, and each press moved
        // the list one day, to 4 and then to 3 March.
        QCOMPARE(ui::TrackedKeys().pressCount(ui::VK_UP), before + 2);
        QCOMPARE(h.form->days().firstDay(), h.day(3, 3, 1997));
        QTest::keyRelease(h.form, Qt::Key_Up);
    }
};
// The generated moc code is included after the last class, because these Q_OBJECT classes are
// defined in a source file and not in a header.
KAL_WIN_SUITE(TimerTest);

#include "window_test.moc"
