/*
 * Maps a clicked screen cell to the key or list row it stands for, by fixed ranges that have to
 * match the drawn screen. Cells outside them give a default ClickAction.
 */
#include "dos/mouse_commands.h"

#include "dos/console.h"

namespace kal::dos {

namespace {

// keyChar 0 is what marks an extended code, as in a key event.
ClickAction Key(unsigned char keyChar) { return {ClickAction::Kind::Key, keyChar, 0, 0}; }
ClickAction Extended(unsigned char code) { return {ClickAction::Kind::Key, 0, code, 0}; }

}  // namespace

ClickAction ClickToKey(int column, int row) {
    if (column < 2 || column > 79) return {};
    if (row == 2) return Extended(KeyPgUp);
    if (row == 23 || row == 24) return Extended(KeyPgDn);
    // Screen row 3 is list row 1 and row 22 is list row 20.
    if (row >= 3 && row <= 22) return {ClickAction::Kind::SelectRow, 0, 0, row - 2};
    if (row == 1) {
        if (column >= 71) return Key(kEsc);
        if (column <= 18) return Key(kEnter);
        if (column >= 21 && column <= 32) return Extended(KeyHome);
        if (column >= 35 && column <= 48) return Key('D');
        if (column >= 64 && column <= 68) return Extended(KeyDel);
        // Gaps between the ranges, such as columns 19 and 20, end here.
        return {};
    }
    if (row == 25 && column <= 16) return Extended(KeyF1);
    return {};
}

}  // namespace kal::dos
