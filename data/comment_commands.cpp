#include "data/comment_commands.h"

namespace kal {

CommandOutcome editComment(CommentStore& store, DayNumber selectedDay, CommentDialogue& dialogue) {
    if (!store.changesAllowed()) {
        dialogue.showChangesRefused(store.refusalReason());
        return CommandOutcome::Refused;
    }
    const CzechCodePage shownIn = dialogue.displayCodePage();
    const int p = store.findComment(selectedDay);
    const bool isNew = p == store.count() + 1;
    const std::string start = convertCzech(isNew ? std::string() : store.entry(p).text,
                                           CzechCodePage::Cp852, shownIn);

    std::string opened = start;
    std::string final;
    for (;;) {
        std::string answer = dialogue.askText(opened);
        // Given back as opened: a cancel, or a too-long text left as it was.
        if (answer == opened) {
            if (opened != start) return CommandOutcome::Unchanged;
            final = std::move(answer);
            break;
        }
        if (answer.size() > static_cast<std::size_t>(maxCommentLength)) {
            dialogue.showTooLong();
            opened = std::move(answer);
            continue;
        }
        final = std::move(answer);
        break;
    }
    if (final == start) return CommandOutcome::Unchanged;

    if (isNew && store.count() >= maxComments) {
        dialogue.showFullStore();
        return CommandOutcome::Refused;
    }
    const std::string stored = convertCzech(final, shownIn, CzechCodePage::Cp852);
    if (isNew)
        store.appendComment(selectedDay, stored);
    else
        store.replaceComment(p, selectedDay, stored);
    if (final.empty()) store.removeComment(p);
    store.saveComments();
    return CommandOutcome::Changed;
}

CommandOutcome pruneComments(CommentStore& store, DayNumber selectedDay, DayNumber today,
                             CommentDialogue& dialogue) {
    if (!store.changesAllowed()) {
        dialogue.showChangesRefused(store.refusalReason());
        return CommandOutcome::Refused;
    }
    if (!dialogue.confirmPrune()) return CommandOutcome::Unchanged;
    if (static_cast<std::int64_t>(selectedDay) >= static_cast<std::int64_t>(today) - 7) {
        dialogue.refusePrune();
        return CommandOutcome::Refused;
    }
    store.removeCommentsBefore(selectedDay);
    store.saveComments();
    return CommandOutcome::Changed;
}

}  // namespace kal
