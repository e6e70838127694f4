#pragma once
// Editing one line of text in place at the cursor.
#include <string>

#include "dos/input.h"
#include "dos/screen.h"

namespace kal::dos {

// The text changes only on Enter; on return input.event.keyChar is 13 (Enter)
// or 27 (Esc).
void editLine(Screen& screen, Input& input, std::string& text, unsigned maxLength);

}  // namespace kal::dos
