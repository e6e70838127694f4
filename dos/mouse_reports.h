#pragma once
// The terminal reports the mouse as events; the program polls it like a
// driver. This turns the events into the readings a poll gives, one reading
// per change, so that no press and no release is lost between two polls.
#include <cstdint>
#include <deque>

#include "dos/console.h"

namespace kal::dos {

class MouseReports {
public:
    // One report at a cell (0-based): the buttons it pressed and released
    // (bit 0 left, bit 1 right, bit 2 middle; a click sets both), or neither
    // for a movement; or a notch of the wheel (-1 up, +1 down).
    void report(std::uint16_t pressed, std::uint16_t released, int column, int row, int wheel = 0);
    bool pending() const { return !queue_.empty(); }
    // The next reading; the last one again when nothing new came.
    MouseReading read();

    static constexpr std::size_t kMostReadings = 4096;

private:
    std::deque<MouseReading> queue_;
    MouseReading current_;
};

}  // namespace kal::dos
