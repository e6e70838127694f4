#pragma once
// What a comment may hold: one rule for the file's writer and both editors.
#include <string>
#include <string_view>

namespace kal {

// Whether the comments file gives the text back byte for byte from its line:
// CR would end the line early and 1A the whole file. The writer refuses any
// other text; a lone LF is an ordinary byte there.
bool FitsCommentLine(std::string_view text);

// 00..1F and 7F. Neither editor takes one; one that a file already holds is
// shown by its picture of the PC character set (ToDisplayUnicode).
constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether a character typed into a comment comes back as itself in both
// programs: LITURDEN keeps code page 1250 and exchanges only the 32 Czech
// letters on the way to the file, LITURDOS and the printer read the file's
// bytes as code page 852. True for ASCII and the Czech letters; false for
// control characters and for those the trip turns into others (ü, §, €, „).
bool KeepsThroughFile(char32_t ch);
// The same for a byte typed in code page 852.
bool ByteKeepsThroughFile(unsigned char cp852);

// Typed or pasted text on its way into a comment, one byte at a time, in any
// encoding that leaves ASCII as it is (852, 1250, UTF-8): each run of tabs and
// line breaks (CR, LF, CR LF, ...) becomes one blank, never nothing, so that
// pasted lines stay words apart; any other control byte is refused.
class TypedCommentFilter {
public:
    enum class Verdict { Take, Drop, Refuse };
    // Take may have turned `byte` into a blank; Drop: the run already gave one.
    Verdict next(unsigned char& byte);
    // Anything that is not typed text (a cursor key, an edit) ends a run.
    void endRun() { inRun_ = false; }

private:
    bool inRun_ = false;
};

struct TypedComment {
    std::string text;     // the filter's result, refused bytes left out
    std::string refused;  // every refused control byte once, in order of appearance
};
TypedComment NormaliseTypedComment(std::string_view typed);

}  // namespace kal
