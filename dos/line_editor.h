#pragma once
// Editing one line of text in place at the cursor.
#include <string>

#include "dos/input.h"
#include "dos/screen.h"

namespace kal::dos {

// The text changes only on Enter; on return input.event.keyChar is 13 (Enter)
// or 27 (Esc). Only what a comment may hold goes in (comment_text.h): a typed
// or pasted tab or line break as a blank, a run of them as one; any other
// control byte and a character the other program would show differently ring
// the bell. Bytes the text already holds stay, shown by their pictures.
// A comment takes a tab or line break as a blank; a number field (the date's)
// leaves it out, since a blank would spoil the number.
enum class LineField { Comment, Number };
void editLine(Screen& screen, Input& input, std::string& text, unsigned maxLength,
              LineField field = LineField::Comment);

}  // namespace kal::dos
