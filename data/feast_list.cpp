#include "data/feast_list.h"

#include <cmath>

#include "data/data_files.h"
#include "data/legacy_text.h"
#include "data/text_encoding.h"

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

    // A Linux editor writes UTF-8: bring it into the program's code page
    // before the byte limits count.
    std::string converted;
    const std::string_view untilEof = bytes.substr(0, bytes.find('\x1A'));
    bool hasHighBytes = false;
    for (char c : untilEof) hasHighBytes |= static_cast<unsigned char>(c) >= 0x80;
    if (hasHighBytes && IsValidUtf8(untilEof)) {
        converted = *FromUtf8(liturden ? CodePage::Cp1250 : CodePage::Cp852, untilEof, '?');
        bytes = converted;
    }

    FeastParseResult result;
    LegacyTextReader in(bytes);
    while (!in.eof()) {
        if (result.entries.size() >= limit) {
            result.tooMany = true;
            break;
        }
        std::string_view line = in.readLine();
        while (!line.empty() && line[0] == '/' && !in.eof()) line = in.readLine();
        line = line.substr(0, 255);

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

FeastList::LoadResult FeastList::loadFeasts(const std::filesystem::path& file, bool& catholicMode) {
    entries_.clear();
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return LoadResult::Missing;
    FeastParseResult r = ParseFeasts(bytes, kind_);
    entries_ = std::move(r.entries);
    if (kind_ == FeastFileKind::Liturden && r.catholicModeOff) catholicMode = false;
    return r.tooMany ? LoadResult::TooMany : LoadResult::Ok;
}

std::string_view FeastList::feastFor(std::int16_t day, std::int16_t month) const {
    const double x = feastKey(day, month);
    // The last matching entry is the answer: scan from the end.
    if (kind_ == FeastFileKind::Liturden) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (std::fabs(it->key - x) < 0.0001) return it->text;
    } else {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->key == x) return it->text;
    }
    return {};
}

}  // namespace kal
