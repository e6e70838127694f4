#include "data/feast_list.h"

#include <algorithm>
#include <cmath>

#include "codepage/text_encoding.h"
#include "data/data_files.h"
#include "data/legacy_text.h"

namespace kal {

double feastKey(int day, int month) { return day + month / 100.0; }

int ParseFeastField(std::string_view field) {
    const std::optional<std::int32_t> v = ParseInteger(field);
    return v ? *v : 0;
}

FeastParseResult ParseFeasts(std::string_view bytes, FeastFileKind kind) {
    const bool liturden = kind == FeastFileKind::Liturden;
    const std::size_t limit = liturden ? maxFeastsLiturden : maxFeastsLiturdos;
    const std::size_t textLength = liturden ? 35 : 10;

    // Converted before the byte limits count.
    std::string converted;
    bytes = TextInCodePage(bytes, liturden ? CodePage::Cp1250 : CodePage::Cp852, true, converted);

    FeastParseResult result;
    LegacyTextReader in(bytes);
    // One entry a line at most, so that the list is not moved as it grows.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), in.lineEnd())) + 1;
    result.entries.reserve(std::min(lines, limit));
    int lineNumber = 0;
    while (!in.eof()) {
        if (result.entries.size() >= limit) {
            result.tooMany = true;
            break;
        }
        std::string_view line = in.readLine();
        ++lineNumber;
        while (!line.empty() && line[0] == '/' && !in.eof()) {
            line = in.readLine();
            ++lineNumber;
        }
        line = line.substr(0, 255);

        if (line.substr(0, kCalendarSwitch.size()) == kCalendarSwitch) {
            std::string_view name = line.substr(kCalendarSwitch.size());
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
            result.calendar = LayerByName(name);
            result.unknownCalendarLine = result.calendar ? 0 : lineNumber;
            result.unknownCalendarName.assign(result.calendar ? std::string_view() : name);
            continue;
        }

        if (liturden && line.substr(0, 6) == "KATOL=") {
            if (line.size() > 6 && line[6] == '0') result.catholicModeOff = true;
            continue;
        }
        FeastEntry e;
        const int day = ParseFeastField(line.substr(0, 3));
        const int month = ParseFeastField(line.size() > 3 ? line.substr(3, 3) : std::string_view());
        e.key = feastKey(day, month);
        if (line.size() > 6) e.text.assign(line.substr(6, textLength));
        result.entries.push_back(std::move(e));
    }
    return result;
}

namespace {

// Whether an entry's key matches the key of a day and month: LITURDEN within
// 0.0001, LITURDOS exactly.
bool KeyMatches(FeastFileKind kind, double key, double x) {
    return kind == FeastFileKind::Liturden ? std::fabs(key - x) < 0.0001 : key == x;
}

std::size_t DateSlot(int day, int month) { return static_cast<std::size_t>(month * 32 + day); }

}  // namespace

void FeastList::assignEntries(std::vector<FeastEntry> entries) {
    entries_ = std::move(entries);
    onDate_.fill(-1);
    // A date's key lies 0.01 to 0.12 above its day, so only the days next to
    // a key's whole part can match it. In file order, so that the last match
    // stays.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const double key = entries_[i].key;
        if (!(key > -1.0 && key < 33.0)) continue;  // NaN too
        // For each of those days only the month nearest to 100 x (key - day)
        // can lie within the tolerance of 1/100 month; its neighbours are
        // asked as well, and the rule decides.
        const int whole = static_cast<int>(std::floor(key));
        for (int day = std::max(1, whole - 1); day <= std::min(31, whole + 1); ++day) {
            const int nearest = static_cast<int>(std::lround(100.0 * (key - day)));
            for (int month = std::max(1, nearest - 1); month <= std::min(12, nearest + 1); ++month)
                if (KeyMatches(kind_, key, feastKey(day, month)))
                    onDate_[DateSlot(day, month)] = static_cast<std::int16_t>(i);
        }
    }
    dateTexts_.clear();
    dateTextAt_.fill(0);
    dateTextLength_.fill(0);
    std::size_t total = 0;
    for (const std::int16_t at : onDate_)
        if (at >= 0) total += entries_[static_cast<std::size_t>(at)].text.size();
    dateTexts_.reserve(total);
    for (std::size_t slot = 0; slot < onDate_.size(); ++slot) {
        if (onDate_[slot] < 0) continue;
        const std::string& text = entries_[static_cast<std::size_t>(onDate_[slot])].text;
        dateTextAt_[slot] = static_cast<std::uint32_t>(dateTexts_.size());
        dateTextLength_[slot] = static_cast<std::uint32_t>(text.size());
        dateTexts_ += text;
    }
}

FeastList::LoadResult FeastList::loadFeasts(const std::filesystem::path& file, bool& catholicMode) {
    assignEntries({});
    calendar_.reset();
    unknownCalendarLine_ = 0;
    unknownCalendarName_.clear();
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return LoadResult::Missing;
    FeastParseResult r = ParseFeasts(bytes, kind_);
    assignEntries(std::move(r.entries));
    calendar_ = r.calendar;
    unknownCalendarLine_ = r.unknownCalendarLine;
    unknownCalendarName_ = std::move(r.unknownCalendarName);
    if (kind_ == FeastFileKind::Liturden && r.catholicModeOff) catholicMode = false;
    return r.tooMany ? LoadResult::TooMany : LoadResult::Ok;
}

std::string FeastList::switchProblem(std::string_view fileName) const {
    if (unknownCalendarLine_ == 0) return {};
    std::string names;
    for (int i = 0; i < kCalendarLayerCount; ++i) {
        if (i > 0) names += ", ";
        names += LayerName(static_cast<CalendarLayer>(i));
    }
    // The name as the file has it, in its code page: shown as UTF-8 here.
    const std::string name =
        ToUtf8(kind_ == FeastFileKind::Liturden ? CodePage::Cp1250 : CodePage::Cp852, unknownCalendarName_);
    return std::string(fileName) + ", řádek " + std::to_string(unknownCalendarLine_) + ": neznámý kalendář „" +
           name + "“ (zná " + names + "); vypočtený kalendář zůstává vypnutý";
}

std::string_view FeastList::feastOutsideCalendar(std::int16_t day, std::int16_t month) const {
    // The engine asks for a date outside the calendar only for days before
    // Julian Day 0; such dates are scanned.
    const double x = feastKey(day, month);
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(entries_.size()) - 1;
    for (; i >= 0; --i)
        if (KeyMatches(kind_, entries_[static_cast<std::size_t>(i)].key, x)) break;
    return i >= 0 ? std::string_view(entries_[static_cast<std::size_t>(i)].text) : std::string_view();
}

}  // namespace kal
