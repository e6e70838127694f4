#pragma once
// The bytes a terminal sends, decoded into keys as the PC keyboard gives them,
// mouse reports and pasted text. Pure: the terminal back end feeds it what it
// reads and tells it when no more bytes came in time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/typed_key.h"

namespace kal::dos {

struct DecodedInput {
    enum class Kind : std::uint8_t {
        Key,      // key: a character or 0 and an extended code
        Refused,  // a character the PC keyboard cannot give: the bell rings
        Mouse,
    };
    Kind kind = Kind::Key;
    TypedKey key;
    bool pasted = false;  // Key, Refused: came inside a bracketed paste
    // Mouse: the buttons pressed and released (bit 0 left, bit 1 right, bit 2
    // middle), neither for a movement; wheel notches (-1 up, +1 down); the
    // cell, 0-based.
    std::uint16_t pressed = 0;
    std::uint16_t released = 0;
    std::int8_t wheel = 0;
    int column = 0;
    int row = 0;
};

class InputDecoder {
public:
    // utf8: the terminal sends UTF-8; otherwise only ASCII is taken and
    // other bytes are refused.
    explicit InputDecoder(bool utf8 = true) : utf8_(utf8) {}

    // Decodes what arrived; an incomplete sequence at the end is kept for
    // the next bytes.
    void feed(std::string_view bytes, std::vector<DecodedInput>& out);
    // An incomplete sequence, or a terminal's string reply, is kept that
    // timeOut would settle.
    bool waiting() const { return (!pending_.empty() && !inPaste_) || inString_; }
    // No more bytes came in time: a lone Esc is the Esc key, Esc and a
    // character an Alt key, anything else incomplete is dropped, and so is
    // the rest of a string reply. A paste is not ended by it.
    void timeOut(std::vector<DecodedInput>& out);
    bool inPaste() const { return inPaste_; }
    // A paste went quiet for longer than any terminal pauses in one: it is
    // over, its end marker lost, and what comes next is typed again.
    void endPaste();

    // Pasted bytes past this many are dropped: nothing the program asks for
    // is that long, and a paste that never ends must not fill the memory.
    static constexpr std::size_t kLongestPaste = 4096;

private:
    // Decodes from pending_; stops at an incomplete sequence unless final.
    void decode(std::vector<DecodedInput>& out, bool final);
    // Each gives the bytes used from `at`, or 0 when more bytes are needed.
    std::size_t escape(std::size_t at, std::vector<DecodedInput>& out, bool final);
    std::size_t character(std::size_t at, std::vector<DecodedInput>& out, bool final);
    // One character at `at` into c: the bytes it took; 0 when more are
    // needed; minus the bytes to drop when they are no character.
    int decodeCharacter(std::size_t at, bool final, char32_t& c) const;

    bool utf8_;
    bool inPaste_ = false;
    bool skipping_ = false;  // the rest of an overlong sequence
    bool inString_ = false;  // inside a string reply (OSC, DCS, APC, PM, SOS)
    std::size_t pasted_ = 0; // bytes of the paste so far
    std::string pending_;
};

}  // namespace kal::dos
