// The date dialog, the comment dialogue and the prune rules through the real form.
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include "codepage/czech_codepage.h"
#include "win/comment_dialogue.h"
#include "win_suites.h"
#include "win_test_support.h"

using namespace kal;
using namespace kal::wintest;

// The dateAnswer hook plays the user. It runs while askDate has the dialog open, reads or fills
// the three edit fields, and returns the result the dialog closes with. askDate then gives the
// chosen day number, or 0 for a cancelled or refused date.
class DateDialogTest : public QObject {
    Q_OBJECT
private slots:
    void prefilledWithTheSelectedDay() {
        Harness h;
        h.start();
        QStringList seen;
        h.dateAnswer = [&seen](ui::TForm&) {
            auto* d = &win::DateDialog();
            seen << d->Edit1->Text() << d->Edit2->Text() << d->Edit3->Text();
            // Left in the field on purpose: the dialog object is shared between calls, so this
            // text would turn up in the next opening if askDate did not fill the fields afresh.
            d->Edit1->SetText(QStringLiteral("junk"));
            return int(ui::mrCancel);
        };
        // Cancel gives 0 and not the day passed in, so callers can tell that no date was chosen.
        QCOMPARE(win::DateDialog().askDate(h.day(5, 3, 1997)), DayNumber(0));
        QCOMPARE(seen, (QStringList{"5", "3", "1997"}));
        // An earlier use's typing is overwritten.
        seen.clear();
        win::DateDialog().askDate(h.day(7, 11, 2024));
        QCOMPARE(seen, (QStringList{"7", "11", "2024"}));
        auto* d = &win::DateDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Datum"));
        QCOMPARE(d->ClientWidth(), 177);
        QCOMPARE(d->Label4->Caption(), Cp("Změnit datum:"));
        QCOMPARE(QRect(d->Edit3->Left(), d->Edit3->Top(), d->Edit3->Width(), d->Edit3->Height()), QRect(104, 40, 49, 20));
        QCOMPARE(d->OKBtn->text(), QStringLiteral("OK"));
        QVERIFY(d->OKBtn->isDefault());
    }

    // Each row gives the three typed texts and the date they should produce. A refused row has 0
    // in all three expected columns, though the test looks at the day's 0 alone.
    void conversions_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("expectDay");  // 0: refused
        QTest::addColumn<int>("expectMonth");
        QTest::addColumn<int>("expectYear");
        QTest::newRow("plain") << "5" << "3" << "1997" << 5 << 3 << 1997;
        QTest::newRow("leading blank") << " 7" << "3" << "1997" << 7 << 3 << 1997;
        QTest::newRow("plus sign") << "+7" << "+3" << "+1997" << 7 << 3 << 1997;
        QTest::newRow("minus day") << "-7" << "3" << "1997" << 0 << 0 << 0;
        // The dollar sign marks a hexadecimal number, and digits of either case are read: $1F is
        // 31, $c is 12 and $7CD is 1997.
        QTest::newRow("hex") << "$1F" << "$c" << "$7CD" << 31 << 12 << 1997;
        // Blanks are accepted before a number but not after it.
        QTest::newRow("trailing blank") << "7 " << "3" << "1997" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << "3" << "1997" << 0 << 0 << 0;
        QTest::newRow("letters") << "7a" << "3" << "1997" << 0 << 0 << 0;
        QTest::newRow("day 0") << "0" << "3" << "1997" << 0 << 0 << 0;
        QTest::newRow("day 32") << "32" << "3" << "1997" << 0 << 0 << 0;
        QTest::newRow("month 0") << "1" << "0" << "1997" << 0 << 0 << 0;
        QTest::newRow("month 13") << "1" << "13" << "1997" << 0 << 0 << 0;
        // Years 1901 to 2301 are accepted, both ends included; the rows here step over each end by
        // one.
        QTest::newRow("year 1900") << "1" << "1" << "1900" << 0 << 0 << 0;
        QTest::newRow("year 1901") << "1" << "1" << "1901" << 1 << 1 << 1901;
        QTest::newRow("year 2301") << "31" << "12" << "2301" << 31 << 12 << 2301;
        QTest::newRow("year 2302") << "1" << "1" << "2302" << 0 << 0 << 0;
        // This is 2 to the power of 32, plus 1. Cut to 32 bits it would read as day 1, so it has
        // to be refused as out of range before any narrowing.
        QTest::newRow("huge") << "4294967297" << "1" << "2000" << 0 << 0 << 0;
        // A day up to 31 is accepted whatever the month, and the surplus runs into the next one.
        // April has 30 days, so the 31st becomes 1 May; February 2000 has 29, so the 31st becomes
        // 2 March.
        QTest::newRow("31.04.2000") << "31" << "04" << "2000" << 1 << 5 << 2000;
        QTest::newRow("31.2.2000") << "31" << "2" << "2000" << 2 << 3 << 2000;
        // A character Unicode classes as a digit is not enough: digits outside ASCII are refused.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("٣") << "3" << "1997" << 0 << 0 << 0;
    }
    void conversions() {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(int, expectDay);
        QFETCH(int, expectMonth);
        QFETCH(int, expectYear);
        Harness h;
        h.start();
        h.dateAnswer = [&](ui::TForm&) {
            win::DateDialog().Edit1->SetText(day);
            win::DateDialog().Edit2->SetText(month);
            win::DateDialog().Edit3->SetText(year);
            return int(ui::mrOk);
        };
        const DayNumber got = win::DateDialog().askDate(h.day(5, 3, 1997));
        // The expected day number is computed just for accepted rows, so h.day is not called with
        // the zeros of a refused one.
        QCOMPARE(got, expectDay ? h.day(expectDay, expectMonth, expectYear) : DayNumber(0));
    }
};
KAL_WIN_SUITE(DateDialogTest);

// The harness replaces the dialogs with recorded ones. Each opening of the text box takes the next
// entry of inputAnswers, where nullopt means Cancel, and adds the text it opened with to
// inputsOpened. Messages, warnings and beeps are recorded likewise, so a test can follow a whole
// conversation without a visible box.
class CommentDialogueTest : public QObject {
    Q_OBJECT
    static std::string File(Harness& h) { return ReadBytes(h.file("zapisy.dat")); }

private slots:
    void addChangeRemove() {
        Harness h;
        h.start();
        // The window starts with 5 March 1997 in its top row, selected, so that is the day the
        // edit command works on.
        const std::string today = std::to_string(h.day(5, 3, 1997));
        h.dialogs.inputAnswers = {QStringLiteral("abc")};
        h.form->editSelectedComment();
        // The layout a save writes: the number of comments and the day number, each right-aligned
        // in nine columns, then the text, with CR LF after each line.
        QCOMPARE(File(h), "        1\r\n" + std::string(9 - today.size(), ' ') + today + "\r\nabc\r\n");
        QCOMPARE(h.rowNote(0), std::string("abc"));
        h.dialogs.inputAnswers = {QStringLiteral("")};
        h.form->editSelectedComment();
        // An empty text removes the entry, and the file stays with a count of 0 instead of being
        // deleted.
        QCOMPARE(File(h), std::string("        0\r\n"));
        QCOMPARE(h.rowNote(0), std::string());
    }

    void cancelUnchangedAndEmptyWriteNothing() {
        Harness h;
        // The count is deliberately unpadded. A save would write it in nine columns, so even a
        // rewrite with the same comments would show in the comparison.
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + std::to_string(h.day(5, 3, 1997)) + "\r\nkeep\r\n");
        h.start();
        const auto before = File(h);
        // The first opening is cancelled, the second confirmed with the text unchanged. Neither is
        // a change, so neither may reach the file.
        h.dialogs.inputAnswers = {std::nullopt, QStringLiteral("keep")};
        h.form->editSelectedComment();
        h.form->editSelectedComment();
        h.form->oneDayDown();  // a day without a comment, empty text
        h.dialogs.inputAnswers = {QStringLiteral("")};
        h.form->editSelectedComment();
        QCOMPARE(File(h), before);  // "1" stays: the file was never rewritten
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"keep", "keep", ""}));
        QVERIFY(h.dialogs.messages.empty());
    }

    void tooLongReopensWithTheText() {
        Harness h;
        h.start();
        // One character over the limit: 43 are refused and, further down, 42 are stored.
        const QString long43(43, QLatin1Char('x'));
        h.dialogs.inputAnswers = {long43, std::nullopt};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages, (std::vector<QString>{QStringLiteral("Moc dlouhý")}));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"", long43}));
        // Two blanks before the 0, where a save writes eight: the file is still as it was at the
        // start.
        QCOMPARE(File(h), std::string("  0\r\n"));
        // Shortened on the second try, it is stored.
        h.dialogs.messages.clear();
        h.dialogs.inputAnswers = {long43, QString(42, QLatin1Char('y'))};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(h.rowNote(0), std::string(42, 'y'));
    }

    void codePageRoundTripWithLjAndRefusedCharacters() {
        Harness h;
        h.start();
        h.dialogs.inputAnswers = {QString::fromUtf8("ľad Žluťoučký")};
        h.form->editSelectedComment();
        const std::string file = File(h);
        // The file holds the text in its DOS encoding, while the list's row holds it in code page
        // 1250, hence the two different expectations. The literal is broken after the first byte
        // because the hex escape would otherwise take in the letters a and d that follow. 13 is
        // the length in bytes.
        QVERIFY(file.find(std::string("\x96" "ad \xa6lu\x9c" "ou\x9f" "k\xec", 13)) != std::string::npos);
        QCOMPARE(h.rowNote(0), Cp("ľad Žluťoučký"));
        h.dialogs.inputAnswers = {std::nullopt};
        h.form->editSelectedComment();
        // The text must survive the way from the file's bytes through code page 1250 back to
        // Unicode, with every accent in place.
        QCOMPARE(h.dialogs.inputsOpened.back(), QString::fromUtf8("ľad Žluťoučký"));
        // A character code page 1250 lacks: a message naming it, then the box again with the text.
        h.form->oneDayDown();
        // A queue of two answers: the Cyrillic word is refused, which opens the box a second time,
        // and the Latin one is then stored.
        h.dialogs.inputAnswers = {QString::fromUtf8("Жук"), QString::fromUtf8("Zuk")};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY(h.dialogs.messages[0].contains(QString::fromUtf8("Ж")));
        QCOMPARE(h.dialogs.inputsOpened.back(), QString::fromUtf8("Жук"));
        QCOMPARE(h.rowNote(1), std::string("Zuk"));
        // Refused and then cancelled: nothing changes.
        h.form->oneDayDown();
        // This character lies outside the basic plane, so QString holds it as two code units. It
        // has to be refused like any other character the code page lacks.
        h.dialogs.inputAnswers = {QString::fromUtf8("😀"), std::nullopt};
        const auto before = File(h);
        h.form->editSelectedComment();
        QCOMPARE(File(h), before);
    }

    void fullStore() {
        Harness h;
        std::string zap = "400\r\n";
        // Days 1 to 400, one comment each, fill the store. The selected day of 1997 is not among
        // them, so a comment for it would need a new entry.
        for (int i = 0; i < 400; ++i) zap += std::to_string(i + 1) + "\r\nold\r\n";
        WriteBytes(h.file("zapisy.dat"), zap);
        WriteBytes(h.file("zapisy.dat"), zap);
        h.start();
        h.dialogs.inputAnswers = {QStringLiteral("new")};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.inputsOpened.size(), std::size_t(1));  // asked first, refused after
        QCOMPARE(h.dialogs.messages,
                 (std::vector<QString>{QString::fromUtf8("         PLNÁ PAMĚŤ !!!\n\rNutno nejdřív smazat některé texty.")}));
        // A refused addition leaves the file byte for byte as it was, unpadded numbers included.
        QCOMPARE(File(h), zap);
        // An existing day's comment can still change.
        h.showFrom(1);
        // Removing needs no free entry, so a full store must still allow it; that is how the user
        // makes room.
        h.dialogs.inputAnswers = {QStringLiteral("")};
        h.form->editSelectedComment();
        QCOMPARE(h.form->comments().count(), 399);
    }

    void saveErrorShownAndTheTextOfferedAgain() {
        Harness h;
        h.start();
        const std::string before = File(h);
        // Writes of more than a few bytes fail, as on a full disk; reading still works.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit in force is kept so that it can be put back. SIGXFSZ is ignored because its
        // default action ends the process; once ignored, a write past the limit fails with an
        // error the store can report.
        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        auto limitWrites = [&](bool on) {
            rlimit r = unlimited;
            // Just the soft limit is lowered. The hard one stays, since a process without
            // privileges could not raise it again. Eight bytes are fewer than the padded count
            // line alone takes.
            if (on) r.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &r);
        };
        limitWrites(true);
        // The failure shows, the box opens again with the text; Cancel there gives up.
        h.dialogs.inputAnswers = {QStringLiteral("kept"), std::nullopt};
        h.form->SpeedButton5->Click();
        // The limit holds for every file this process writes, not just the comments, so it is
        // lifted before the checks.
        limitWrites(false);
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("zapisy.dat")));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"", "kept"}));
        QCOMPARE(File(h), before);
        // The list must not show a text that did not reach the file.
        QCOMPARE(h.rowNote(0), std::string());
        QVERIFY(h.form->isVisible());
        // OK on the offered text tries again, and once the disk has room it is saved.
        h.dialogs.messages.clear();
        h.dialogs.inputsOpened.clear();
        limitWrites(true);
        // Runs each time the box opens, after the opening has been recorded. At the second opening
        // it lifts the limit, so the first save fails and the repeated one succeeds within the
        // same command.
        h.dialogs.onInput = [&] {
            if (h.dialogs.inputsOpened.size() == 2) limitWrites(false);
        };
        h.dialogs.inputAnswers = {QStringLiteral("again"), QStringLiteral("again")};
        h.form->editSelectedComment();
        limitWrites(false);
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"", "again"}));
        QCOMPARE(h.rowNote(0), std::string("again"));
        // Store, list row and file are checked separately, because a failed save followed by a
        // good one could leave them disagreeing.
        QCOMPARE(h.form->comments().commentFor(h.day(5, 3, 1997)), std::string_view("again"));
        QVERIFY(File(h).find("\r\nagain\r\n") != std::string::npos);
        // A prune that cannot be saved says so; it has no text to offer again.
        const std::string saved = File(h);
        h.dialogs.messages.clear();
        h.dialogs.inputsOpened.clear();
        // Ten days back is old enough for the prune to be allowed. Nothing older exists, but a
        // confirmed prune writes the file even so, and that write is what fails here.
        h.showFrom(h.day(5, 3, 1997) - 10);
        h.dialogs.warningAnswers = {true};
        limitWrites(true);
        h.form->pruneBeforeSelected();
        limitWrites(false);
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY(h.dialogs.messages[0].contains(QStringLiteral("smazány")));
        QVERIFY(h.dialogs.inputsOpened.empty());
        QCOMPARE(File(h), saved);
        // Signal handling belongs to the whole process, so the default is restored for the tests
        // that follow.
        std::signal(SIGXFSZ, SIG_DFL);
    }

    void lineBreaksAndTabsBecomeBlanks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QString::fromUtf8("světe\r\nnový") << QString::fromUtf8("světe nový");
        QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a b");
        QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a b");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b");
        // A run of breaks and tabs becomes a single blank, while blanks that were typed are kept.
        // The two newlines and the tab give one, the typed blank after them makes two, and the
        // closing CR LF leaves one at the end.
        QTest::newRow("a run") << QStringLiteral("two\n\n\t lines\r\n") << QStringLiteral("two  lines ");
    }
    void lineBreaksAndTabsBecomeBlanks() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Harness h;
        h.start();
        h.dialogs.inputAnswers = {typed};
        h.form->editSelectedComment();
        QVERIFY(h.dialogs.messages.empty());
        // ToCp1250 returns an optional, empty when a character has no place in the code page. The
        // expected texts here all have one, so it can be dereferenced.
        QCOMPARE(h.rowNote(0), *ui::ToCp1250(shown));
        // Converted once more, because the file keeps the DOS encoding and the row does not.
        const std::string stored = windowsToDos(*ui::ToCp1250(shown));
        QVERIFY(File(h).find("\r\n" + stored + "\r\n") != std::string::npos);
    }

    // What the file would not give back as typed is refused by name, and the
    // box opens again with the text.
    void charactersThatWouldComeBackOtherwiseRefused_data() {
        // The second column lists what the message must contain for each refused character:
        // visible ones in Czech quotes, invisible ones by their code, as in U+00A0, since the user
        // could not make them out between quotes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("umlaut, ellipsis, section, dash")
            << QString::fromUtf8("Müller… §–")
            << QStringList{QString::fromUtf8("„ü“"), QString::fromUtf8("„…“"), QString::fromUtf8("„§“"),
                           QString::fromUtf8("„–“")};
        QTest::newRow("euro") << QString::fromUtf8("5 €") << QStringList{QString::fromUtf8("„€“")};
        // The quotation marks are refused characters too, so each appears inside the message's own
        // quotes.
        QTest::newRow("quotes") << QString::fromUtf8("„uvozovky“")
                                << QStringList{QString::fromUtf8("„„“"), QString::fromUtf8("„““")};
        QTest::newRow("no-break space") << QString::fromUtf8("a\u00A0b") << QStringList{QStringLiteral("U+00A0")};
        QTest::newRow("bell") << QStringLiteral("a\ab") << QStringList{QStringLiteral("U+0007")};
        // The literal is split because b is a hexadecimal digit and would otherwise become part of
        // the escape.
        QTest::newRow("end of file") << QStringLiteral("a\x1A" "b") << QStringList{QStringLiteral("U+001A")};
        QTest::newRow("escape") << QStringLiteral("\x1B[31mred") << QStringList{QStringLiteral("U+001B")};
    }
    void charactersThatWouldComeBackOtherwiseRefused() {
        QFETCH(QString, typed);
        QFETCH(QStringList, named);
        Harness h;
        h.start();
        const std::string before = File(h);
        // Refused, then cancelled at the second opening: the queue needs an entry for both.
        h.dialogs.inputAnswers = {typed, std::nullopt};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        // All offending characters are named in one message, so the user can mend the text in one
        // go. QVERIFY2 prints the message when a name is missing.
        for (const QString& n : named) QVERIFY2(h.dialogs.messages[0].contains(n), qPrintable(h.dialogs.messages[0]));
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"", typed}));  // opened again with the text
        QCOMPARE(File(h), before);
        // Mended in the box that opens again: stored.
        h.dialogs.messages.clear();
        h.dialogs.inputAnswers = {typed, QStringLiteral("Muller")};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(h.rowNote(0), std::string("Muller"));
    }

    // A text the file already holds stays as it is when the box comes back
    // untouched, control bytes and all.
    void untouchedTextWithControlBytesIsNotRewritten() {
        Harness h;
        // Typed afresh, this text would not be kept: the bell character is refused and the newline
        // becomes a blank. The unpadded count again gives away any rewrite.
        const std::string zap = "1\r\n" + std::to_string(h.day(5, 3, 1997)) + "\r\na\x07\nb\xE1\r\n";
        WriteBytes(h.file("zapisy.dat"), zap);
        h.start();
        h.dialogs.inputAnswers = {std::nullopt};
        h.form->editSelectedComment();
        const QString opened = h.dialogs.inputsOpened.back();
        // Hands back exactly what the box showed. The comparison with the stored text must
        // therefore come before the rules for typed text, or pressing OK would bring a refusal or
        // alter the file.
        h.dialogs.inputAnswers = {opened};
        h.form->editSelectedComment();
        QVERIFY(h.dialogs.messages.empty());
        QCOMPARE(File(h), zap);
    }

    // A comments file that failed to read is read again by the next command:
    // once mended, its comments show and the change is saved.
    void aMendedFileIsReadByTheNextCommand() {
        Harness h;
        const std::string day = std::to_string(h.day(5, 3, 1997));
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + day + "\r\nold\r\n");
        h.start();
        QCOMPARE(h.rowNote(0), std::string("old"));
        std::filesystem::remove(h.file("zapisy.dat"));
        // A directory under the file's name makes reading fail for any user, root included, which
        // permissions would not do.
        std::filesystem::create_directory(h.file("zapisy.dat"));
        h.dialogs.inputAnswers = {QStringLiteral("lost")};
        h.form->editSelectedComment();
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        // The failure is reported before the box opens, so the user does not type a text that has
        // nowhere to go. The queued answer stays unused and the next assignment replaces it.
        QVERIFY(h.dialogs.inputsOpened.empty());
        QCOMPARE(h.rowNote(0), std::string());
        std::filesystem::remove(h.file("zapisy.dat"));
        WriteBytes(h.file("zapisy.dat"), "1\r\n" + day + "\r\nmended\r\n");
        h.dialogs.inputAnswers = {QStringLiteral("new")};
        h.form->editSelectedComment();
        // The box opening with the new file's text shows that the command read the file again
        // before asking; the failed read did not stick.
        QCOMPARE(h.dialogs.inputsOpened, (std::vector<QString>{"mended"}));
        QCOMPARE(h.rowNote(0), std::string("new"));
        QCOMPARE(File(h), "        1\r\n" + std::string(9 - day.size(), ' ') + day + "\r\nnew\r\n");
    }

    void pruneRules() {
        Harness h;
        const DayNumber today = h.day(5, 3, 1997);
        std::string zap = "4\r\n";
        // Four comments, 20, 9, 8 and 1 days old, each named by its age, so the survivors of a
        // prune can be told by their texts.
        for (int back : {20, 9, 8, 1}) zap += std::to_string(today - back) + "\r\nt" + std::to_string(back) + "\r\n";
        WriteBytes(h.file("zapisy.dat"), zap);
        h.start();
        const QString question = QStringLiteral("Smazat opravdu všechny texty před označeným datem?");
        // No: nothing happens.
        h.showFrom(today - 8);
        h.dialogs.warningAnswers = {false};
        h.form->SpeedButton2->Click();
        // The question is put once, and a No leaves the file untouched, its unpadded count
        // included.
        QCOMPARE(h.dialogs.warnings, (std::vector<QString>{question}));
        QCOMPARE(File(h), zap);
        // Today - 7 is too recent: a beep and the refusal.
        h.showFrom(today - 7);
        h.dialogs.warningAnswers = {true};
        // A Yes is queued, so it is the age rule and not the user's answer that stops this prune.
        h.form->pruneBeforeSelected();
        QCOMPARE(h.dialogs.beeps, 1);
        QCOMPARE(h.dialogs.messages,
                 (std::vector<QString>{QString::fromUtf8("Globální mazání funguje pouze\n\rod data starého alespoň týden!")}));
        QCOMPARE(File(h), zap);
        // Today - 8: earlier entries go, that day's stays.
        h.showFrom(today - 8);
        h.dialogs.warningAnswers = {true};
        h.form->pruneBeforeSelected();
        // The selected day itself is kept: t20 and t9 go, t8 and t1 stay. Entries are counted from
        // 1, so the last is entry(2).
        QCOMPARE(h.form->comments().count(), 2);
        QCOMPARE(h.form->comments().entry(1).text, std::string("t8"));
        QCOMPARE(h.form->comments().entry(2).text, std::string("t1"));
        // rfind from position 0 tests just the start of the file. The padded count shows that the
        // prune was saved and not merely done in memory.
        QVERIFY(File(h).rfind("        2\r\n", 0) == 0);
        QCOMPARE(h.rowNote(0), std::string("t8"));
        // Confirmed with nothing older: rewritten all the same.
        h.dialogs.warningAnswers = {true};
        h.form->pruneBeforeSelected();
        QCOMPARE(h.form->comments().count(), 2);
    }
};
KAL_WIN_SUITE(CommentDialogueTest);

// The real message and input boxes, in the words of Qt's Czech translation.
class StandardDialogsTest : public QObject {
    Q_OBJECT
    // What the box that opens next shows, and what the user does there.
    static void WhenBoxOpens(std::function<void(QDialog*)> answer, int triesLeft = 400) {
        // Must be called before the box is opened, since opening one blocks the caller. The timer
        // then fires inside the box's own event loop. If no visible dialog is there yet, it tries
        // again every 5 ms, about 2 seconds in all, and then gives up quietly. Answers may capture
        // the test's locals by reference because the opening call returns after they have run.
        QTimer::singleShot(5, qApp, [answer = std::move(answer), triesLeft] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box && box->isVisible())
                answer(box);
            else if (triesLeft > 0)
                WhenBoxOpens(answer, triesLeft - 1);
        });
    }
    // Ampersands marking the shortcut keys are removed and the labels sorted, because the order of
    // the buttons depends on the platform's style. text() returns a copy, so the buttons keep
    // their shortcuts.
    static QStringList Labels(const QList<QAbstractButton*>& buttons) {
        QStringList labels;
        for (const QAbstractButton* b : buttons) labels << b->text().remove(QLatin1Char('&'));
        labels.sort();
        return labels;
    }
    // Enter where the keyboard's focus is, as a user would press it.
    static void PressEnter(QDialog* box) {
        // The focus may be nowhere or in another window, for instance when the platform has not
        // activated the box. The key then goes to the box itself.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
    }

private slots:
    void buttonsAndCaptionsInCzech() {
        Harness h;
        h.start();
        // The real boxes, in place of the harness's recorded ones. They are modal, so each call
        // below needs its answer scheduled beforehand.
        ui::Dialogs& dialogs = ui::SystemDialogs();
        QStringList seen;
        QString title;
        WhenBoxOpens([&](QDialog* box) {
            seen = Labels(qobject_cast<QMessageBox*>(box)->buttons());
            title = box->windowTitle();
            PressEnter(box);
        });
        dialogs.showMessage(QStringLiteral("zpráva"));
        QCOMPARE(seen, (QStringList{"OK"}));
        QCOMPARE(title, QStringLiteral("LITURDEN"));

        QString defaultLabel;
        WhenBoxOpens([&](QDialog* box) {
            auto* m = qobject_cast<QMessageBox*>(box);
            seen = Labels(m->buttons());
            title = box->windowTitle();
            // Everything is read before the key is pressed, because Enter closes the box.
            defaultLabel = m->defaultButton()->text().remove(QLatin1Char('&'));
            PressEnter(box);
        });
        QVERIFY(!dialogs.warningYesNo(QStringLiteral("Opravdu?")));  // Enter is No
        QCOMPARE(seen, (QStringList{"Ano", "Ne"}));
        QCOMPARE(defaultLabel, QStringLiteral("Ne"));
        QCOMPARE(title, QStringLiteral("LITURDEN"));
        // Escape has to mean No as well, so that leaving the question in any way but Yes deletes
        // nothing.
        WhenBoxOpens([&](QDialog* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QVERIFY(!dialogs.warningYesNo(QStringLiteral("Opravdu?")));
        WhenBoxOpens([&](QDialog* box) {
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        QVERIFY(dialogs.warningYesNo(QStringLiteral("Opravdu?")));

        WhenBoxOpens([&](QDialog* box) {
            // The input box is not a QMessageBox, so its buttons are reached through the button
            // box inside it.
            seen = Labels(box->findChild<QDialogButtonBox*>()->buttons());
            box->reject();
        });
        // Passed by reference as both the text to start with and the place for the answer; the
        // return value tells OK from Cancel.
        QString value = QStringLiteral("text");
        QVERIFY(!dialogs.inputQuery(QStringLiteral("Vstup komentáře"), QStringLiteral("Změnit text: "), value));
        QCOMPARE(seen, (QStringList{"OK", "Zrušit"}));

        // The date dialog's buttons are the same standard ones.
        QCOMPARE(win::DateDialog().OKBtn->text(), QStringLiteral("OK"));
        QCOMPARE(win::DateDialog().CancelBtn->text(), QStringLiteral("Zrušit"));
    }

    // A message that names a button names it as the button reads.
    void messagesNameTheButtonsAsShown() {
        // The window is not started, yet the harness is needed: it collects the message the
        // dialogue shows.
        Harness h;
        win::WindowCommentDialogue dialogue(win::WindowCommentDialogue::Command::Edit);
        // The error is built by hand with the code for a full disk, so the wording can be checked
        // without a failing write.
        dialogue.showSaveFailed(DataFileError::System("zapisy.dat", FileStep::Write, ENOSPC));
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QVERIFY2(h.dialogs.messages[0].contains(QStringLiteral("OK uložení zkusí znovu, Zrušit ho vzdá")),
                 qPrintable(h.dialogs.messages[0]));
    }

    // Enter on the prune question keeps the comments: only Yes deletes them.
    void enterOnThePruneQuestionDeletesNothing() {
        Harness h;
        const DayNumber today = h.day(5, 3, 1997);
        // Both comments are older than the day selected below, so a Yes would delete the two of
        // them and a No must leave both.
        const std::string zap = "2\r\n" + std::to_string(today - 20) + "\r\nold\r\n" + std::to_string(today - 9) +
                                "\r\nolder\r\n";
        WriteBytes(h.file("zapisy.dat"), zap);
        h.start();
        // From here on the window's commands open real boxes, and h.dialogs no longer answers or
        // records for them. This is what puts the actual default button to the test.
        ui::Env().dialogs = &ui::SystemDialogs();
        h.showFrom(today - 8);
        QString question;
        WhenBoxOpens([&](QDialog* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            PressEnter(box);
        });
        h.form->SpeedButton2->Click();
        QCOMPARE(question, QStringLiteral("Smazat opravdu všechny texty před označeným datem?"));
        QCOMPARE(ReadBytes(h.file("zapisy.dat")), zap);
        QCOMPARE(h.form->comments().count(), 2);
        // The same question on the same day, now answered Yes. The two comments going shows that
        // the first round kept them because of the answer and not because the prune was refused.
        WhenBoxOpens([&](QDialog* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
        h.form->SpeedButton2->Click();
        QCOMPARE(h.form->comments().count(), 0);
    }
};
KAL_WIN_SUITE(StandardDialogsTest);

#include "dialogs_test.moc"
