#pragma once
// The comment commands' dialogue on the two bottom lines.
#include <array>
#include <string>
#include <string_view>

#include "data/comment_commands.h"
#include "dos/input.h"
#include "dos/screen.h"

namespace kal::dos {

class DosCommentDialogue final : public CommentDialogue {
public:
    DosCommentDialogue(Screen& screen, Input& input) : screen_(screen), input_(input) {}

    std::optional<std::string> askText(const std::string& opened) override;
    // The line editor never gives back more than 42 characters.
    void showTooLong() override {}
    void showFullStore() override;
    bool confirmPrune() override;
    void refusePrune() override;
    void showChangesRefused(const std::string& reason) override;
    void showSaveFailed(const DataFileError& error) override;

private:
    Screen& screen_;
    Input& input_;
};

// The two bottom lines as a black window with white text, cleared.
void openBottomWindow(Screen& screen);
// A UTF-8 message in plain ASCII on the two bottom lines; waits for a key.
void showBottomMessage(Screen& screen, Input& input, const std::string& utf8);
// Text broken into two lines of at most `first` and `second` characters at
// blanks; a word longer than a line is cut, and a text that does not fit ends
// in "..." after its last whole word.
std::array<std::string, 2> WrapTwoLines(std::string_view text, std::size_t first, std::size_t second);

}  // namespace kal::dos
