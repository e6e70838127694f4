#include "dos/typed_key.h"

#include "data/text_encoding.h"
#include "dos/console.h"

namespace kal::dos {

TypedKey TypedKeyOf(char32_t character) {
    TypedKey k;
    if (character == 0) {
        // A lone 0 would take the next key for its extended code.
        k.bytes[0] = 0;
        k.bytes[1] = 3;
        k.count = 2;
    } else if (character == 127) {
        k.bytes[0] = kBackspace;
        k.count = 1;
    } else if (character < 128) {
        k.bytes[0] = static_cast<unsigned char>(character);
        k.count = 1;
    } else if (const auto byte = FromUnicode(CodePage::Cp852, character); byte && *byte >= 128) {
        k.bytes[0] = *byte;
        k.count = 1;
    }
    return k;
}

}  // namespace kal::dos
