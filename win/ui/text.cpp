/*
 * Converts between code page 1250 bytes and Qt strings, through a table filled once one way and
 * per code point the other.
 */
#include "win/ui/text.h"

#include <QList>

#include <array>

#include "codepage/text_encoding.h"

namespace kal::ui {

QString FromCp1250(std::string_view bytes) {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = QChar(static_cast<char16_t>(ToUnicode(CodePage::Cp1250, static_cast<unsigned char>(b))));
        return t;
    }();
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = s.data();
    // Unsigned, because bytes from 0x80 up can be negative as plain char and would index before
    // the table.
    for (unsigned char c : bytes) *out++ = table[c];
    return s;
}

std::optional<std::string> ToCp1250(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Code points, not QChars, so a surrogate pair is looked up as one character.
    for (char32_t ch : text.toUcs4()) {
        const auto b = FromUnicode(CodePage::Cp1250, ch);
        if (!b) return std::nullopt;
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

std::string Cp1250(std::string_view utf8) {
    // A conversion that yields no value gives an empty string here.
    return FromUtf8(CodePage::Cp1250, utf8, '?').value_or(std::string());
}

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace kal::ui
