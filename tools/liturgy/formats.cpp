/*
 * Appends values in the grammars of JSON and iCalendar to the end of a string the caller owns,
 * keeping what it already holds; nothing is remembered between calls. A text value is escaped
 * first and the finished content line folded afterwards, because folding counts the octets as
 * written, backslashes included. Dates and times are fixed-width digits laid out in small stack
 * buffers, and a UTC time begins with the same eight digits as a plain date.
 */
#include "tools/liturgy/formats.h"

#include <algorithm>

#include "codepage/text_encoding.h"

namespace kal::printer {

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Most texts need no escape: they go in whole.
    const auto plain = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b != 0x7F && c != '"' && c != '\\';
    };
    if (std::all_of(utf8.begin(), utf8.end(), plain)) {
        out.append(utf8.data(), utf8.size());
        out += '"';
        return;
    }
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendIcsText(std::string& out, std::string_view utf8) {
    // Written through a pointer into room for the worst case, then cut.
    const std::size_t start = out.size();
    // An escape turns one byte into two at most, so p can't run past the end.
    out.resize(start + 2 * utf8.size());
    char* p = out.data() + start;
    for (char c : utf8) {
        switch (c) {
            case '\\': case ';': case ',': *p++ = '\\'; *p++ = c; break;
            case '\n': *p++ = '\\'; *p++ = 'n'; break;
            default: *p++ = c; break;
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

namespace {

// The last place at or before cut that is not inside a valid UTF-8
// character; only a continuation byte at cut can be.
std::size_t FoldBefore(std::string_view line, std::size_t cut) {
    // Reads line[cut], so cut must be less than line.size(); the caller's loop condition ensures
    // it.
    if ((static_cast<unsigned char>(line[cut]) & 0xC0) != 0x80) return cut;
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        std::string_view rest = line.substr(cut - back);
        const std::size_t before = rest.size();
        // The decoder takes the character off rest, so the difference is its length. With cut 75
        // and a three-octet character at 74, back is 1 and 3 > 1, so the cut becomes 74.
        if (DecodeUtf8Char(rest) && before - rest.size() > back) return cut - back;
    }
    return cut;
}

}  // namespace

void AppendFoldedLine(std::string& out, std::string_view line) {
    constexpr std::size_t kMaxOctets = 75;
    std::size_t room = kMaxOctets;
    while (line.size() > room) {
        // A character is at most 4 octets and room at least 74: the cut
        // moves back at most 3 and the line always gets shorter.
        const std::size_t cut = FoldBefore(line, room);
        out.append(line.data(), cut);
        out += "\r\n ";
        line.remove_prefix(cut);
        room = kMaxOctets - 1;  // the leading blank counts
    }
    out.append(line.data(), line.size());
    out += "\r\n";
}

namespace {

char* PutDigits(char* p, int value, int width) {
    // Fills from the right, padding with zeros: 33 in width 4 gives "0033". The value must not be
    // negative.
    for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
    return p + width;
}

}  // namespace

void AppendIcsDate(std::string& out, const CivilDate& date) {
    char buf[8];
    char* p = PutDigits(buf, date.year, 4);
    p = PutDigits(p, date.month, 2);
    PutDigits(p, date.day, 2);
    out.append(buf, sizeof buf);
}

void AppendIcsUtcTime(std::string& out, std::int64_t unixSeconds) {
    constexpr std::int64_t kSecondsPerDay = 86400;
    constexpr DayNumber kDayNumberOfEpoch = 40587;  // 1970-01-01
    const std::int64_t first = (DayNumberOfDate(1, 1, 1) - kDayNumberOfEpoch) * kSecondsPerDay;
    const std::int64_t end = (DayNumberOfDate(1, 1, 10000) - kDayNumberOfEpoch) * kSecondsPerDay;
    // Must come before the day is narrowed to DayNumber and its year written in four digits.
    if (unixSeconds < first || unixSeconds >= end) unixSeconds = 0;
    // Floored, so instants before 1970 work: -1 gives second 86399 of the previous day,
    // 19691231T235959Z.
    const std::int64_t second = FloorMod(unixSeconds, kSecondsPerDay);
    AppendIcsDate(out, DateOfDayNumber(static_cast<DayNumber>(FloorDiv(unixSeconds, kSecondsPerDay) +
                                                              kDayNumberOfEpoch)));
    char buf[8] = {'T'};
    char* p = PutDigits(buf + 1, static_cast<int>(second / 3600), 2);
    p = PutDigits(p, static_cast<int>(second / 60 % 60), 2);
    p = PutDigits(p, static_cast<int>(second % 60), 2);
    *p = 'Z';
    out.append(buf, sizeof buf);
}

}  // namespace kal::printer
