#include "dos/input.h"

namespace kal::dos {

void Mouse::GetState() {
    if (!present) return;
    previousX = x;
    previousY = y;
    const MouseReading r = console_.mouseRead();
    buttons = r.buttons;
    x = r.x;
    y = r.y;
}

void Input::readKey() {
    while (!console_.keyWaiting()) {
    }
    event.scanCode = 0;
    event.keyChar = console_.readKey();
    if (event.keyChar == 0) event.scanCode = console_.readKey();
}

bool Input::pollKey() {
    if (!console_.keyWaiting()) return false;
    event.scanCode = 0;
    event.keyChar = console_.readKey();
    if (event.keyChar == 0) event.scanCode = console_.readKey();
    return true;
}

void Input::readMouseIntoEvent() {
    mouse_.GetState();
    event.leftClick = mouse_.buttons == 1;
    event.rightClick = mouse_.buttons == 2;
    event.mouseColumn = static_cast<std::int16_t>(mouse_.x / 8 + 1);
    event.mouseRow = static_cast<std::int16_t>(mouse_.y / 8 + 1);
}

void Input::waitButtonReleased() {
    while (mouse_.present && (mouse_.buttons == 1 || mouse_.buttons == 2)) mouse_.GetState();
}

void Input::waitForInput(bool& redrawAll) {
    std::int64_t start = console_.clockSeconds();
    event.keyChar = 0;
    event.scanCode = 0;
    event.leftClick = false;
    event.rightClick = false;
    leftReleasedInWait = false;
    for (;;) {
        const std::int64_t now = console_.clockSeconds();
        if (mouse_.moved()) start = now;
        if (now - start > kIdleSeconds) {
            mouse_.Hide();
            runScreenSaver();
            mouse_.Show();
            redrawAll = true;
            waitButtonReleased();
            mouse_.GetState();
            event.leftClick = false;
            event.rightClick = false;
            event.scanCode = 0;
            event.keyChar = 32;
            return;
        }
        readMouseIntoEvent();
        if (mouse_.buttons != 1) leftReleasedInWait = true;
        if (event.leftClick || event.rightClick) return;
        if (console_.keyWaiting()) break;
    }
    event.keyChar = console_.readKey();
    if (event.keyChar == 0) event.scanCode = console_.readKey();
}

void Input::waitForKeyOrClick() {
    event.keyChar = 0;
    event.scanCode = 0;
    event.leftClick = false;
    event.rightClick = false;
    for (;;) {
        readMouseIntoEvent();
        if (event.leftClick || event.rightClick) return;
        if (console_.keyWaiting()) break;
    }
    event.keyChar = console_.readKey();
    if (event.keyChar == 0) event.scanCode = console_.readKey();
}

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
        if (console_.random(20) == 0 && console_.random(20) == 0) {
            jump();
            screen_.textColour(White);
            screen_.write('*');
        }
        if (console_.random(14) != 0) dotColour = DarkGrey;
        if (console_.random(5) == 0) dotColour = LightGrey;
        for (int i = 0; i < 5; ++i) {
            if (console_.random(20) == 0) {
                jump();
                screen_.textColour(dotColour);
                screen_.write('.');
            }
        }
        for (int i = 0; i < 50; ++i) {
            if (console_.random(20) == 0) {
                jump();
                screen_.textColour(Black);
                screen_.write(' ');
            }
        }
        console_.pause(10);
        mouse_.GetState();
        if (mouse_.buttons == 1 || mouse_.buttons == 2 || mouse_.moved()) return;
        if (pollKey()) return;
    }
}

}  // namespace kal::dos
