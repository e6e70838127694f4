#pragma once
// Small data files as the old programs and a user's editor write them, byte
// for byte. The texts are given in the comments in plain Czech.
#include <string>
#include <string_view>

namespace kal::test {

// Comments, code page 852, CR LF. The count line has the short form of a
// freshly created file. Entries:
//   12. 1.1997 "stary" (superseded by the later entry of the same day)
//    5. 1.1997 "Tříkrálová sbírka, ä" (ä is not one of the 32 letters)
//   12. 1.1997 "Křtiny "Petr", kmotr"
//   13. 1.1997 a lone LF inside, 50 bytes in all (only 42 are kept)
inline const std::string kComment13 =
    std::string("a\nb") + "0123456789012345678901234567890123456789" + "abcdefg";
inline const std::string kZapisy =
    std::string("  4\r\n") +
    "    50460\r\n" "stary\r\n" +
    "    50453\r\n" "T\xFD\xA1kr\xA0lov\xA0 sb\xA1rka, \x84\r\n" +
    "    50460\r\n" "K\xFDtiny \"Petr\", kmotr\r\n" +
    "    50461\r\n" + kComment13 + "\r\n";

// LITURDEN's feast file, code page 1250, CR LF; `katol` is column 7 of the
// switch line. Lines: "/ svátky", 12 January "Jan", day 5 month 101
// "Tři králové" (falls on 6 January), 24 December "Štědrý den", 13 January
// "X Příliš žluťoučký kůň úpěl ďábelské ódy" (40 bytes, 35 are kept).
inline std::string LiturdenSva(char katol) {
    return std::string("/ sv\xE1tky\r\n") +
           " 12  1Jan\r\n"
           "  5101T\xF8i kr\xE1lov\xE9\r\n"
           " 24 12\x8At\xEC" "dr\xFD den\r\n"
           " 13  1X P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1" "belsk\xE9 \xF3" "dy\r\n"
           "KATOL=" + std::string(1, katol) + "\r\n";
}

// The same feasts as a Linux editor saves them: UTF-8, LF only.
inline std::string LiturdenSvaUtf8(char katol) {
    return std::string("/ svátky\n") +
           " 12  1Jan\n"
           "  5101Tři králové\n"
           " 24 12Štědrý den\n"
           " 13  1X Příliš žluťoučký kůň úpěl ďábelské ódy\n"
           "KATOL=" + std::string(1, katol) + "\n";
}

// LITURDOS's feast file, code page 852, CR LF: 12 January "Jan", 6 January
// "Tři králové" (10 bytes are kept), 25 March "Anděl Páně".
inline const std::string kSvatky =
    " 12  1Jan\r\n"
    "  6  1T\xFDi kr\xA0lov\x82\r\n"
    " 25  3And\xD8l P\xA0n\xD8\r\n";

inline const std::string kSvatkyUtf8 =
    " 12  1Jan\n"
    "  6  1Tři králové\n"
    " 25  3Anděl Páně\n";

}  // namespace kal::test
