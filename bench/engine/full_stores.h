#pragma once
// Stores filled to their limits with data spread as a user's would be:
// comments over ten years around the benchmarked days, feasts over the year.
#include <cstdio>
#include <string>
#include <vector>

#include "data/comment_store.h"
#include "data/feast_list.h"
#include "engine/day_number.h"

namespace kal::bench {

// 1 January 1997, the first benchmarked day; the days run for ten years.
inline DayNumber FirstDay() { return DayNumberOfDate(1, 1, 1997); }
inline constexpr int kDaySpan = 3653;

inline std::vector<CommentEntry> FullComments() {
    // Code page 852 letters among ASCII, 12 to 42 bytes.
    static const std::string kText = "K\xFDtiny u sv. Jakuba, potom ob\xD8" "d u babi\xE7ky v sedm";
    std::vector<CommentEntry> entries;
    const DayNumber start = DayNumberOfDate(1, 1, 1995);
    for (int k = 0; k < maxComments; ++k) {
        CommentEntry e;
        e.day = start + (k * 2731) % 4018;  // spread, unsorted, as edits leave them
        e.text = kText.substr(0, static_cast<std::size_t>(12 + (k * 7) % 31));
        entries.push_back(std::move(e));
    }
    return entries;
}

// A feast file of the kind's limit, as a user writes it: CR LF, the kind's
// code page, the fields right-aligned in their three columns.
inline std::string FullFeastFile(FeastFileKind kind) {
    static constexpr int kLength[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool liturden = kind == FeastFileKind::Liturden;
    const int count = liturden ? maxFeastsLiturden : maxFeastsLiturdos;
    const std::string text = liturden ? "Sv. V\xE1" "clav, mu\xE8" "edn\xEDk, patron \xE8" "esk\xE9 zem\xEC"
                                      : "Sv. V\xA0" "clav";
    std::string file;
    for (int k = 0; k < count; ++k) {
        const int month = 1 + (k * 5) % 12;
        const int day = 1 + (k * 11) % kLength[month];
        char fields[24];  // room for any int, so that no build warns of truncation
        std::snprintf(fields, sizeof fields, "%3d%3d", day, month);
        file += fields;
        file += text;
        file += "\r\n";
    }
    return file;
}

inline std::vector<FeastEntry> FullFeasts(FeastFileKind kind) {
    return ParseFeasts(FullFeastFile(kind), kind).entries;
}

}  // namespace kal::bench
