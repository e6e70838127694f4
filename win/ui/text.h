#pragma once
// The forms' texts are code page 1250 bytes, as they were designed; Qt shows Unicode.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kal::ui {

QString FromCp1250(std::string_view bytes);
// Nothing when a character has no byte in code page 1250.
std::optional<std::string> ToCp1250(const QString& text);
// For the program's own literals, written in UTF-8 in the source.
std::string Cp1250(std::string_view utf8);
QString FromUtf8(std::string_view utf8);

}  // namespace kal::ui
