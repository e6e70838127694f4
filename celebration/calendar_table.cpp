#include "celebration/calendar_table.h"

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

constexpr bool LayersInOrder() {
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (static_cast<std::size_t>(kLayers[i].layer) != i) return false;
    return true;
}
static_assert(LayersInOrder());

const LayerInfo& Info(CalendarLayer layer) { return kLayers[static_cast<std::size_t>(layer)]; }

}  // namespace

std::optional<CalendarLayer> ParentLayer(CalendarLayer layer) { return Info(layer).parent; }

bool LayerIncludes(CalendarLayer layer, CalendarLayer ancestor) {
    std::optional<CalendarLayer> l = layer;
    while (l) {
        if (*l == ancestor) return true;
        l = ParentLayer(*l);
    }
    return false;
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

int EntryRank(const CalendarEntry& e) {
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

std::string_view ShortTitle35(const CalendarEntry& e) { return *e.short35 ? e.short35 : e.title; }
std::string_view ShortTitle10(const CalendarEntry& e) { return e.short10; }

}  // namespace kal
