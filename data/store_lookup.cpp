#include "data/store_lookup.h"

#include <array>
#include <cstring>

#include "codepage/text_encoding.h"

namespace kal {

namespace {

// The calendar's key of each celebration a row's built-in text names.
constexpr std::array<const char*, 23> kRowFeastKeys = {
    nullptr,           "baptism",      "holy-family",     nullptr /* a day of its season */,      "ascension",    "pentecost",
    "trinity",         "corpus-christi", "sacred-heart",  "christ-king", "transfiguration", "wenceslaus",
    "all-saints",      "christmas",    "mother-of-god",   "assumption",  "epiphany",     "presentation",
    "joseph",          "annunciation", "immaculate-conception", "john-baptist-birth", "peter-paul",
};
static_assert(kRowFeastKeys.size() == static_cast<std::size_t>(RowFeast::PeterPaul) + 1);

bool RowNames(RowFeast shown, const CalendarEntry& entry) {
    const char* key = kRowFeastKeys[static_cast<std::size_t>(shown)];
    return key && std::strcmp(key, entry.key) == 0;
}

}  // namespace

std::span<const Celebration> StoreLookup::celebrationsOf(DayNumber day) const {
    const std::optional<CalendarLayer> layer = feasts_.calendar();
    if (!layer) return {};
    // The rows show the entries of the calendar only: the days of their season go unnamed.
    if (!calendar_ || calendar_->layer() != *layer) calendar_.emplace(*layer, SeasonNames::Left);
    return calendar_->day(day);
}

const std::string* StoreLookup::calendarName(DayNumber day, RowFeast shown) const {
    text_.clear();
    const Celebration* c = PrintedCelebration(celebrationsOf(day));
    if (!c || !c->entry || RowNames(shown, *c->entry)) return &text_;
    const bool liturden = feasts_.kind() == FeastFileKind::Liturden;
    const std::string_view name = liturden ? ShortName35(*c) : ShortName10(*c);
    // The table's short forms are made to fit both code pages.
    if (std::optional<std::string> bytes = FromUtf8(liturden ? CodePage::Cp1250 : CodePage::Cp852, name, '?'))
        text_ = std::move(*bytes);
    return &text_;
}

std::optional<Colour> StoreLookup::calendarColourFor(DayNumber day, bool catholicMode) const {
    if (!catholicMode) return std::nullopt;
    const std::span<const Celebration> list = celebrationsOf(day);
    if (list.empty()) return std::nullopt;
    return list.front().colour;
}

}  // namespace kal
