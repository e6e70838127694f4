// The iCalendar line folder on any bytes: every physical line within 75
// octets, unfolding gives the line back, no valid UTF-8 character is split,
// and a line is folded only when the next character would not fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/text_encoding.h"
#include "tools/liturgy/formats.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// The length of the character at each offset where one starts, walking from
// the front: a valid UTF-8 character whole, any other byte alone; 0 inside a
// character.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> length(text.size() + 1, 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view rest = text.substr(pos);
        const std::size_t before = rest.size();
        const std::size_t n = kal::DecodeUtf8Char(rest) ? before - rest.size() : 1;
        length[pos] = n;
        pos += n;
    }
    length[text.size()] = 1;  // the end is a place to stop too
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // A content line holds no line break: the TEXT escaping writes \n, and
    // the display texts have no control characters.
    if (line.find_first_of("\r\n") != std::string_view::npos) return 0;

    std::string out = "X";  // appends, never overwrites
    kal::printer::AppendFoldedLine(out, line);
    Require(out[0] == 'X');
    const std::string_view folded = std::string_view(out).substr(1);
    Require(folded.size() >= 2 && folded.substr(folded.size() - 2) == "\r\n");

    const std::vector<std::size_t> starts = CharacterStarts(line);
    std::string unfolded;
    std::size_t at = 0;
    bool first = true;
    while (at < folded.size()) {
        const std::size_t end = folded.find("\r\n", at);
        Require(end != std::string_view::npos);
        std::string_view physical = folded.substr(at, end - at);
        Require(physical.size() <= 75);
        if (!first) {
            // A continuation: its blank, then at least one octet.
            Require(physical.size() >= 2 && physical[0] == ' ');
            physical.remove_prefix(1);
        }
        // Every line starts where a character starts.
        Require(starts[unfolded.size()] != 0);
        unfolded += physical;
        Require(unfolded.size() <= line.size());
        // Folded only when the next character would not have fitted.
        if (end + 2 < folded.size()) {
            const std::size_t next = starts[unfolded.size()];
            Require(next != 0);
            Require(end - at + next > 75);
        }
        at = end + 2;
        first = false;
    }
    Require(unfolded == line);
    return 0;
}
