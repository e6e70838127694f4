#pragma once
// The legend over the top eight list rows: a stroke above each column of the
// day rows turning into the column's name.
#include "dos/input.h"
#include "dos/screen.h"

namespace kal::dos {

void drawLegend(Screen& screen);
// Draws, waits for a key or a click (consumed), returns; the caller redraws.
void showLegend(Screen& screen, Input& input);

}  // namespace kal::dos
