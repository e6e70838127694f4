#pragma once
// The two commands that change comments, with the rules both programs share.
// Each program supplies its dialogue: prompts, messages and confirmations.
#include <optional>
#include <string>

#include "codepage/czech_codepage.h"
#include "data/comment_store.h"

namespace kal {

class CommentDialogue {
public:
    virtual ~CommentDialogue() = default;
    // The code page the user sees and types in; texts are converted from and
    // to code page 852 around askText.
    virtual CzechCodePage displayCodePage() const { return CzechCodePage::Cp852; }
    // Shows `opened` for editing and gives back the final text, or nothing
    // when the user cancels. What the user typed holds only what a comment
    // may hold (comment_text.h); `opened` given back untouched stays as it is.
    virtual std::optional<std::string> askText(const std::string& opened) = 0;
    // A text longer than 42 bytes came back; the box opens again with it.
    virtual void showTooLong() = 0;
    // A new day's comment cannot be stored: 400 entries already.
    virtual void showFullStore() = 0;
    // "Delete every comment before the selected day?" true only for yes.
    virtual bool confirmPrune() = 0;
    // The selected day is too recent to prune before (beep and message).
    virtual void refusePrune() = 0;
    // The store refuses changes (its file could not be read); reason is UTF-8.
    virtual void showChangesRefused(const std::string& reason) = 0;
    // The change could not be saved: another program holds the file (kind
    // Busy), or the write failed; what() is the Czech message. Nothing was
    // changed; an edit then opens askText again with the typed text, so
    // nothing typed is lost.
    virtual void showSaveFailed(const DataFileError& error) = 0;
};

enum class CommandOutcome { Unchanged, Changed, Refused };

// Edits, adds or removes the comment of `selectedDay` as a read-modify-write
// of the file (CommentStore::saveComments): comments another program saved meanwhile
// are kept, and the change made now wins for its own day. A save that fails
// is shown with showSaveFailed and the text offered again.
CommandOutcome editComment(CommentStore& store, DayNumber selectedDay, CommentDialogue& dialogue);

// Removes every comment before `selectedDay`, which must lie at least 8 days
// before `today`; a failed save is shown with showSaveFailed.
CommandOutcome pruneComments(CommentStore& store, DayNumber selectedDay, DayNumber today,
                             CommentDialogue& dialogue);

}  // namespace kal
