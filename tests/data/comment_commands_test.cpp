// The edit and prune commands, driven through a scripted dialogue.
#include "data/comment_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "test_files.h"
#include "data/store_lookup.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
using Entries = std::vector<CommentEntry>;

// Plays back the user's answers and records what the command showed.
class ScriptedDialogue : public CommentDialogue {
public:
    // Without an argument the box works in 852, the code page the store keeps, so a test that does
    // not ask for 1250 can compare typed and stored bytes directly.
    explicit ScriptedDialogue(CzechCodePage page = CzechCodePage::Cp852) : page_(page) {}

    // An answer for the next input box; kCancel gives back what it opened with.
    ScriptedDialogue& type(std::string text) {
        // Answers queue up in the order of the calls, and returning the dialogue lets a test chain
        // them. An empty text is an answer of its own, distinct from cancel().
        answers_.push_back({false, std::move(text)});
        return *this;
    }
    ScriptedDialogue& cancel() {
        answers_.push_back({true, {}});
        return *this;
    }
    ScriptedDialogue& confirm(bool yes) {
        // Confirmations have a queue apart from the typed answers, so the script does not fix
        // their order relative to each other; the log shows the order in which the command asked.
        confirmations_.push_back(yes);
        return *this;
    }

    CzechCodePage displayCodePage() const override { return page_; }
    std::optional<std::string> askText(const std::string& opened) override {
        log.push_back("ask");
        // Noted before the script is consulted, so even a box too many leaves its opening text for
        // the test to see.
        opened_.push_back(opened);
        if (answers_.empty()) {
            // Running out of answers fails the test and acts as Cancel, which lets a command that
            // keeps reopening the box come to an end.
            ADD_FAILURE() << "input box opened once too often";
            return std::nullopt;
        }
        Answer a = std::move(answers_.front());
        answers_.pop_front();
        // Cancel gives no value, while an empty text gives an empty string. The command must tell
        // them apart: for a day with a comment, the first keeps it and the second removes it.
        if (a.cancel) return std::nullopt;
        return a.text;
    }
    void showTooLong() override {
        log.push_back("tooLong");
        ++tooLong;
    }
    void showFullStore() override {
        log.push_back("full");
        ++fullStore;
    }
    bool confirmPrune() override {
        log.push_back("confirm");
        ++confirmAsked;
        if (confirmations_.empty()) {
            // An unscripted question fails the test and is answered with No, so that nothing is
            // pruned by accident.
            ADD_FAILURE() << "confirmation not scripted";
            return false;
        }
        const bool yes = confirmations_.front();
        confirmations_.pop_front();
        return yes;
    }
    void refusePrune() override {
        log.push_back("refuse");
        ++pruneRefused;
    }
    void showChangesRefused(const std::string& reason) override {
        log.push_back("refused");
        refusals.push_back(reason);
    }
    void showSaveFailed(const DataFileError& error) override {
        log.push_back("saveFailed");
        // Just the kind is kept, since the tests compare that and not the wording of the error.
        saveFailures.push_back(error.kind());
    }

    // Shows that the command asked as often as the script expected; asking too often is caught in
    // askText and confirmPrune.
    bool scriptUsedUp() const { return answers_.empty() && confirmations_.empty(); }
    const std::vector<std::string>& opened() const { return opened_; }

    int tooLong = 0;
    int fullStore = 0;
    int confirmAsked = 0;
    int pruneRefused = 0;
    std::vector<std::string> refusals;
    std::vector<FileErrorKind> saveFailures;
    std::vector<std::string> log;  // the order of what the user saw

private:
    struct Answer {
        bool cancel;
        std::string text;
    };
    CzechCodePage page_;
    // Answers are taken from the front and removed, so one dialogue can serve several commands in
    // a row, each going on where the last one stopped.
    std::deque<Answer> answers_;
    std::deque<bool> confirmations_;
    std::vector<std::string> opened_;
};

class Commands : public ::testing::Test {
protected:
    // Writes a hand-made file and loads it, as the programs do at start.
    void Load(const std::string& bytes) {
        // The file is replaced as a whole before loading, so a test may call this again to start
        // over with the same store.
        WriteBytes(file, bytes);
        store.loadComments();
    }
    // Goes through the programs' own writer, so the file starts out in the form a save would
    // leave; the overload with raw bytes is for forms that only a hand-made file has.
    void Load(const Entries& entries) { Load(SerializeComments(entries)); }

    // The order of these members matters: file is built from dir, and store from file. The
    // directory is destroyed last.
    ScratchDir dir;
    fs::path file = dir / "zapisy.dat";
    CommentStore store{file};
};

TEST_F(Commands, NewTextAppendsAnEntry) {
    Load(Entries{{100, "a"}, {200, "b"}});
    ScriptedDialogue ui;
    ui.type("nov\xEC");
    // An unknown day goes to the end of the file, and the count in the first line rises from 2 to
    // 3. Numbers are right-aligned in nine columns, as the expected bytes show.
    EXPECT_EQ(editComment(store, 300, ui), CommandOutcome::Changed);
    EXPECT_EQ(ui.opened(), std::vector<std::string>{""});
    EXPECT_EQ(ReadBytes(file),
              "        3\r\n      100\r\na\r\n      200\r\nb\r\n      300\r\nnov\xEC\r\n");
    EXPECT_TRUE(ui.scriptUsedUp());
}

TEST_F(Commands, ChangedTextReplacesInPlace) {
    Load(Entries{{100, "a"}, {200, "b"}, {300, "c"}});
    ScriptedDialogue ui;
    ui.type("B2");
    EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Changed);
    EXPECT_EQ(ui.opened(), std::vector<std::string>{"b"});
    // The file is read back with the programs' own parser: the changed entry must still stand
    // between its neighbours.
    EXPECT_EQ(ParseComments(ReadBytes(file), file), (Entries{{100, "a"}, {200, "B2"}, {300, "c"}}));
}

TEST_F(Commands, EmptyTextRemovesAndLaterEntriesMoveDown) {
    Load(Entries{{100, "a"}, {200, "b"}, {300, "c"}});
    ScriptedDialogue ui;
    ui.type("");
    EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Changed);
    EXPECT_EQ(ReadBytes(file), "        2\r\n      100\r\na\r\n      300\r\nc\r\n");
    // Positions are counted from 1: the entry for day 300 was the third and is now the second.
    EXPECT_EQ(store.findComment(300), 2);
}

TEST_F(Commands, TwoEntriesOfADayEditTheLaterOne) {
    // The narrow number columns also show that loading does not insist on the nine that a save
    // writes.
    Load("  3\r\n  7\r\nfirst\r\n  8\r\nx\r\n  7\r\nsecond\r\n");
    ScriptedDialogue ui;
    // The first edit opens with "second" and stores "second!". The next one opens with that text
    // and removes it, which brings "first" back as the day's comment.
    ui.type("second!").type("");
    EXPECT_EQ(editComment(store, 7, ui), CommandOutcome::Changed);
    EXPECT_EQ(store.entries(), (Entries{{7, "first"}, {8, "x"}, {7, "second!"}}));
    EXPECT_EQ(editComment(store, 7, ui), CommandOutcome::Changed);
    EXPECT_EQ(ui.opened(), (std::vector<std::string>{"second", "second!"}));
    EXPECT_EQ(store.commentFor(7), "first");
    EXPECT_EQ(ParseComments(ReadBytes(file), file), (Entries{{7, "first"}, {8, "x"}}));
}

TEST_F(Commands, NothingToChangeLeavesFileAlone) {
    struct Case {
        const char* name;
        DayNumber day;
        CzechCodePage page;
        bool cancel;
        std::string typed;
    };
    // Two days lack a text here: 300 has no entry at all, while 400 has an entry with an empty
    // text. The latter must survive a cancel, so the count stays at 3.
    const Case cases[] = {
        {"NewDayEmptyText", 300, CzechCodePage::Cp852, false, ""},
        {"NewDayCancel", 300, CzechCodePage::Cp852, true, ""},
        {"SameTextAgain", 200, CzechCodePage::Cp852, false, "\xE1k\xFD"},
        {"CancelOnExisting", 200, CzechCodePage::Cp852, true, ""},
        // Shown in 1250, the 852 bytes come back as they went out.
        {"SameTextAgainIn1250", 200, CzechCodePage::Cp1250, false, "\xE1k\xF8"},
        {"CancelOnExistingIn1250", 200, CzechCodePage::Cp1250, true, ""},
        {"CancelOnDayWithEmptyText", 400, CzechCodePage::Cp1250, true, ""},
    };
    for (const Case& c : cases) {
        // 852 ß (E1) shows as 1250 á; a cancel must not turn it into 852 á.
        CommentStore fresh(file);
        // Written anew for each case, so that no case depends on what the one before it did.
        WriteBytes(file, "  3\r\n  100\r\na\r\n  200\r\n\xE1k\xFD\r\n  400\r\n\r\n");
        fresh.loadComments();
        // Taken after loading and before the command, so that it can show whether the command
        // itself touched the file.
        const test::FileSnapshot before = test::SnapshotBackdated(file);
        ScriptedDialogue ui(c.page);
        if (c.cancel)
            ui.cancel();
        else
            ui.type(c.typed);
        // Whether the text changed has to be judged by what the box showed, not by converting it
        // back. The stored E1 shows as á, which would go back to 852 as A0 and look like a change
        // although the user changed nothing.
        EXPECT_EQ(editComment(fresh, c.day, ui), CommandOutcome::Unchanged) << c.name;
        EXPECT_EQ(test::Snapshot(file), before) << c.name;
        EXPECT_EQ(fresh.count(), 3) << c.name;
        EXPECT_EQ(fresh.commentFor(200), "\xE1k\xFD") << c.name;
        EXPECT_TRUE(ui.scriptUsedUp()) << c.name;
        // The command must not leave any other file behind in the folder either.
        EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"}) << c.name;
    }
}

TEST_F(Commands, EditIn1250StoresDosBytes) {
    // ľ typed in 1250 (BE) is stored as 852 96 and shows as BE again.
    Load(Entries{{100, "\xE1x"}});
    ScriptedDialogue ui(CzechCodePage::Cp1250);
    // Three answers for the three edits below: a new text, a cancel and a changed text. The
    // literal is split after \xBE because the a that follows would be read as part of the hex
    // number.
    ui.type("\xBE" "ahk\xE9").cancel().type("\xE1y");
    EXPECT_EQ(editComment(store, 300, ui), CommandOutcome::Changed);
    // On the way into the store, 1250 BE becomes 852 96 and 1250 E9 becomes 852 82.
    EXPECT_EQ(store.commentFor(300), "\x96" "ahk\x82");
    // Opened again, the stored bytes must show as the very ones typed, and the cancel must leave
    // them alone.
    EXPECT_EQ(editComment(store, 300, ui), CommandOutcome::Unchanged);
    EXPECT_EQ(ui.opened().back(), "\xBE" "ahk\xE9");
    // 852 ß shows as 1250 á; once edited it is stored as 852 á.
    EXPECT_EQ(editComment(store, 100, ui), CommandOutcome::Changed);
    EXPECT_EQ(ui.opened().back(), "\xE1x");
    // The typed á is now stored as 852 A0. Only the edited entry was converted; cancelling, as
    // above, would have kept the old byte.
    EXPECT_EQ(ParseComments(ReadBytes(file), file), (Entries{{100, "\xA0y"}, {300, "\x96" "ahk\x82"}}));
}

TEST_F(Commands, TooLongTextReopensTheBox) {
    // The limit is 42 characters: t42 just fits, and t43 is the shortest text that is refused.
    const std::string t42(42, 'k');
    const std::string t43 = t42 + "!";
    const std::string t60(60, 'z');
    struct Case {
        const char* name;
        std::vector<std::string> typed;  // "" after a too-long one stands for Cancel
        std::vector<std::string> opened;
        int tooLong;
        CommandOutcome outcome;
        std::string stored;
    };
    // In TooLongTwice the box opens with "old", then with the 60 characters, then with the 43, and
    // two messages appear before "ok" is stored. BackToStartText shows that the comparison is with
    // the stored text and not with what the box last opened with: typing "old" again changes
    // nothing.
    const Case cases[] = {
        {"CancelAfterTooLong", {t43, ""}, {"old", t43}, 1, CommandOutcome::Unchanged, "old"},
        {"ShortenedAfterTooLong", {t43, t42}, {"old", t43}, 1, CommandOutcome::Changed, t42},
        {"TooLongTwice", {t60, t43, "ok"}, {"old", t60, t43}, 2, CommandOutcome::Changed, "ok"},
        {"BackToStartText", {t43, "old"}, {"old", t43}, 1, CommandOutcome::Unchanged, "old"},
        {"FortyTwoAccepted", {t42}, {"old"}, 0, CommandOutcome::Changed, t42},
    };
    for (const Case& c : cases) {
        CommentStore fresh(file);
        WriteBytes(file, SerializeComments({{100, "old"}}));
        fresh.loadComments();
        const test::FileSnapshot before = test::SnapshotBackdated(file);
        ScriptedDialogue ui(CzechCodePage::Cp1250);
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            // An empty first answer would still be typed as an empty text; only from the second on
            // does it mean Cancel.
            if (i > 0 && c.typed[i].empty())
                ui.cancel();
            else
                ui.type(c.typed[i]);
        }
        EXPECT_EQ(editComment(fresh, 100, ui), c.outcome) << c.name;
        // After a refusal the box must hold the user's own long text for shortening, not the
        // stored one again.
        EXPECT_EQ(ui.opened(), c.opened) << c.name;
        EXPECT_EQ(ui.tooLong, c.tooLong) << c.name;
        EXPECT_EQ(fresh.commentFor(100), c.stored) << c.name;
        if (c.outcome == CommandOutcome::Unchanged)
            EXPECT_EQ(test::Snapshot(file), before) << c.name;
        else
            EXPECT_EQ(ParseComments(ReadBytes(file), file), (Entries{{100, c.stored}})) << c.name;
    }
}

Entries FullStore() {
    Entries full;
    // Days run from 1 to maxComments in order, so the entry for day k is also at position k; the
    // tests below rely on that.
    for (int k = 1; k <= maxComments; ++k) full.push_back({k, "t" + std::to_string(k)});
    return full;
}

TEST_F(Commands, FullStoreRefusesNewDayAfterTyping) {
    Load(FullStore());
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    ScriptedDialogue ui;
    ui.type("one too many");
    // The test asks only that nothing was changed and leaves open which of the other outcomes is
    // given.
    EXPECT_NE(editComment(store, 1000, ui), CommandOutcome::Changed);
    // The box comes first and the message after it: whether there is room matters only once a text
    // for the new day has been entered.
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask", "full"}));
    EXPECT_EQ(store.count(), maxComments);
    EXPECT_EQ(store.commentFor(1000), "");
    EXPECT_EQ(test::Snapshot(file), before);

    // An empty text for a new day changes nothing and needs no message.
    ui.type("");
    EXPECT_EQ(editComment(store, 1000, ui), CommandOutcome::Unchanged);
    // Still 1 from the first attempt, so the empty text brought no second message.
    EXPECT_EQ(ui.fullStore, 1);
}

TEST_F(Commands, FullStoreStillEditsAndRemovesExistingDays) {
    Load(FullStore());
    ScriptedDialogue ui;
    // Replacing keeps the number of entries and removing lowers it, so neither may run into the
    // limit.
    ui.type("changed").type("");
    EXPECT_EQ(editComment(store, 5, ui), CommandOutcome::Changed);
    EXPECT_EQ(store.count(), maxComments);
    EXPECT_EQ(store.entry(5), (CommentEntry{5, "changed"}));
    EXPECT_EQ(editComment(store, 7, ui), CommandOutcome::Changed);
    EXPECT_EQ(store.count(), maxComments - 1);
    EXPECT_EQ(ui.fullStore, 0);
    // The first line is nine columns and a line end, 11 bytes in all; its count must have gone
    // down with the removal.
    EXPECT_EQ(ReadBytes(file).substr(0, 11), "      399\r\n");
}

// The store keeps what the file holds; the typed text waits in the box.
TEST_F(Commands, SaveFailureOffersTheTextAgain) {
    Load(Entries{{100, "a"}});
    fs::permissions(file, fs::perms(0444));  // write-protected by its user
    ScriptedDialogue ui;
    // The second answer ends the command: after a failed save the box opens again, and without the
    // cancel the script would run out.
    ui.type("b").cancel();
    EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Unchanged);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask", "saveFailed", "ask"}));
    EXPECT_EQ(ui.opened(), (std::vector<std::string>{"", "b"}));
    ASSERT_EQ(ui.saveFailures.size(), 1u);
    EXPECT_EQ(ui.saveFailures[0], FileErrorKind::WriteProtected);
    // The new entry must be gone from memory as well, or the program would show a comment that the
    // file does not hold.
    EXPECT_EQ(store.commentFor(200), "");
    // A failed save must not be treated like a failed load, which blocks all further changes.
    EXPECT_TRUE(store.changesAllowed());
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "a"}}));

    // Once the file may be written, the same text in the box saves.
    ScriptedDialogue retry;
    fs::permissions(file, fs::perms(0644));
    retry.type("b");
    EXPECT_EQ(editComment(store, 200, retry), CommandOutcome::Changed);
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "a"}, {200, "b"}}));
}

TEST_F(Commands, SaveFailureAfterRetryWithTheSameTextSaves) {
    Load(Entries{{100, "a"}});
    fs::permissions(file, fs::perms(0444));
    // The dialogue lifts the protection when it shows the failure, as a user
    // fixing the folder before pressing OK again would.
    struct Fixing : ScriptedDialogue {
        fs::path file;
        void showSaveFailed(const DataFileError& error) override {
            // The base version still writes the log and the list of failures, so the check of the
            // order below works as for a plain dialogue.
            ScriptedDialogue::showSaveFailed(error);
            fs::permissions(file, fs::perms(0644));
        }
    } ui;
    ui.file = file;
    // The same text twice: the second box opens with "b" and gets "b" back. Compared with the
    // box's opening text this would look unchanged and not be saved, so the command has to compare
    // it with the store, where day 200 still has no text.
    ui.type("b").type("b");
    EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Changed);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask", "saveFailed", "ask"}));
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "a"}, {200, "b"}}));
}

// The commands are given today's number as an argument, so the tests need no clock and a fixed
// number will do.
constexpr DayNumber kToday = 60000;

TEST_F(Commands, PruneAgeAndConfirmation) {
    // Deliberately out of order: pruning has to go by the day numbers, not by position, and must
    // keep the order of what stays.
    const Entries start = {{kToday - 9, "nine"}, {kToday - 8, "eight"}, {kToday - 20, "old"},
                           {kToday, "today"}, {kToday - 7, "seven"}};
    struct Case {
        const char* name;
        DayNumber selected;
        bool yes;
        CommandOutcome outcome;
        int refused;
        Entries left;
    };
    // Days before the selected one go, and the selected day itself stays. With 59992 selected,
    // eight days back, 59991 and 59980 are removed. With 59990 selected, only 59980 is. Seven days
    // back, 59993, is already too recent.
    const Case cases[] = {
        {"No", kToday - 30, false, CommandOutcome::Unchanged, 0, start},
        {"NoOnTooRecent", kToday - 7, false, CommandOutcome::Unchanged, 0, start},
        {"SevenDaysRefused", kToday - 7, true, CommandOutcome::Refused, 1, start},
        {"TodayRefused", kToday, true, CommandOutcome::Refused, 1, start},
        {"FutureRefused", kToday + 100, true, CommandOutcome::Refused, 1, start},
        {"EightDaysAllowed", kToday - 8, true, CommandOutcome::Changed, 0,
         {{kToday - 8, "eight"}, {kToday, "today"}, {kToday - 7, "seven"}}},
        {"LongAgo", kToday - 10, true, CommandOutcome::Changed, 0,
         {{kToday - 9, "nine"}, {kToday - 8, "eight"}, {kToday, "today"}, {kToday - 7, "seven"}}},
    };
    for (const Case& c : cases) {
        CommentStore fresh(file);
        WriteBytes(file, SerializeComments(start));
        fresh.loadComments();
        const test::FileSnapshot before = test::SnapshotBackdated(file);
        ScriptedDialogue ui;
        ui.confirm(c.yes);
        EXPECT_EQ(pruneComments(fresh, c.selected, kToday, ui), c.outcome) << c.name;
        // The question is put in all cases, even for a day that is too recent. The age is judged
        // only after a Yes, which is why NoOnTooRecent ends as Unchanged and not as Refused.
        EXPECT_EQ(ui.confirmAsked, 1) << c.name;
        EXPECT_EQ(ui.pruneRefused, c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(ui.log, (std::vector<std::string>{"confirm", "refuse"})) << c.name;
        }
        EXPECT_EQ(fresh.entries(), c.left) << c.name;
        if (c.outcome == CommandOutcome::Changed) {
            EXPECT_EQ(ReadBytes(file), SerializeComments(c.left)) << c.name;
            EXPECT_NE(test::Snapshot(file), before) << c.name;
        } else {
            EXPECT_EQ(test::Snapshot(file), before) << c.name;
        }
    }
}

TEST_F(Commands, PruneWithNothingOlderRewritesInNineColumnForm) {
    // Neither day is before -5, so pruning removes nothing, yet the command still counts as a
    // change and writes the file.
    Load("  2\r\n  100\r\na\r\n  -5\r\nb\r\n");
    const test::FileSnapshot before = test::SnapshotBackdated(file);
    ScriptedDialogue ui;
    ui.confirm(true);
    EXPECT_EQ(pruneComments(store, -5, 200, ui), CommandOutcome::Changed);
    EXPECT_EQ(ReadBytes(file), "        2\r\n      100\r\na\r\n       -5\r\nb\r\n");
    // The time of writing is compared apart from the bytes; it shows that the file really was
    // written again.
    EXPECT_NE(test::Snapshot(file).mtime, before.mtime);
}

TEST_F(Commands, PruneBeforeNegativeDays) {
    Load(Entries{{-100, "a"}, {-3, "b"}, {-50, "c"}, {2, "d"}});
    ScriptedDialogue ui;
    ui.confirm(true);
    // Day numbers may be negative, and the comparison must respect the sign: -100 is before -50
    // and goes, while -3 is after it and stays.
    EXPECT_EQ(pruneComments(store, -50, 10, ui), CommandOutcome::Changed);
    EXPECT_EQ(ParseComments(ReadBytes(file), file), (Entries{{-3, "b"}, {-50, "c"}, {2, "d"}}));
}

TEST_F(Commands, FailedLoadRefusesBothCommands) {
    // Three ways for a load to fail: a count above the limit, a negative count, and a day that is
    // not a number.
    for (const char* bytes : {"      401\r\n", "  -1\r\n", "  1\r\n  12x\r\nq\r\n"}) {
        CommentStore broken(file);
        WriteBytes(file, bytes);
        EXPECT_THROW(broken.loadComments(), DataFileError);
        const test::FileSnapshot before = test::SnapshotBackdated(file);
        ScriptedDialogue ui;
        // No answers are scripted, so a command that opened the box or asked for confirmation
        // would fail the test at once. Both must refuse before asking anything.
        EXPECT_EQ(editComment(broken, 100, ui), CommandOutcome::Refused) << bytes;
        EXPECT_EQ(pruneComments(broken, 100, 1000, ui), CommandOutcome::Refused) << bytes;
        // A fatal check, because the next lines index the list.
        ASSERT_EQ(ui.refusals.size(), 2u) << bytes;
        EXPECT_EQ(ui.refusals[0], broken.refusalReason());
        EXPECT_EQ(ui.refusals[1], broken.refusalReason());
        EXPECT_FALSE(ui.refusals[0].empty());
        EXPECT_EQ(ui.log, (std::vector<std::string>{"refused", "refused"})) << bytes;
        EXPECT_EQ(test::Snapshot(file), before) << bytes;
        EXPECT_EQ(test::NamesIn(dir.path()), std::set<std::string>{"zapisy.dat"});
    }
}

// A file that failed to read while the program ran is read again by the next
// command: once it is mended, its comments show and changes save.
TEST_F(Commands, AFailedReadIsNotForever) {
    // Ways in which the path can fail to give a comment file: it is a folder, it is over the size
    // limit, or its contents do not parse.
    enum class Break { Directory, TooBig, BrokenNumber };
    struct Case {
        const char* name;
        Break how;
        // Chooses who reads the mended file first: saveComments called directly, or the edit
        // command.
        bool throughUpdate;  // mended, then the read under the lock is the first
    };
    const Case cases[] = {
        {"DirectoryThenFile", Break::Directory, false},
        {"TooBigThenFixed", Break::TooBig, false},
        {"BrokenNumberThenFixed", Break::BrokenNumber, false},
        {"DirectoryThenFileByUpdate", Break::Directory, true},
        {"TooBigThenFixedByUpdate", Break::TooBig, true},
    };
    const std::string sound = SerializeComments({{100, "a"}, {150, "from the other program"}});
    for (const Case& c : cases) {
        std::error_code ec;
        // The previous case leaves its file behind. With an error code given, the call does not
        // throw if removal fails.
        fs::remove_all(file, ec);
        Load(Entries{{100, "a"}});
        // The path has to be free, as a folder cannot be created where a file stands.
        fs::remove(file);
        switch (c.how) {
            case Break::Directory: fs::create_directory(file); break;
            // One byte over the limit, the smallest size that must be refused.
            case Break::TooBig: WriteBytes(file, std::string(kMaxDataFileBytes + 1, ' ')); break;
            case Break::BrokenNumber: WriteBytes(file, "  1\r\n  12x\r\nq\r\n"); break;
        }
        ScriptedDialogue ui;
        ui.type("lost");
        EXPECT_EQ(editComment(store, 200, ui), CommandOutcome::Refused) << c.name;
        // Refused before any box opens, so the typed "lost" stays in the script and must not reach
        // the store.
        EXPECT_EQ(ui.log, std::vector<std::string>{"refused"}) << c.name;
        // The comments loaded earlier must not go on showing once the file can no longer be read.
        EXPECT_EQ(store.commentFor(100), "") << c.name;
        // Still broken: refused again, nothing written.
        ui.confirm(true);
        EXPECT_EQ(pruneComments(store, 0, 1000, ui), CommandOutcome::Refused) << c.name;

        // Unlike a plain remove, this would also clear a folder that is not empty; either way the
        // path becomes free for the mended file.
        fs::remove_all(file);
        WriteBytes(file, sound);
        if (c.throughUpdate) {
            // The change is made by a callback on the store once the file has been read, and
            // returning true asks for the save. Day 200 is therefore added to the mended contents,
            // not to the emptied memory.
            EXPECT_TRUE(store.saveComments([](CommentStore& s) {
                s.appendComment(200, "b");
                return true;
            })) << c.name;
        } else {
            ScriptedDialogue again;
            again.type("b");
            EXPECT_EQ(editComment(store, 200, again), CommandOutcome::Changed) << c.name;
            EXPECT_EQ(again.opened(), std::vector<std::string>{""}) << c.name;
        }
        EXPECT_TRUE(store.changesAllowed()) << c.name;
        EXPECT_EQ(store.refusalReason(), "") << c.name;
        EXPECT_EQ(store.commentFor(150), "from the other program") << c.name;
        // The entry for day 150 was only ever in the mended file. If the save had used what the
        // store knew before, that entry would be lost.
        EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "a"}, {150, "from the other program"}, {200, "b"}}))
            << c.name;
    }
}

TEST_F(Commands, AnUnreadableFileIsReadAgainOnceReadable) {
    Load(Entries{{100, "a"}});
    // A privileged user can read a file even with mode 0, so the steps run as a user for whom the
    // mode counts. The result comes back as a number, which tells the test which step failed.
    const int code = test::AsUnprivilegedUser({dir.path(), file}, [&] {
        // This block uses a store of its own, loaded under the same rights as the edits; the
        // fixture's store only prepared the file.
        CommentStore own(file);
        own.loadComments();
        if (::chmod(file.c_str(), 0) != 0) return 2;
        ScriptedDialogue ui;
        ui.type("lost");
        if (editComment(own, 200, ui) != CommandOutcome::Refused) return 3;
        if (own.commentFor(100) != "") return 4;
        if (::chmod(file.c_str(), 0644) != 0) return 2;
        ScriptedDialogue again;
        again.type("b");
        if (editComment(own, 200, again) != CommandOutcome::Changed) return 5;
        return own.commentFor(100) == "a" ? 0 : 6;
    });
    // A result of 2, not listed in the message, means that the mode could not be changed.
    EXPECT_EQ(code, 0) << "3: not refused, 4: kept showing, 5: not saved once readable, 6: comments gone";
    EXPECT_EQ(ReadBytes(file), SerializeComments({{100, "a"}, {200, "b"}}));
}

TEST(StoreLookup, AnswersFromBothStores) {
    CommentStore comments;
    // Assigned directly, without a file. Day 5 appears twice on purpose: the later entry has to
    // answer.
    comments.assignEntries({{5, "early"}, {5, "late"}});
    FeastList feasts(FeastFileKind::Liturden);
    // A feast is keyed by one decimal number, day before the point and month after it, so 24.12
    // answers for day 24 of month 12.
    feasts.assignEntries({{24.12, "Vanoce"}});
    const StoreLookup lookup(comments, feasts);
    EXPECT_EQ(lookup.commentFor(5), "late");
    EXPECT_EQ(lookup.commentFor(6), "");
    EXPECT_EQ(lookup.feastFor(24, 12), "Vanoce");
    EXPECT_EQ(lookup.feastFor(25, 12), "");
}

}  // namespace
}  // namespace kal
