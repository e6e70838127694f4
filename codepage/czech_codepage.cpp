/*
 * Converts the 32 accented Czech letters between five single-byte encodings by position: a letter
 * stands at the same index in each row of kTables, so a byte's index in the source row picks the
 * byte of the target row. That search is done once for each pair of encodings, into 256-byte maps
 * built at the first conversion; after that a conversion is one lookup per byte. Both general
 * functions read these shared maps, which do not change once built.
 */
#include "codepage/czech_codepage.h"

#include <array>

namespace kal {

namespace {

using Table = std::array<unsigned char, 32>;

// Small letters á č ď ě é í ľ ň ó ř š ť ů ú ý ž, then their capitals.
constexpr std::array<Table, 5> kTables = {{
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
}};

// For each source and target, the byte every byte becomes: the first
// position a byte holds in the source table decides.
struct Maps {
    // Indexed by source, target and byte. The first two are the CzechCodePage value less one, the
    // row order of kTables.
    std::array<std::array<std::array<unsigned char, 256>, 5>, 5> map{};
    Maps() {
        for (int s = 0; s < 5; ++s) {
            for (int t = 0; t < 5; ++t) {
                auto& m = map[s][t];
                for (int b = 0; b < 256; ++b) m[b] = static_cast<unsigned char>(b);
                // Counting down lets the lowest position write last and win. In the Ascii row 'e'
                // stands at 3 and 4, so from Ascii to Cp1250 it becomes 0xEC, the letter at
                // position 3.
                for (int p = 31; p >= 0; --p) m[kTables[s][p]] = kTables[t][p];
            }
        }
    }
};

// The local static is built at the first call, and the language makes that safe when several
// threads call at once.
const Maps& maps() {
    static const Maps m;
    return m;
}

}  // namespace

std::string convertCzech(std::string_view text, CzechCodePage from, CzechCodePage to) {
    const int s = static_cast<int>(from) - 1;
    const int t = static_cast<int>(to) - 1;
    std::string out(text);
    if (s < 0 || s > 4 || t < 0 || t > 4) return out;
    const auto& m = maps().map[s][t];
    // The cast to unsigned char is needed because a plain char may be negative and would index
    // before the map. From Cp852 to Cp1250, 0xD8 is at position 3 and becomes 0xEC.
    for (char& c : out) c = static_cast<char>(m[static_cast<unsigned char>(c)]);
    return out;
}

void AppendConverted(std::string& out, std::string_view text, CzechCodePage from, CzechCodePage to) {
    // Taken before the append, so that what out already held is not converted again.
    const std::size_t start = out.size();
    out += text;
    const int s = static_cast<int>(from) - 1;
    const int t = static_cast<int>(to) - 1;
    if (s < 0 || s > 4 || t < 0 || t > 4) return;
    const auto& m = maps().map[s][t];
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(m[static_cast<unsigned char>(out[i])]);
}

std::string dosToWindows(std::string_view text) {
    return convertCzech(text, CzechCodePage::Cp852, CzechCodePage::Cp1250);
}

std::string windowsToDos(std::string_view text) {
    return convertCzech(text, CzechCodePage::Cp1250, CzechCodePage::Cp852);
}

}  // namespace kal
