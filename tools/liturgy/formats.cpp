#include "tools/liturgy/formats.h"

#include <algorithm>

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

void AppendFoldedLine(std::string& out, std::string_view line) {
    constexpr std::size_t kMaxOctets = 75;
    std::size_t room = kMaxOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        // Never between the bytes of one character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.data(), cut);
        out += "\r\n ";
        line.remove_prefix(cut);
        room = kMaxOctets - 1;  // the leading blank counts
    }
    out.append(line.data(), line.size());
    out += "\r\n";
}

void AppendIcsDate(std::string& out, int year, int month, int day) {
    char buf[8] = {static_cast<char>('0' + year / 1000 % 10), static_cast<char>('0' + year / 100 % 10),
                   static_cast<char>('0' + year / 10 % 10),   static_cast<char>('0' + year % 10),
                   static_cast<char>('0' + month / 10),       static_cast<char>('0' + month % 10),
                   static_cast<char>('0' + day / 10),         static_cast<char>('0' + day % 10)};
    out.append(buf, sizeof buf);
}

}  // namespace kal::printer
