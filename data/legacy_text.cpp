/*
 * Text is first brought into a code page where needed, then read by one forward cursor, pos_, as
 * lines or numbers. The constructor cuts the data at the byte 1A and settles the line-end mode for
 * good. Both readers pass line ends through consumeLineEnd, which keeps line_ right, and return
 * views into the caller's bytes, which must outlive them.
 */
#include "data/legacy_text.h"

#include <algorithm>

#include "data/data_files.h"

namespace kal {

std::string_view TextInCodePage(std::string_view bytes, CodePage cp, bool utf8WithoutMark, std::string& scratch) {
    const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (marked) bytes.remove_prefix(3);
    else if (!utf8WithoutMark) return bytes;
    // Bytes after 1A are left out, so that junk there cannot make the text fail the UTF-8 test.
    const std::string_view untilEof = bytes.substr(0, bytes.find('\x1A'));
    const bool hasHighBytes = std::any_of(untilEof.begin(), untilEof.end(),
                                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!hasHighBytes || !IsValidUtf8(untilEof)) return bytes;
    scratch = *FromUtf8(cp, untilEof, '?');
    return scratch;
}

LegacyTextReader::LegacyTextReader(std::string_view bytes) {
    const std::size_t eofMark = bytes.find('\x1A');
    data_ = bytes.substr(0, eofMark);
    lfMode_ = data_.find('\r') == std::string_view::npos;
}

bool LegacyTextReader::atLineEnd() const {
    return pos_ < data_.size() && data_[pos_] == (lfMode_ ? '\n' : '\r');
}

void LegacyTextReader::consumeLineEnd() {
    if (!atLineEnd()) return;
    ++pos_;
    // In CR mode "1", CR, LF, "2" is two lines: an LF left here would begin the second.
    if (!lfMode_ && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    ++line_;
}

std::string_view LegacyTextReader::readLine() {
    const std::size_t start = pos_;
    pos_ = std::min(data_.find(lfMode_ ? '\n' : '\r', pos_), data_.size());
    const std::string_view line = data_.substr(start, pos_ - start);
    consumeLineEnd();
    return line;
}

LegacyTextReader::Number LegacyTextReader::readNumber() {
    while (pos_ < data_.size() && static_cast<unsigned char>(data_[pos_]) <= 0x20) {
        if (atLineEnd()) {
            consumeLineEnd();
        } else {
            ++pos_;
        }
    }
    if (pos_ >= data_.size()) return {NumberStatus::AtEnd, 0, {}, line_};
    // The line end after the token stays unread, so a skipLine that follows drops only the rest of
    // that line.
    const std::size_t start = pos_;
    while (pos_ < data_.size() && static_cast<unsigned char>(data_[pos_]) > 0x20) ++pos_;
    const std::string_view token = data_.substr(start, pos_ - start);
    const std::optional<std::int32_t> v = ParseInteger(token);
    if (!v) return {NumberStatus::Invalid, 0, token, line_};
    return {NumberStatus::Ok, *v, token, line_};
}

}  // namespace kal
