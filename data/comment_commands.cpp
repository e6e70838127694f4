#include "data/comment_commands.h"

#include "data/data_files.h"

namespace kal {

namespace {

// Runs one read-modify-write. False when it could not be saved; the reason
// has been shown. The store then refuses changes only when the file itself
// became unreadable.
bool Commit(CommentStore& store, CommentDialogue& dialogue, const std::function<bool(CommentStore&)>& change,
            bool& saved) {
    try {
        saved = store.saveComments(change);
        return true;
    } catch (const DataFileError& e) {
        if (e.kind() != FileErrorKind::Busy && !store.changesAllowed())
            dialogue.showChangesRefused(store.refusalReason());
        else
            dialogue.showSaveFailed(e);
    }
    return false;
}

// Reads the file as it is now, which also mends a store whose earlier read
// failed; false when changes stay refused (the reason has been shown).
bool ReadyForChange(CommentStore& store, CommentDialogue& dialogue) {
    try {
        store.refresh();
    } catch (const DataFileError&) {
    }
    if (store.changesAllowed()) return true;
    dialogue.showChangesRefused(store.refusalReason());
    return false;
}

}  // namespace

CommandOutcome editComment(CommentStore& store, DayNumber selectedDay, CommentDialogue& dialogue) {
    // The day's text is shown as the file holds it now.
    if (!ReadyForChange(store, dialogue)) return CommandOutcome::Refused;
    const CzechCodePage shownIn = dialogue.displayCodePage();
    const int p0 = store.findComment(selectedDay);
    const std::string start = convertCzech(p0 == store.count() + 1 ? std::string() : store.entry(p0).text,
                                           CzechCodePage::Cp852, shownIn);

    std::string opened = start;
    bool retrying = false;  // the box shows a text whose save failed
    for (;;) {
        const std::optional<std::string> answer = dialogue.askText(opened);
        if (!answer) return CommandOutcome::Unchanged;
        // Given back as opened: the starting text, or a too-long text left as
        // it was. After a failed save the same text means "try again".
        if (*answer == opened && !retrying) return CommandOutcome::Unchanged;
        retrying = false;
        if (answer->size() > static_cast<std::size_t>(maxCommentLength)) {
            dialogue.showTooLong();
            opened = *answer;
            continue;
        }
        if (*answer == start) return CommandOutcome::Unchanged;

        // Applied to the file's current content: the day's entry is looked up
        // again there, since another program may have changed the file.
        const std::string stored = convertCzech(*answer, shownIn, CzechCodePage::Cp852);
        bool full = false;
        bool saved = false;
        const bool committed = Commit(
            store, dialogue,
            [&](CommentStore& s) {
                const int p = s.findComment(selectedDay);
                const bool isNew = p == s.count() + 1;
                if (stored.empty()) {
                    if (isNew) return false;
                    s.removeComment(p);
                    return true;
                }
                if (isNew) {
                    if (s.count() >= maxComments) {
                        full = true;
                        return false;
                    }
                    s.appendComment(selectedDay, stored);
                } else {
                    s.replaceComment(p, selectedDay, stored);
                }
                return true;
            },
            saved);
        if (!committed) {
            if (!store.changesAllowed()) return CommandOutcome::Refused;
            // Nothing typed is lost: the box opens again with the text.
            opened = *answer;
            retrying = true;
            continue;
        }
        if (full) {
            dialogue.showFullStore();
            return CommandOutcome::Refused;
        }
        return saved ? CommandOutcome::Changed : CommandOutcome::Unchanged;
    }
}

CommandOutcome pruneComments(CommentStore& store, DayNumber selectedDay, DayNumber today,
                             CommentDialogue& dialogue) {
    if (!ReadyForChange(store, dialogue)) return CommandOutcome::Refused;
    if (!dialogue.confirmPrune()) return CommandOutcome::Unchanged;
    if (static_cast<std::int64_t>(selectedDay) >= static_cast<std::int64_t>(today) - 7) {
        dialogue.refusePrune();
        return CommandOutcome::Refused;
    }
    bool saved = false;
    // Written also when nothing was removed.
    if (!Commit(
            store, dialogue,
            [&](CommentStore& s) {
                s.removeCommentsBefore(selectedDay);
                return true;
            },
            saved))
        return CommandOutcome::Refused;
    return CommandOutcome::Changed;
}

}  // namespace kal
