/*
 * Holds the calendar's entries as a constant array and derives from it, when compiling, two lists
 * of indices: one by key for choosing which calendar's entry counts, one by precedence for placing
 * entries on days. The tree of calendars is flattened into one bit mask per calendar, so asking
 * whether one includes another takes a single shift. The public functions only look things up in
 * these constants, so there is no state to set up and the spans they return stay valid for the
 * whole run.
 */
#include "celebration/calendar_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kal {

namespace {

using enum CalendarLayer;
using enum Grade;
using enum Colour;

constexpr CalendarEntry kEntries[] = {
#include "celebration/calendar_table.inc"
};

struct LayerInfo {
    CalendarLayer layer;
    std::optional<CalendarLayer> parent;
    std::string_view name;
};
constexpr std::array<LayerInfo, kCalendarLayerCount> kLayers = {{
    {General, std::nullopt, "general"},
    {Czech, General, "cz"},
    {Cechy, Czech, "cechy"},
    {Morava, Czech, "morava"},
    {Praha, Cechy, "praha"},
    {Litomerice, Cechy, "litomerice"},
    {HradecKralove, Cechy, "hradec"},
    {CeskeBudejovice, Cechy, "budejovice"},
    {Plzen, Cechy, "plzen"},
    {Brno, Morava, "brno"},
    {Olomouc, Morava, "olomouc"},
    {OstravaOpava, Morava, "ostrava"},
}};

// The table of layers is indexed directly by the enum's value, so row i must describe layer i. A
// new or moved layer that breaks this stops the build at the assertion below.
constexpr bool LayersInOrder() {
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (static_cast<std::size_t>(kLayers[i].layer) != i) return false;
    return true;
}
static_assert(LayersInOrder());

const LayerInfo& Info(CalendarLayer layer) { return kLayers[static_cast<std::size_t>(layer)]; }

constexpr std::size_t kEntryCount = std::size(kEntries);
// Both index lists store positions in 16 bits.
static_assert(kEntryCount < 65536);

// Steps up to General, which has depth 0: Praha goes through Cechy and Czech to General, so 3.
constexpr int DepthOf(CalendarLayer layer) {
    int depth = 0;
    for (auto l = kLayers[static_cast<std::size_t>(layer)].parent; l; l = kLayers[static_cast<std::size_t>(*l)].parent)
        ++depth;
    return depth;
}

// Per calendar, the bits of itself and its parents.
constexpr std::array<std::uint16_t, kCalendarLayerCount> kIncluded = [] {
    std::array<std::uint16_t, kCalendarLayerCount> bits{};
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        for (std::optional<CalendarLayer> l = kLayers[i].layer; l; l = kLayers[static_cast<std::size_t>(*l)].parent)
            bits[i] = static_cast<std::uint16_t>(bits[i] | (1u << static_cast<unsigned>(*l)));
    return bits;
}();

// A lower number takes precedence. The privileged flag is tested before the calendar, so it gives
// 2 in a proper calendar as well. A proper feast gets 8 even when it is of the Lord, unless
// kGeneralRank is set. Removed entries share 12 with the optional memorials only to have some
// rank; EntriesOfYear drops them before they are placed.
constexpr int RankOf(const CalendarEntry& e) {
    const bool general = e.layer == General || (e.flags & kGeneralRank);
    switch (e.grade) {
        case Solemnity:
            if (e.flags & kPrivileged) return 2;
            return general ? 3 : 4;
        case AllSouls: return 3;
        case Feast:
            if (general) return (e.flags & kOfTheLord) ? 5 : 7;
            return 8;
        case Memorial: return general ? 10 : 11;
        case OptionalMemorial:
        case Removed: break;
    }
    return 12;
}

constexpr std::array<KeyedEntry, kEntryCount> kByKey = [] {
    std::array<std::uint16_t, kEntryCount> order{};
    for (std::size_t i = 0; i < kEntryCount; ++i) order[i] = static_cast<std::uint16_t>(i);
    // The deeper calendar comes first within a key, so EntriesOfYear can take the first entry that
    // applies and skip the rest: for a key in both Morava (depth 2) and General (0), Morava's is
    // met first. std::sort is not stable, so the index settles what is still equal.
    std::sort(order.begin(), order.end(), [](std::uint16_t a, std::uint16_t b) {
        const std::string_view ka = kEntries[a].key, kb = kEntries[b].key;
        if (ka != kb) return ka < kb;
        const int da = DepthOf(kEntries[a].layer), db = DepthOf(kEntries[b].layer);
        if (da != db) return da > db;
        return a < b;
    });
    std::array<KeyedEntry, kEntryCount> keyed{};
    for (std::size_t i = 0; i < kEntryCount; ++i)
        keyed[i] = {order[i], i == 0 || std::string_view(kEntries[order[i]].key) != kEntries[order[i - 1]].key};
    return keyed;
}();

// YearPlan places entries in this order and the first to claim a day holds it, so a change here
// changes which celebration wins.
constexpr std::array<std::uint16_t, kEntryCount> kByPrecedence = [] {
    std::array<std::uint16_t, kEntryCount> order{};
    for (std::size_t i = 0; i < kEntryCount; ++i) order[i] = static_cast<std::uint16_t>(i);
    std::sort(order.begin(), order.end(), [](std::uint16_t a, std::uint16_t b) {
        const CalendarEntry &ea = kEntries[a], &eb = kEntries[b];
        if (RankOf(ea) != RankOf(eb)) return RankOf(ea) < RankOf(eb);
        const bool la = ea.flags & kOfTheLord, lb = eb.flags & kOfTheLord;
        if (la != lb) return la;
        const bool ma = ea.date.movable != Movable::None, mb = eb.date.movable != Movable::None;
        if (ma != mb) return ma;
        return a < b;
    });
    return order;
}();

}  // namespace

std::optional<CalendarLayer> ParentLayer(CalendarLayer layer) { return Info(layer).parent; }

// True also when both are the same calendar. The reverse does not hold: Czech does not include
// Praha.
bool LayerIncludes(CalendarLayer layer, CalendarLayer ancestor) {
    return (kIncluded[static_cast<std::size_t>(layer)] >> static_cast<unsigned>(ancestor)) & 1u;
}

std::string_view LayerName(CalendarLayer layer) { return Info(layer).name; }

std::optional<CalendarLayer> LayerByName(std::string_view name) {
    for (const LayerInfo& i : kLayers)
        if (i.name == name) return i.layer;
    return std::nullopt;
}

std::string_view ColourName(Colour c) {
    switch (c) {
        case White: return "white";
        case Red: return "red";
        case Green: return "green";
        case Violet: return "violet";
        case Rose: return "rose";
        case Black: return "black";
    }
    return "white";
}

std::span<const CalendarEntry> CalendarEntries() { return kEntries; }

int EntryRank(const CalendarEntry& e) { return RankOf(e); }

std::span<const KeyedEntry> EntriesByKey() { return kByKey; }
std::span<const std::uint16_t> EntriesByPrecedence() { return kByPrecedence; }

// Tests the first byte, so short35 must be an empty string, not null, where the title is to be
// used. The 10-byte form has no such fallback and may come back empty.
std::string_view ShortTitle35(const CalendarEntry& e) { return *e.short35 ? e.short35 : e.title; }
std::string_view ShortTitle10(const CalendarEntry& e) { return e.short10; }

}  // namespace kal
