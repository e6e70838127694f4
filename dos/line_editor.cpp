#include "dos/line_editor.h"

#include <algorithm>

namespace kal::dos {

void editLine(Screen& screen, Input& input, std::string& text, unsigned maxLength) {
    std::string work = text.substr(0, std::min<std::size_t>(text.size(), 255));
    if (work.size() > maxLength) work.resize(maxLength);
    const int startColumn = screen.whereX();
    const int startRow = screen.whereY();
    int position = 1;
    InputEvent& ev = input.event;
    do {
        screen.gotoXY(startColumn, startRow);
        screen.write(work);
        screen.gotoXY(startColumn + position - 1, startRow);
        input.readKey(true);
        if (ev.pasted) {
            // Pasted text is only ever typed: its line breaks are dropped, and
            // what would edit or end the line rings the bell.
            const bool lineBreak = ev.keyChar == kEnter || ev.keyChar == '\n';
            if (lineBreak || ev.keyChar == 0 || ev.keyChar == kEsc || ev.keyChar == kBackspace) {
                if (!lineBreak) screen.write(static_cast<unsigned char>(7));
                ev.keyChar = 0;
                ev.scanCode = 0;
                continue;
            }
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
        position = std::clamp(position, 1, length + 1);
        if (ev.keyChar == kBackspace && position > 1) {
            --position;
            ev.keyChar = 0;
            ev.scanCode = KeyDel;
        }
        if (ev.keyChar == 0 && ev.scanCode == KeyDel) {
            if (position <= length) work.erase(static_cast<std::size_t>(position - 1), 1);
            screen.gotoXY(startColumn + static_cast<int>(work.size()), startRow);
            screen.write(' ');
        } else if (ev.keyChar != 0 && ev.keyChar != kEnter && ev.keyChar != kEsc &&
                   ev.keyChar != kBackspace) {
            // Line feed and 1A would break the comments file's lines.
            if (ev.keyChar != '\n' && ev.keyChar != 0x1A && work.size() < maxLength) {
                work.insert(work.begin() + (position - 1), static_cast<char>(ev.keyChar));
                ++position;
            } else {
                screen.write(static_cast<unsigned char>(7));
            }
        }
    } while (ev.keyChar != kEnter && ev.keyChar != kEsc);
    if (ev.keyChar == kEnter) text = work;
}

}  // namespace kal::dos
