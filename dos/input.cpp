/*
 * Merges keyboard and mouse into one InputEvent and runs the saver when nothing happens. The waits
 * share one pattern: look at the mouse, then at the keys, and sleep only when neither has anything
 * waiting. Mouse keeps the last two readings, and reported_ remembers a press already handed out,
 * so that holding the button does not count as a new click.
 */
#include "dos/input.h"

namespace kal::dos {

void Mouse::GetState() {
    if (!present) return;
    previousX = x;
    previousY = y;
    const MouseReading r = console_.mouseRead();
    // Going from 0 to 1 counts as a press; a second reading of 1 does not, nor does 3, both
    // buttons together.
    pressArrived = (r.buttons == 1 || r.buttons == 2) && r.buttons != buttons;
    buttons = r.buttons;
    x = r.x;
    y = r.y;
    wheel = r.wheel;
    notches += r.wheel;
}

void Input::clearEvent() {
    event.keyChar = 0;
    event.scanCode = 0;
    event.leftClick = false;
    event.rightClick = false;
    event.pasted = false;
}

bool Input::takeKey() {
    if (!console_.keyWaiting()) return false;
    event.scanCode = 0;
    event.keyChar = console_.readKey();
    // A 0 announces an extended key, so its code must be fetched at once: Up arrives as 0, then
    // 72.
    if (event.keyChar == 0) event.scanCode = console_.readKey();
    event.pasted = console_.keyPasted();
    return true;
}

bool Input::pollKey() { return takeKey(); }

void Input::dropMouseReadings() {
    if (!mouse_.present) return;
    while (console_.mouseWaiting()) mouse_.GetState();
    mouse_.notches = 0;
    // A press made here is used up: it must not act once the dialog is gone.
    if (mouse_.buttons == 1 || mouse_.buttons == 2) reported_ = mouse_.buttons;
}

void Input::readKey(bool pasted) {
    for (;;) {
        // Emptied on every pass, because a mouse reading left waiting would make the endless wait
        // below return at once and the loop spin.
        dropMouseReadings();
        if (takeKey() && (pasted || !event.pasted)) return;
        if (!console_.keyWaiting()) console_.wait(-1);
    }
}

void Input::readMouseIntoEvent(bool read) {
    if (read) mouse_.GetState();
    // Any change of the buttons frees the next press to be reported.
    if (mouse_.buttons != reported_) reported_ = 0;
    event.leftClick = mouse_.buttons == 1 && reported_ == 0;
    event.rightClick = mouse_.buttons == 2 && reported_ == 0;
    // From 8 units per cell to columns counted from 1: x = 16 gives column 3.
    event.mouseColumn = static_cast<std::int16_t>(mouse_.x / 8 + 1);
    event.mouseRow = static_cast<std::int16_t>(mouse_.y / 8 + 1);
}

void Input::waitButtonReleased(bool right) {
    while (mouse_.present && (mouse_.buttons == 1 || (right && mouse_.buttons == 2))) {
        // Keys are left out of this wait: one already waiting would end each sleep at once while
        // the button is still down.
        if (!console_.mouseWaiting()) console_.wait(-1, false);
        mouse_.GetState();
    }
}

void Input::waitForInput() {
    std::int64_t start = console_.clockSeconds();
    clearEvent();
    leftReleasedInWait = false;
    // A terminal reports each press once: one the main loop's reading before
    // the wait took is this wait's, or it would be lost.
    bool pressBeforeWait = mouse_.present && mouse_.pressArrived;
    if (mouse_.buttons != reported_) reported_ = 0;  // let go before the wait
    for (;;) {
        const std::int64_t now = console_.clockSeconds();
        // A button held down keeps the saver away, as it always ended the wait.
        if (reported_ == 0 && now - start > kIdleSeconds) {
            mouse_.Hide();
            runScreenSaver();
            mouse_.Show();
            // The press that ended the saver must be let go here, or the next wait would take it
            // for a click.
            waitButtonReleased();
            mouse_.GetState();
            mouse_.notches = 0;
            clearEvent();
            event.keyChar = 32;
            return;
        }
        readMouseIntoEvent(!pressBeforeWait);
        pressBeforeWait = false;
        if (mouse_.buttons != 1) leftReleasedInWait = true;
        if (mouse_.moved() || mouse_.wheel != 0) start = now;
        if (mouse_.notches != 0) {
            // Over the day list a notch moves one day, as the arrows do.
            const int notch = mouse_.notches < 0 ? -1 : 1;
            if (event.mouseRow >= 3 && event.mouseRow <= 22) {
                // One notch is used per call. After three notches up the count goes from -3 to -2,
                // and the next waits return the other two.
                mouse_.notches -= notch;
                clearEvent();
                event.scanCode = notch < 0 ? KeyUp : KeyDown;
                return;
            }
            mouse_.notches = 0;
        }
        if (event.leftClick || event.rightClick) {
            reported_ = mouse_.buttons;
            return;
        }
        if (takeKey()) {
            if (!event.pasted) return;
            // Going round again without sleeping drains the rest of the paste key by key.
            clearEvent();  // a paste never runs as commands
            continue;
        }
        // The clock counts whole seconds and the saver needs more than 120, so the sleep aims at
        // 121: with start and now both 1000 it lasts 121000 ms. While a reported press is held
        // there is no limit, as the saver cannot start.
        if (!console_.mouseWaiting())
            console_.wait(reported_ != 0 ? -1 : static_cast<int>((start + kIdleSeconds + 1 - now) * 1000));
    }
}

void Input::waitForKeyOrClick() {
    clearEvent();
    for (;;) {
        readMouseIntoEvent();
        // Dropped here, or the next waitForInput would turn old notches into Up or Down.
        mouse_.notches = 0;
        if (event.leftClick || event.rightClick) {
            reported_ = mouse_.buttons;
            return;
        }
        if (takeKey()) {
            if (!event.pasted) return;
            clearEvent();
            continue;
        }
        if (!console_.mouseWaiting()) console_.wait(-1);
    }
}

// Returns with the window at full size and black colours, restoring nothing; saverRan tells the
// caller that the picture is gone.
void Input::runScreenSaver() {
    // Column 80 is never used, so the bottom-right cell is never written and
    // the screen never scrolls.
    auto jump = [this] {
        const int column = console_.random(79) + 1;
        const int row = console_.random(25) + 1;
        screen_.gotoXY(column, row);
    };
    screen_.window(1, 1, kScreenColumns, kScreenRows);
    screen_.textColour(Black);
    screen_.textBackground(Black);
    screen_.clear();
    saverRan = true;
    for (;;) {
        std::uint8_t dotColour = White;
        // Two draws of 1 in 20 make a star appear in about one round of 400.
        if (console_.random(20) == 0 && console_.random(20) == 0) {
            jump();
            screen_.textColour(White);
            screen_.write('*');
        }
        if (console_.random(14) != 0) dotColour = DarkGrey;
        // This draw overrides the one before: a fifth of the rounds use light grey, 4 in 70 stay
        // white and the rest are dark grey.
        if (console_.random(5) == 0) dotColour = LightGrey;
        for (int i = 0; i < 5; ++i) {
            if (console_.random(20) == 0) {
                jump();
                screen_.textColour(dotColour);
                screen_.write('.');
            }
        }
        // Fifty tries against five for dots: about 2.5 cells are blanked per round for each 0.25
        // dots drawn, which keeps the screen mostly black.
        for (int i = 0; i < 50; ++i) {
            if (console_.random(20) == 0) {
                jump();
                screen_.textColour(Black);
                screen_.write(' ');
            }
        }
        console_.pause(10);
        mouse_.GetState();
        // Movement is judged between the last two readings, so a mouse at rest does not end the
        // saver wherever it lies.
        if (mouse_.buttons == 1 || mouse_.buttons == 2 || mouse_.moved() || mouse_.wheel != 0) return;
        if (pollKey()) return;
    }
}

}  // namespace kal::dos
