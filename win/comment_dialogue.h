#pragma once
// The comment commands' dialogue in the window: the standard input box and
// message boxes, texts in code page 1250.
#include <optional>
#include <string>

#include "data/comment_commands.h"

namespace kal::win {

class WindowCommentDialogue final : public CommentDialogue {
public:
    // Which command it speaks for: a failed save says what was not done.
    enum class Command { Edit, Prune };
    explicit WindowCommentDialogue(Command command) : command_(command) {}

    CzechCodePage displayCodePage() const override { return CzechCodePage::Cp1250; }
    std::optional<std::string> askText(const std::string& opened) override;
    void showTooLong() override;
    void showFullStore() override;
    bool confirmPrune() override;
    void refusePrune() override;
    void showChangesRefused(const std::string& reason) override;
    void showSaveFailed(const DataFileError& error) override;

private:
    Command command_;
};

}  // namespace kal::win
