#include "dos/mouse_reports.h"

namespace kal::dos {

void MouseReports::report(std::uint16_t pressed, std::uint16_t released, int column, int row) {
    MouseReading r = queue_.empty() ? current_ : queue_.back();
    r.x = static_cast<std::int16_t>(column * 8);
    r.y = static_cast<std::int16_t>(row * 8);
    // A release alone gives only the reading after it: a copy of the state
    // before it would read as the button still held.
    if (pressed != 0 || released == 0) {
        r.buttons = static_cast<std::uint16_t>(r.buttons | pressed);
        if (pressed == 0 && !queue_.empty() && queue_.back().buttons == r.buttons)
            queue_.back() = r;  // movements between two polls make one
        else
            queue_.push_back(r);
    }
    if (released != 0) {
        r.buttons = static_cast<std::uint16_t>(r.buttons & ~released);
        queue_.push_back(r);
    }
    while (queue_.size() > 16) queue_.pop_front();
}

MouseReading MouseReports::read() {
    if (!queue_.empty()) {
        current_ = queue_.front();
        queue_.pop_front();
    }
    return current_;
}

}  // namespace kal::dos
