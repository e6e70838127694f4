#pragma once
// Which command a left click on a screen cell stands for.
#include <cstdint>

namespace kal::dos {

struct ClickAction {
    enum class Kind { Nothing, Key, SelectRow };
    Kind kind = Kind::Nothing;
    unsigned char keyChar = 0;   // Kind::Key: the key the click stands for,
    unsigned char scanCode = 0;  // 0 and the extended code for extended keys
    int listRow = 0;             // Kind::SelectRow: 1..20
    friend bool operator==(const ClickAction&, const ClickAction&) = default;
};

// Screen column 1..80 and row 1..25; columns 1 and 80 never act.
ClickAction ClickToKey(int column, int row);

}  // namespace kal::dos
