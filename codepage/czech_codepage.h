#pragma once
// Exchange of the 32 Czech accented letters between single-byte encodings.
#include <string>
#include <string_view>

namespace kal {

enum class CzechCodePage {
    Kamenicky = 1,
    Cp852 = 2,
    Cp1250 = 3,
    Iso8859_2 = 4,
    Ascii = 5,
};

// Bytes that are not among the 32 letters of the source table pass unchanged;
// the length never changes. A selector outside 1..5 leaves the text as it is.
std::string convertCzech(std::string_view text, CzechCodePage from, CzechCodePage to);
// convertCzech appended to out, without a string of its own.
void AppendConverted(std::string& out, std::string_view text, CzechCodePage from, CzechCodePage to);
std::string dosToWindows(std::string_view text);  // 852 -> 1250
std::string windowsToDos(std::string_view text);  // 1250 -> 852

}  // namespace kal
