// The terminal's bytes are outside input: decoding them must never crash,
// and must not depend on how the bytes were split by the reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dos/input_decoder.h"

namespace {

using kal::dos::DecodedInput;
using kal::dos::InputDecoder;

// Both key bytes are compared whatever count says, so an event must leave its unused bytes at the
// same values however its input was split.
bool Same(const DecodedInput& a, const DecodedInput& b) {
    return a.kind == b.kind && a.key.count == b.key.count && a.key.bytes[0] == b.key.bytes[0] &&
           a.key.bytes[1] == b.key.bytes[1] && a.pasted == b.pasted && a.pressed == b.pressed &&
           a.released == b.released && a.wheel == b.wheel && a.column == b.column && a.row == b.row;
}

// The chunk must be at least 1, or the loop would never advance; a chunk longer than the input
// gives a single feed.
std::vector<DecodedInput> Decode(std::string_view bytes, std::size_t chunk, bool utf8) {
    InputDecoder decoder(utf8);
    std::vector<DecodedInput> out;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) decoder.feed(bytes.substr(at, chunk), out);
    decoder.timeOut(out);
    if (decoder.waiting()) std::abort();  // a time-out settles everything but a paste
    decoder.endPaste();
    if (decoder.inPaste() || decoder.waiting()) std::abort();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte steers the run and is not decoded. 0x8A (138) gives 138 % 8 = 2, so chunks of
    // 3 bytes, and its high bit turns utf8 off.
    const std::size_t chunk = 1 + data[0] % 8;
    const bool utf8 = (data[0] & 0x80) == 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The + 1 keeps the chunk above zero when only the steering byte was given.
    const std::vector<DecodedInput> whole = Decode(bytes, bytes.size() + 1, utf8);
    const std::vector<DecodedInput> pieces = Decode(bytes, chunk, utf8);
    if (whole.size() != pieces.size()) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!Same(whole[i], pieces[i])) std::abort();
        const DecodedInput& e = whole[i];
        // A key has room for two bytes, the two that Same compares.
        if (e.key.count > 2) std::abort();
        if (e.kind == DecodedInput::Kind::Mouse && (e.column < 0 || e.row < 0)) std::abort();
    }
    return 0;
}
