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
    std::int8_t wheel = 0;   // notches of the last reading
    int notches = 0;         // notches of every reading until the waits take them
    std::int16_t previousX = 0, previousY = 0;
    // The last reading found a single button newly down.
    bool pressArrived = false;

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
    bool pasted = false;  // the key came from a paste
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
    // sets saverRan and swallows what ended it (keyChar 32). A wheel notch
    // over the day list reads as Up or Down. Sleeps until something happens;
    // a press that ended a wait ends no other while it is held, and pasted
    // keys are dropped.
    void waitForInput();
    void waitForKeyOrClick();
    bool pollKey();
    void runScreenSaver();
    // Sleeps until one key (a character or 0 plus its code) is read into the
    // event. Mouse readings that came meanwhile are dropped, the dialogs work
    // on the keyboard alone; so are pasted keys unless `pasted` is set.
    void readKey(bool pasted = false);
    // Sleeps while a single button is held; `right` also the right one.
    void waitButtonReleased(bool right = true);

private:
    // `read`: a new reading first; else the last one, which no wait saw yet.
    void readMouseIntoEvent(bool read = true);
    void clearEvent();
    // A waiting key into the event.
    bool takeKey();
    void dropMouseReadings();

    Console& console_;
    Screen& screen_;
    Mouse mouse_;
    // The buttons of a press that ended a wait, while they stay down.
    std::uint16_t reported_ = 0;
};

}  // namespace kal::dos
