#pragma once
// The fixed parts of the screen and the drawing of one day row.
#include <cstdint>

#include "dos/day_list.h"
#include "dos/screen.h"
#include "engine/liturgical_day.h"

namespace kal::dos {

inline constexpr int kRowCount = kLiturdosDays.rows;
inline constexpr std::string_view kTopStatusLine =
    "Zmena textu<Enter>  Dnesek<Home>  Zadat datum<D>  Smazat starsi<Del>  konec<Esc>";

// Leaves the list area as the window, cleared, light cyan on blue.
void drawScreen(Screen& screen);

// Expects the list area as the window with a blue background; leaves light
// cyan on blue and the cursor at list column 78 of the row.
void drawDayRow(Screen& screen, const DayLookup* lookup, DayNumber firstDay, std::int32_t row,
                std::int32_t selectedRow);

// The list area as the current window.
void selectListArea(Screen& screen);

}  // namespace kal::dos
