#pragma once
// What the program reaches of the machine besides the screen: the keyboard,
// the mouse driver, a wait for either, the idle clock, the random generator
// and a pause. The terminal back end implements it over a terminal, the tests
// over a script.
#include <cstdint>
#include <stdexcept>

namespace kal::dos {

// Extended key codes: a key reads as 0 followed by one of these.
enum ExtendedKey : std::uint8_t {
    KeyF1 = 59, KeyShiftF1 = 84, KeyCtrlF1 = 94, KeyHome = 71, KeyUp = 72, KeyPgUp = 73, KeyLeft = 75, KeyRight = 77,
    KeyEnd = 79, KeyDown = 80, KeyPgDn = 81, KeyIns = 82, KeyDel = 83,
};
inline constexpr unsigned char kEnter = 13;
inline constexpr unsigned char kEsc = 27;
inline constexpr unsigned char kBackspace = 8;

struct MouseReading {
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right
    std::int16_t x = 0;         // virtual units: 8 per character cell
    std::int16_t y = 0;
    std::int8_t wheel = 0;      // notches since the reading before: -1 up, +1 down
};

class Console {
public:
    virtual ~Console() = default;

    // True when a key is waiting. Never waits.
    virtual bool keyWaiting() = 0;
    // The next byte of the keyboard: a character, or 0 and then, on the next
    // read, the extended code. Only called when keyWaiting() said so, or
    // right after a 0.
    virtual unsigned char readKey() = 0;
    // The key readKey gave last came from a paste, not from the keyboard.
    virtual bool keyPasted() const { return false; }

    // The mouse driver: false when there is no mouse.
    virtual bool mouseReset() = 0;
    virtual void mouseShow() = 0;
    virtual void mouseHide() = 0;
    // A reading that mouseRead has not given yet is waiting. Never waits.
    virtual bool mouseWaiting() = 0;
    virtual MouseReading mouseRead() = 0;

    // Brings the screen out, then sleeps until a key (unless forKeys is
    // false) or a mouse reading is waiting, or the milliseconds have passed
    // (negative: no limit). True when input is waiting.
    virtual bool wait(int milliseconds, bool forKeys = true) = 0;

    // Whole seconds of a clock that only moves forward.
    virtual std::int64_t clockSeconds() = 0;
    // Brings the screen out and sleeps.
    virtual void pause(int milliseconds) = 0;
    // Uniform in 0..n-1.
    virtual int random(int n) = 0;
};

// The console went away (a signal, the user quitting a too small terminal):
// the program ends at once, with this exit code; after a signal, by that
// signal once the terminal is given back.
class ConsoleClosed : public std::runtime_error {
public:
    explicit ConsoleClosed(int exitCode, int signal = 0)
        : std::runtime_error("console closed"), exitCode_(exitCode), signal_(signal) {}
    int exitCode() const { return exitCode_; }
    int signal() const { return signal_; }

private:
    int exitCode_;
    int signal_;
};

}  // namespace kal::dos
