/*
 * Draws the comment dialogue's questions and messages on the bottom lines and takes the answers
 * from the keyboard. Free text such as an error goes through showBottomMessage, which reduces it
 * to ASCII, has WrapTwoLines break it and waits for a key. An answer is read from input_.event
 * straight after the key arrives, before another read can overwrite it.
 */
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
    // Written after the hint below it, so that the cursor stands behind this prompt when editLine
    // starts.
    screen_.write("                       Uprav text: ");
    screen_.textColour(Yellow);
    std::string text = opened;
    editLine(screen_, input_, text, maxCommentLength);
    // The event still holds the last key editLine read. An emptied text is returned as an empty
    // string, so only Esc means no change.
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
    // Any other key counts as no, extended keys too, as their keyChar is 0.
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

void DosCommentDialogue::showSaveFailed(const DataFileError& error) {
    showBottomMessage(screen_, input_, error.what());
}

std::array<std::string, 2> WrapTwoLines(std::string_view text, std::size_t first, std::size_t second) {
    std::array<std::string, 2> lines;
    const std::size_t width[2] = {first, second};
    std::size_t line = 0;
    std::size_t at = 0;
    bool left = false;  // text that did not fit
    for (;;) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        // Tested after the blanks are skipped, so trailing blanks alone never bring on the dots.
        if (line == 2) {
            left = true;
            break;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t length = end - at;
        std::string& out = lines[line];
        const std::size_t blank = out.empty() ? 0 : 1;
        if (out.size() + blank + length <= width[line]) {
            if (blank) out += ' ';
            out += text.substr(at, length);
            at = end;
            continue;
        }
        // With widths 5 and 5, "ab cdefghij" gives "ab cd" and "efghi"; the "j" left over then
        // turns the second line into "ef...".
        if (length > width[line]) {
            // Longer than a whole line: cut where the line ends.
            const std::size_t used = out.size() + blank;
            if (used < width[line]) {
                if (blank) out += ' ';
                out += text.substr(at, width[line] - used);
                at += width[line] - used;
            }
        }
        // Each pass either takes a word or moves on a line, so the loop ends.
        ++line;
    }
    if (left) {
        std::string& last = lines[1];
        // Whole words go first; a single word too long for the dots is cut to the width less
        // three.
        while (last.size() + 3 > width[1]) {
            const std::size_t blank = last.rfind(' ');
            last.resize(blank != std::string::npos ? blank : width[1] >= 3 ? width[1] - 3 : 0);
        }
        last += "...";
    }
    return lines;
}

void showBottomMessage(Screen& screen, Input& input, const std::string& utf8) {
    openBottomWindow(screen);
    screen.textColour(Yellow);
    std::string text = Utf8ToPlainAscii(utf8);
    // WrapTwoLines breaks only at blanks, so tabs and line ends must become blanks first.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    // Two lines of 77 columns, each after a blank; the last cell stays free so
    // the window never scrolls.
    const std::array<std::string, 2> lines = WrapTwoLines(text, 76, 75);
    screen.gotoXY(2, 1);
    screen.write(lines[0]);
    screen.gotoXY(2, 2);
    screen.write(lines[1]);
    input.readKey();
}

}  // namespace kal::dos
