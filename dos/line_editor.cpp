/*
 * Edits one line in place on a working copy, redrawing it from its start column before each key.
 * Text bytes pass the comment filter and are inserted at the cursor, pasted bytes that would edit
 * or end the line ring the bell, and other keys move, delete or finish. The caller's text is
 * replaced at the end, on Enter alone.
 */
#include "dos/line_editor.h"

#include <algorithm>

#include "data/comment_text.h"

namespace kal::dos {

void editLine(Screen& screen, Input& input, std::string& text, unsigned maxLength, LineField field) {
    std::string work = text.substr(0, std::min<std::size_t>(text.size(), 255));
    if (work.size() > maxLength) work.resize(maxLength);
    const int startColumn = screen.whereX();
    const int startRow = screen.whereY();
    // Counts from 1 and may stand one past the last character, where typing appends.
    int position = 1;
    InputEvent& ev = input.event;
    TypedCommentFilter filter;
    auto bell = [&] { screen.write(static_cast<unsigned char>(7)); };
    do {
        screen.gotoXY(startColumn, startRow);
        screen.writeCharacters(work);
        screen.gotoXY(startColumn + position - 1, startRow);
        input.readKey(true);
        // Pasted text is only ever typed: a pasted line break is text too.
        const bool typed = ev.keyChar != 0 && ev.keyChar != kEsc && ev.keyChar != kBackspace &&
                           (ev.keyChar != kEnter || ev.pasted);
        if (typed) {
            unsigned char byte = ev.keyChar;
            switch (filter.next(byte)) {
                case TypedCommentFilter::Verdict::Take:
                    if (field == LineField::Number && byte != ev.keyChar) break;  // a break made a blank
                    if (ByteKeepsThroughFile(byte) && work.size() < maxLength) {
                        work.insert(work.begin() + (position - 1), static_cast<char>(byte));
                        ++position;
                    } else {
                        bell();
                    }
                    break;
                case TypedCommentFilter::Verdict::Drop: break;
                case TypedCommentFilter::Verdict::Refuse: bell(); break;
            }
            if (ev.keyChar == kEnter) ev.keyChar = 0;  // a pasted Enter does not end the line
            // In a do-while, continue still tests the loop condition, so keyChar must not hold
            // Enter here.
            continue;
        }
        filter.endRun();
        if (ev.pasted) {
            // What would edit or end the line rings the bell instead.
            bell();
            // A pasted Esc left in keyChar would meet the loop condition and end the edit.
            ev.keyChar = 0;
            ev.scanCode = 0;
            continue;
        }
        const int length = static_cast<int>(work.size());
        if (ev.keyChar == 0) {
            switch (ev.scanCode) {
                case KeyRight: ++position; break;
                case KeyLeft: --position; break;
                case KeyHome: position = 1; break;
                case KeyEnd: position = length + 1; break;
                default: break;
            }
        }
        // Left at position 1 gives 0 and Right at the end gives length + 2; both are brought back
        // before work is indexed.
        position = std::clamp(position, 1, length + 1);
        // Backspace is a step left, then Del: in "abc" at position 3 it moves to 2 and erases the
        // b. At position 1 nothing is erased.
        if (ev.keyChar == kBackspace && position > 1) {
            --position;
            ev.keyChar = 0;
            ev.scanCode = KeyDel;
        }
        if (ev.keyChar == 0 && ev.scanCode == KeyDel) {
            if (position <= length) work.erase(static_cast<std::size_t>(position - 1), 1);
            // The redraw writes just the characters in work, so the cell after a shortened text is
            // blanked here.
            screen.gotoXY(startColumn + static_cast<int>(work.size()), startRow);
            screen.write(' ');
        }
    } while (ev.keyChar != kEnter && ev.keyChar != kEsc);
    if (ev.keyChar == kEnter) text = work;
}

}  // namespace kal::dos
