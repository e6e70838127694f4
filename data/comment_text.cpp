/*
 * Decides which characters survive the way between code pages 852 and 1250, and turns typed text
 * into one comment line. A table filled once, on first use, answers both ByteKeepsThroughFile and
 * KeepsThroughFile. The filter takes a byte at a time and carries one flag from call to call, so
 * NormaliseTypedComment starts a new filter for its text.
 */
#include "data/comment_text.h"

#include <array>

#include "codepage/czech_codepage.h"
#include "codepage/text_encoding.h"

namespace kal {

bool FitsCommentLine(std::string_view text) {
    return text.find('\r') == std::string_view::npos && text.find('\x1A') == std::string_view::npos;
}

namespace {

// The 852 bytes whose character LITURDEN shows and types as the same one.
struct Keeping {
    std::array<bool, 256> byte{};
    Keeping() {
        for (int d = 0; d < 256; ++d) {
            const auto b852 = static_cast<unsigned char>(d);
            if (IsControlByte(b852)) continue;
            const char32_t ch = ToUnicode(CodePage::Cp852, b852);
            const std::optional<unsigned char> b1250 = FromUnicode(CodePage::Cp1250, ch);
            if (!b1250) continue;
            const std::string shown = dosToWindows(std::string(1, static_cast<char>(b852)));
            const std::string stored = windowsToDos(std::string(1, static_cast<char>(*b1250)));
            // Both directions must hold: the converted byte has to be the 1250 code of the same
            // character, and that code has to lead back to the same 852 byte.
            byte[d] = static_cast<unsigned char>(shown[0]) == *b1250 && static_cast<unsigned char>(stored[0]) == b852;
        }
    }
};

const Keeping& keeping() {
    static const Keeping k;
    return k;
}

}  // namespace

bool ByteKeepsThroughFile(unsigned char cp852) { return keeping().byte[cp852]; }

bool KeepsThroughFile(char32_t ch) {
    const std::optional<unsigned char> b = FromUnicode(CodePage::Cp852, ch);
    return b && ByteKeepsThroughFile(*b);
}

TypedCommentFilter::Verdict TypedCommentFilter::next(unsigned char& byte) {
    if (byte == '\t' || byte == '\r' || byte == '\n') {
        // CR LF gives one blank: CR sets the flag and becomes a space, LF is dropped. A typed
        // space ends a run.
        if (inRun_) return Verdict::Drop;
        inRun_ = true;
        byte = ' ';
        return Verdict::Take;
    }
    // The flag is left alone here, so a tab on each side of a refused byte still gives one blank.
    if (IsControlByte(byte)) return Verdict::Refuse;
    inRun_ = false;
    return Verdict::Take;
}

TypedComment NormaliseTypedComment(std::string_view typed) {
    TypedComment out;
    out.text.reserve(typed.size());
    TypedCommentFilter filter;
    for (char c : typed) {
        auto b = static_cast<unsigned char>(c);
        switch (filter.next(b)) {
            case TypedCommentFilter::Verdict::Take: out.text += static_cast<char>(b); break;
            case TypedCommentFilter::Verdict::Drop: break;
            case TypedCommentFilter::Verdict::Refuse:
                if (out.refused.find(c) == std::string::npos) out.refused += c;
                break;
        }
    }
    return out;
}

}  // namespace kal
