#pragma once
// Reading plain-text files as the old programs did: a line ends at CR (an LF
// right after it belongs to it, a lone LF is an ordinary byte) and the byte 1A
// ends the file. A file without any CR ends its lines at LF instead, so that
// files written by Linux editors read line by line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/text_encoding.h"

namespace kal {

// A text file's bytes in code page `cp`. Linux editors write UTF-8: a file
// that starts with the UTF-8 byte-order mark is read as UTF-8, and so, when
// `utf8WithoutMark` is set, is any file that is valid UTF-8 with a byte of
// 80 or above. Such a text is converted up to the byte 1A, a character the
// code page lacks becoming "?". The result views `bytes` or `scratch`.
std::string_view TextInCodePage(std::string_view bytes, CodePage cp, bool utf8WithoutMark, std::string& scratch);

class LegacyTextReader {
public:
    explicit LegacyTextReader(std::string_view bytes);

    bool eof() const { return pos_ >= data_.size(); }
    // The byte that ends this file's lines.
    char lineEnd() const { return lfMode_ ? '\n' : '\r'; }

    // The rest of the current line, without its line end, which is consumed.
    std::string_view readLine();
    void skipLine() { readLine(); }

    enum class NumberStatus { Ok, AtEnd, Invalid };
    struct Number {
        NumberStatus status;
        std::int32_t value;     // 0 unless Ok
        std::string_view text;  // the token read
        int line;               // where the token stood
    };
    // Skips bytes up to 20 hex (line ends included), then reads the token up
    // to the next such byte. At the end of the file the number is 0 (AtEnd).
    Number readNumber();

private:
    bool atLineEnd() const;
    void consumeLineEnd();

    std::string_view data_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool lfMode_;
};

}  // namespace kal
