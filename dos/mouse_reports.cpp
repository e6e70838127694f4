#include "dos/mouse_reports.h"

namespace kal::dos {

void MouseReports::report(std::uint16_t pressed, std::uint16_t released, int column, int row, int wheel) {
    MouseReading r = queue_.empty() ? current_ : queue_.back();
    r.x = static_cast<std::int16_t>(column * 8);
    r.y = static_cast<std::int16_t>(row * 8);
    r.wheel = 0;
    if (wheel != 0) {
        // Each notch a reading of its own, so that none is lost.
        r.wheel = static_cast<std::int8_t>(wheel < 0 ? -1 : 1);
        queue_.push_back(r);
    } else if (pressed != 0 || released == 0) {
        // A release alone gives only the reading after it: a copy of the
        // state before it would read as the button still held.
        r.buttons = static_cast<std::uint16_t>(r.buttons | pressed);
        if (pressed == 0 && !queue_.empty() && queue_.back().buttons == r.buttons && queue_.back().wheel == 0)
            queue_.back() = r;  // movements between two polls make one
        else
            queue_.push_back(r);
    }
    if (released != 0) {
        r.buttons = static_cast<std::uint16_t>(r.buttons & ~released);
        queue_.push_back(r);
    }
    // Far more than one read of the terminal holds; only a flood is cut.
    while (queue_.size() > kMostReadings) queue_.pop_front();
}

MouseReading MouseReports::read() {
    if (!queue_.empty()) {
        current_ = queue_.front();
        queue_.pop_front();
    } else {
        current_.wheel = 0;  // a notch reads once
    }
    return current_;
}

}  // namespace kal::dos
