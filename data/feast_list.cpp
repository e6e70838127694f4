#include "data/feast_list.h"

#include <cmath>

#include "data/data_files.h"
#include "data/last_match.h"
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

void FeastList::assignEntries(std::vector<FeastEntry> entries) {
    entries_ = std::move(entries);
    keys_.resize(entries_.size());
    codes_.resize(entries_.size());
    allCoded_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const double key = entries_[i].key;
        keys_[i] = key;
        // Keys read from a file are day + month / 100 of whole numbers; any
        // other key (set by hand) keeps the comparison in floating point.
        const double hundredfold = key * 100.0;
        if (std::fabs(hundredfold) < 1e9 && std::fabs(hundredfold - std::nearbyint(hundredfold)) < 1e-6) {
            codes_[i] = static_cast<std::int32_t>(std::nearbyint(hundredfold));
        } else {
            codes_[i] = 0;
            allCoded_ = false;
        }
    }
}

FeastList::LoadResult FeastList::loadFeasts(const std::filesystem::path& file, bool& catholicMode) {
    assignEntries({});
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return LoadResult::Missing;
    FeastParseResult r = ParseFeasts(bytes, kind_);
    assignEntries(std::move(r.entries));
    if (kind_ == FeastFileKind::Liturden && r.catholicModeOff) catholicMode = false;
    return r.tooMany ? LoadResult::TooMany : LoadResult::Ok;
}

std::string_view FeastList::feastFor(std::int16_t day, std::int16_t month) const {
    if (entries_.empty()) return {};
    const double x = feastKey(day, month);
    std::ptrdiff_t i = -1;
    if (kind_ == FeastFileKind::Liturden) {
        if (allCoded_) {
            i = LastIndexOf(codes_.data(), codes_.size(), static_cast<std::int32_t>(100 * day + month));
        } else {
            for (i = static_cast<std::ptrdiff_t>(keys_.size()) - 1; i >= 0; --i)
                if (std::fabs(keys_[static_cast<std::size_t>(i)] - x) < 0.0001) break;
        }
    } else {
        i = LastIndexOf(keys_.data(), keys_.size(), x);
    }
    return i >= 0 ? std::string_view(entries_[static_cast<std::size_t>(i)].text) : std::string_view();
}

}  // namespace kal
