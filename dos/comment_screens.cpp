#include "dos/comment_screens.h"

#include "codepage/text_encoding.h"
#include "dos/line_editor.h"

namespace kal::dos {

void openBottomWindow(Screen& screen) {
    screen.window(2, 24, 78, 25);
    screen.textBackground(Black);
    screen.clear();
    screen.textColour(White);
}

std::optional<std::string> DosCommentDialogue::askText(const std::string& opened) {
    openBottomWindow(screen_);
    screen_.gotoXY(2, 2);
    screen_.write("ulozit zmeneny text: <Enter>                   Nic nezmenit: <Esc>");
    screen_.gotoXY(1, 1);
    screen_.write("                       Uprav text: ");
    screen_.textColour(Yellow);
    std::string text = opened;
    editLine(screen_, input_, text, maxCommentLength);
    if (input_.event.keyChar == kEsc) return std::nullopt;
    return text;
}

void DosCommentDialogue::showFullStore() {
    screen_.clear();
    screen_.write("         PLNA PAMET !!!");
    screen_.newLine();
    screen_.write(" Nutno nejdriv smazat nektere texty !!!");
    input_.readKey();
}

bool DosCommentDialogue::confirmPrune() {
    openBottomWindow(screen_);
    screen_.textColour(Yellow);
    screen_.write(" Smazat opravdu vsechny texty pred oznacenym datem?  A/N");
    input_.readKey();
    return input_.event.keyChar == 'A' || input_.event.keyChar == 'a';
}

void DosCommentDialogue::refusePrune() {
    screen_.write(static_cast<unsigned char>(7));
    screen_.newLine();
    screen_.newLine();
    screen_.write(" Globalni mazani funguje pouze od data stareho alespon tyden!");
    input_.readKey();
}

void DosCommentDialogue::showChangesRefused(const std::string& reason) {
    showBottomMessage(screen_, input_, reason);
}

void DosCommentDialogue::showSaveFailed(const std::string& reason) {
    showBottomMessage(screen_, input_, reason);
}

void showBottomMessage(Screen& screen, Input& input, const std::string& utf8) {
    openBottomWindow(screen);
    screen.textColour(Yellow);
    std::string text = " " + Utf8ToPlainAscii(utf8);
    // Two lines of 77 columns; the last cell stays free so the window never scrolls.
    constexpr std::size_t kRoom = 2 * 77 - 1;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (text.size() > kRoom) text.resize(kRoom);
    screen.write(text);
    input.readKey();
}

}  // namespace kal::dos
