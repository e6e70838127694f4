#pragma once
// The fields of one LITURDOS day row: what is written where, in which colour.
// Pure: the screen drawing and the liturgy printer both build on it.
#include <array>
#include <cstdint>
#include <string>

#include "dos/cell.h"
#include "engine/liturgical_day.h"

namespace kal::dos {

inline constexpr int kListColumns = 78;

struct RowField {
    int column = 1;  // list column, 1-based
    std::string text;  // empty: nothing is written
    std::uint8_t foreground = LightCyan;
};

struct DosRowLayout {
    std::array<RowField, 7> fields;  // in the order they are written
    std::uint8_t background = Blue;
};

void LayoutDosRow(const DayRecord& rec, int weekday, bool highlighted, DosRowLayout& out);

// The characters of the 78 columns (code page 852), trailing blanks removed.
void DosRowText(const DosRowLayout& layout, std::string& out);

}  // namespace kal::dos
