// The Czech letter exchange and the whole-code-page conversions on any text.
// convertCzech is checked against its table written out independently here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/czech_codepage.h"
#include "codepage/text_encoding.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// Kamenický, 852, 1250, ISO 8859-2, ASCII: á č ď ě é í ľ ň ó ř š ť ů ú ý ž,
// then the capitals in the same order.
constexpr std::uint8_t kLetters[5][32] = {
    {0xA0, 0x87, 0x83, 0x88, 0x82, 0xA1, 0x8C, 0xA4, 0xA2, 0xA9, 0xA8, 0x9F, 0x96, 0xA3, 0x98, 0x91,
     0x8F, 0x80, 0x85, 0x89, 0x90, 0x8B, 0x9C, 0xA5, 0x95, 0x9E, 0x9B, 0x86, 0xA6, 0x97, 0x9D, 0x92},
    {0xA0, 0x9F, 0xD4, 0xD8, 0x82, 0xA1, 0x96, 0xE5, 0xA2, 0xFD, 0xE7, 0x9C, 0x85, 0xA3, 0xEC, 0xA7,
     0xB5, 0xAC, 0xD2, 0xB7, 0x90, 0xD6, 0x95, 0xD5, 0xE0, 0xFC, 0xE6, 0x9B, 0xDE, 0xE9, 0xED, 0xA6},
    {0xE1, 0xE8, 0xEF, 0xEC, 0xE9, 0xED, 0xBE, 0xF2, 0xF3, 0xF8, 0x9A, 0x9D, 0xF9, 0xFA, 0xFD, 0x9E,
     0xC1, 0xC8, 0xCF, 0xCC, 0xC9, 0xCD, 0xBC, 0xD2, 0xD3, 0xD8, 0x8A, 0x8D, 0xD9, 0xDA, 0xDD, 0x8E},
    {0xE1, 0xE8, 0xEF, 0xEC, 0xE9, 0xED, 0xB5, 0xF2, 0xF3, 0xF8, 0xB9, 0xBB, 0xF9, 0xFA, 0xFD, 0xBE,
     0xC1, 0xC8, 0xCF, 0xCC, 0xC9, 0xCD, 0xA5, 0xD2, 0xD3, 0xD8, 0xA9, 0xAB, 0xD9, 0xDA, 0xDD, 0xAE},
    {'a', 'c', 'd', 'e', 'e', 'i', 'l', 'n', 'o', 'r', 's', 't', 'u', 'u', 'y', 'z',
     'A', 'C', 'D', 'E', 'E', 'I', 'L', 'N', 'O', 'R', 'S', 'T', 'U', 'U', 'Y', 'Z'},
};

// The first position of each byte in each table, or -1.
struct Positions {
    int of[5][256];
    Positions() {
        for (int t = 0; t < 5; ++t) {
            for (int b = 0; b < 256; ++b) of[t][b] = -1;
            for (int p = 31; p >= 0; --p) of[t][kLetters[t][p]] = p;
        }
    }
};
const Positions kPositions;

int PositionIn(int table, std::uint8_t b) { return kPositions.of[table][b]; }

std::uint8_t Expected(int from, int to, std::uint8_t b) {
    const int p = PositionIn(from, b);
    return p < 0 ? b : kLetters[to][p];
}

kal::CzechCodePage Selector(int table) { return static_cast<kal::CzechCodePage>(table + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kal;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to) {
            const std::string out = convertCzech(text, Selector(from), Selector(to));
            Require(out.size() == text.size());
            for (std::size_t i = 0; i < text.size(); ++i)
                Require(static_cast<std::uint8_t>(out[i]) == Expected(from, to, data[i]));
            if (from == 4 || to == 4) continue;
            // Between the four real encodings a letter of the source comes
            // back; so does a byte that is no letter in the target. A byte
            // that is a letter only in the target comes back as that letter.
            const std::string back = convertCzech(out, Selector(to), Selector(from));
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::uint8_t b = data[i];
                const bool keeps = PositionIn(from, b) >= 0 || PositionIn(to, b) < 0;
                Require(static_cast<std::uint8_t>(back[i]) == (keeps ? b : kLetters[from][PositionIn(to, b)]));
            }
        }
    }
    Require(dosToWindows(text) == convertCzech(text, CzechCodePage::Cp852, CzechCodePage::Cp1250));
    Require(windowsToDos(text) == convertCzech(text, CzechCodePage::Cp1250, CzechCodePage::Cp852));

    const bool validUtf8 = IsValidUtf8(text);
    for (CodePage cp : {CodePage::Cp852, CodePage::Cp1250}) {
        // Every byte of both code pages is a character: bytes -> UTF-8 -> bytes.
        const std::string utf8 = ToUtf8(cp, text);
        Require(IsValidUtf8(utf8));
        const std::optional<std::string> again = FromUtf8(cp, utf8);
        Require(again.has_value() && *again == text);

        // The display form stays on one line and holds no control character.
        std::string shown;
        AppendDisplayUtf8(cp, text, shown);
        Require(IsValidUtf8(shown));
        for (char c : shown) Require(static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F);

        // UTF-8 in: with a replacement it always converts, one byte per character.
        const std::optional<std::string> replaced = FromUtf8(cp, text, '?');
        Require(replaced.has_value() == validUtf8);
        if (validUtf8) {
            const std::optional<std::string> exact = FromUtf8(cp, text);
            if (exact) Require(ToUtf8(cp, *exact) == text);
        }
    }
    return 0;
}
