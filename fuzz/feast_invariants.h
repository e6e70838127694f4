#pragma once
// What the feast reader promises for any bytes, for either program.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/feast_list.h"

namespace kal::fuzz {

inline void Require(bool ok) {
    if (!ok) std::abort();
}

inline void CheckFeastFile(std::string_view bytes, FeastFileKind kind) {
    const bool liturden = kind == FeastFileKind::Liturden;
    const std::size_t limit = liturden ? maxFeastsLiturden : maxFeastsLiturdos;
    const std::size_t textLength = liturden ? 35 : 10;
    const std::string_view untilEof = bytes.substr(0, bytes.find('\x1A'));
    const bool crLineEnds = untilEof.find('\r') != std::string_view::npos;

    const FeastParseResult r = ParseFeasts(bytes, kind);
    Require(r.entries.size() <= limit);
    Require(!r.tooMany || r.entries.size() == limit);
    if (!liturden) Require(!r.catholicModeOff);
    for (const FeastEntry& e : r.entries) {
        Require(e.text.size() <= textLength);
        Require(std::isfinite(e.key));
        // The line end and the end-of-file byte never belong to a text.
        Require(e.text.find('\x1A') == std::string_view::npos);
        Require(e.text.find(crLineEnds ? '\r' : '\n') == std::string_view::npos);
    }

    // Lookups over what was read, for days taken from the input itself.
    FeastList list(kind);
    list.assignEntries(r.entries);
    for (std::size_t i = 0; i + 1 < bytes.size() && i < 16; i += 2) {
        const std::string_view found = list.feastFor(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) % 40),
                                                     static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i + 1]) % 16));
        Require(found.size() <= textLength);
    }
}

}  // namespace kal::fuzz
