#pragma once
// Waiting for a key or a mouse click, and the idle screen saver.
#include <cstdint>

#include "dos/console.h"
#include "dos/screen.h"

namespace kal::dos {

class Mouse {
public:
    explicit Mouse(Console& console) : console_(console) {}
    void Init() { present = console_.mouseReset(); }
    void Show() {
        if (present) console_.mouseShow();
    }
    void Hide() {
        if (present) console_.mouseHide();
    }
    void GetState();
    bool moved() const { return previousX != x || previousY != y; }

    bool present = false;
    std::uint16_t buttons = 0;
    std::int16_t x = 0, y = 0;
    std::int16_t previousX = 0, previousY = 0;

private:
    Console& console_;
};

struct InputEvent {
    unsigned char keyChar = 0;
    unsigned char scanCode = 0;
    bool leftClick = false;
    bool rightClick = false;
    std::int16_t mouseColumn = 1;
    std::int16_t mouseRow = 1;
};

inline constexpr int kIdleSeconds = 120;

class Input {
public:
    Input(Console& console, Screen& screen) : console_(console), screen_(screen), mouse_(console) {}

    Mouse& mouse() { return mouse_; }
    Console& console() { return console_; }
    InputEvent event;
    bool saverRan = false;
    // The last waitForInput read the mouse at least once with anything but
    // the left button alone: a held button was let go while it waited.
    bool leftReleasedInWait = false;

    // One key or a single button; runs the saver after 120 idle seconds, then
    // sets redrawAll and swallows what ended it (keyChar 32).
    void waitForInput(bool& redrawAll);
    void waitForKeyOrClick();
    bool pollKey();
    void runScreenSaver();
    // Blocks for one key (a character or 0 plus its code) into the event.
    void readKey();
    // Reads the mouse again while a single button is held.
    void waitButtonReleased();

private:
    void readMouseIntoEvent();

    Console& console_;
    Screen& screen_;
    Mouse mouse_;
};

}  // namespace kal::dos
