#include "dos/input_decoder.h"

#include "dos/console.h"

namespace kal::dos {

namespace {

constexpr unsigned char kEscByte = 0x1b;
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer control sequences are no key of any terminal: dropped unread.
constexpr std::size_t kLongestSequence = 64;

void Emit(std::vector<DecodedInput>& out, const TypedKey& key, bool pasted) {
    DecodedInput in;
    in.kind = key.count == 0 ? DecodedInput::Kind::Refused : DecodedInput::Kind::Key;
    in.key = key;
    in.pasted = pasted;
    out.push_back(in);
}

void Extended(std::vector<DecodedInput>& out, unsigned char code) {
    TypedKey k;
    k.bytes[1] = code;
    k.count = 2;
    Emit(out, k, false);
}

void Character(std::vector<DecodedInput>& out, char32_t c) { Emit(out, TypedKeyOf(c), false); }

// The PC's code of function key f (1..12) under an xterm modifier parameter
// (1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8). The PC has one code per key for
// Shift, Ctrl and Alt; held together, Alt counts before Ctrl and Ctrl before
// Shift, as the keyboard BIOS reads them (Meta is taken for Alt).
unsigned char FunctionKey(int f, int modifier) {
    static constexpr unsigned char kTenBase[4] = {59, 84, 94, 104};
    static constexpr unsigned char kElevenBase[4] = {133, 135, 137, 139};
    const int held = modifier > 1 && modifier <= 16 ? modifier - 1 : 0;
    const int set = (held & 10) ? 3 : (held & 4) ? 2 : (held & 1) ? 1 : 0;
    return static_cast<unsigned char>(f <= 10 ? kTenBase[set] + f - 1 : kElevenBase[set] + f - 11);
}

void FunctionKey(std::vector<DecodedInput>& out, int f, int modifier) {
    if (const unsigned char code = FunctionKey(f, modifier)) Extended(out, code);
}

struct Parameters {
    char privateMark = 0;  // < = > ? before the numbers
    int values[8] = {};
    int count = 0;
    int at(int i, int absent) const { return i < count ? values[i] : absent; }
};

Parameters ParseParameters(std::string_view text) {
    Parameters p;
    if (!text.empty() && text[0] >= '<' && text[0] <= '?') {
        p.privateMark = text[0];
        text.remove_prefix(1);
    }
    if (text.empty()) return p;
    bool subParameter = false;
    p.count = 1;
    for (char c : text) {
        if (c == ';') {
            subParameter = false;
            if (p.count < 8) p.values[p.count] = 0;
            ++p.count;
        } else if (c == ':') {
            subParameter = true;  // only the main value counts
        } else if (c >= '0' && c <= '9' && !subParameter && p.count <= 8) {
            int& v = p.values[p.count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        }
    }
    if (p.count > 8) p.count = 8;
    return p;
}

// xterm's button byte (SGR or legacy, the latter less its 32) at a 1-based cell.
void MouseReport(std::vector<DecodedInput>& out, int b, int x, int y, bool release, bool legacy) {
    if (b < 0 || (b & 128) || x < 1 || y < 1) return;  // extra buttons, cells off the screen
    DecodedInput in;
    in.kind = DecodedInput::Kind::Mouse;
    in.column = x - 1;
    in.row = y - 1;
    const int button = b & 3;
    if (b & 64) {
        if (release || button > 1) return;  // sideways wheels
        in.wheel = button == 0 ? -1 : 1;
    } else if (b & 32) {
        // A movement; the buttons stay as they are.
    } else if (button == 3) {
        if (!legacy) return;
        in.released = 7;  // the legacy form does not say which button came up
    } else {
        const std::uint16_t bit = button == 0 ? 1 : button == 1 ? 4 : 2;
        (release ? in.released : in.pressed) = bit;
    }
    out.push_back(in);
}

void CsiKey(std::vector<DecodedInput>& out, const Parameters& p, char final, bool& pasteBegins) {
    if (p.privateMark == '<') {
        if ((final == 'M' || final == 'm') && p.count == 3)
            MouseReport(out, p.values[0], p.values[1], p.values[2], final == 'm', false);
        return;
    }
    if (p.privateMark != 0) return;  // answers to queries this program never makes
    switch (final) {
        case 'A': Extended(out, KeyUp); return;
        case 'B': Extended(out, KeyDown); return;
        case 'C': Extended(out, KeyRight); return;
        case 'D': Extended(out, KeyLeft); return;
        case 'a': Extended(out, KeyUp); return;  // rxvt: with Shift
        case 'b': Extended(out, KeyDown); return;
        case 'c': Extended(out, KeyRight); return;
        case 'd': Extended(out, KeyLeft); return;
        case 'H': Extended(out, KeyHome); return;
        case 'F': Extended(out, KeyEnd); return;
        case 'Z': Extended(out, 15); return;  // Shift-Tab
        case 'P': case 'Q': case 'R': case 'S':
            FunctionKey(out, final - 'P' + 1, p.at(1, 1));
            return;
        case 'M':
            // urxvt's decimal mouse form: the button byte keeps its 32.
            if (p.count == 3) MouseReport(out, p.values[0] - 32, p.values[1], p.values[2], false, true);
            return;
        case '~': case '$': case '^': case '@': break;
        default: return;
    }
    // VT220 editing and function keys; rxvt ends them in $ ^ @ for Shift,
    // Ctrl and both.
    const int modifier = final == '$' ? 2 : final == '^' ? 5 : final == '@' ? 6 : p.at(1, 1);
    switch (p.at(0, 0)) {
        case 1: case 7: Extended(out, KeyHome); return;
        case 2: Extended(out, KeyIns); return;
        case 3: Extended(out, KeyDel); return;
        case 4: case 8: Extended(out, KeyEnd); return;
        case 5: Extended(out, KeyPgUp); return;
        case 6: Extended(out, KeyPgDn); return;
        case 11: case 12: case 13: case 14: case 15:
            FunctionKey(out, p.values[0] - 10, modifier);
            return;
        case 17: case 18: case 19: case 20: case 21:
            FunctionKey(out, p.values[0] - 11, modifier);
            return;
        case 23: case 24:
            FunctionKey(out, p.values[0] - 12, modifier);
            return;
        case 200:
            if (final == '~') pasteBegins = true;
            return;
        default: return;
    }
}

void Ss3Key(std::vector<DecodedInput>& out, const Parameters& p, char final) {
    switch (final) {
        case 'A': case 'a': Extended(out, KeyUp); return;
        case 'B': case 'b': Extended(out, KeyDown); return;
        case 'C': case 'c': Extended(out, KeyRight); return;
        case 'D': case 'd': Extended(out, KeyLeft); return;
        case 'H': Extended(out, KeyHome); return;
        case 'F': Extended(out, KeyEnd); return;
        case 'P': case 'Q': case 'R': case 'S':
            FunctionKey(out, final - 'P' + 1, p.count > 0 ? p.values[p.count - 1] : 1);
            return;
        case 'M': Character(out, kEnter); return;  // the keypad's Enter
        case 'X': Character(out, '='); return;
        default: break;
    }
    // The keypad in application mode: * + , - . / and the digits.
    if (final >= 'j' && final <= 'y') Character(out, static_cast<char32_t>("*+,-./0123456789"[final - 'j']));
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<DecodedInput>& out) {
    pending_.append(bytes);
    decode(out, false);
}

void InputDecoder::timeOut(std::vector<DecodedInput>& out) {
    if (waiting()) decode(out, true);
    skipping_ = false;  // a pause ends whatever was being skipped
    inString_ = false;
}

void InputDecoder::endPaste() {
    if (!inPaste_) return;
    inPaste_ = false;
    pasted_ = 0;
    pending_.clear();  // the start of an end marker, or of a character, that never came whole
}

void InputDecoder::decode(std::vector<DecodedInput>& out, bool final) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        if (skipping_) {
            const unsigned char b = static_cast<unsigned char>(pending_[at]);
            if (b >= 0x20 && b <= 0x3F) {
                ++at;
                continue;
            }
            // Its final byte ends it; any other byte broke it off and counts.
            skipping_ = false;
            if (b >= 0x40 && b <= 0x7E) {
                ++at;
                continue;
            }
        }
        if (inString_) {
            // A string reply ends at BEL, at ST (Esc \), or is cancelled by
            // CAN, SUB or any other Esc, which then starts a sequence.
            const unsigned char b = static_cast<unsigned char>(pending_[at]);
            if (b == 0x07 || b == 0x18 || b == 0x1A) {
                inString_ = false;
                ++at;
            } else if (b == kEscByte) {
                if (at + 1 >= pending_.size()) {
                    if (!final) break;
                    inString_ = false;  // most likely the first half of its ST
                    ++at;
                    continue;
                }
                inString_ = false;
                if (pending_[at + 1] == '\\') at += 2;
            } else {
                ++at;
            }
            continue;
        }
        std::size_t used;
        if (inPaste_) {
            if (static_cast<unsigned char>(pending_[at]) == kEscByte) {
                const std::string_view rest = std::string_view(pending_).substr(at);
                if (rest.starts_with(kPasteEnd)) {
                    inPaste_ = false;
                    pasted_ = 0;
                    at += kPasteEnd.size();
                    continue;
                }
                if (kPasteEnd.starts_with(rest)) break;  // the end marker may be split
                if (pasted_ < kLongestPaste) Emit(out, TypedKeyOf(kEsc), true);
                used = 1;
            } else if (pasted_ >= kLongestPaste) {
                used = 1;  // dropped; the end marker is still looked for
            } else {
                used = character(at, out, final);
            }
            if (used != 0) pasted_ += used;
        } else if (static_cast<unsigned char>(pending_[at]) == kEscByte) {
            used = escape(at, out, final);
        } else {
            used = character(at, out, final);
        }
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);
}

int InputDecoder::decodeCharacter(std::size_t at, bool final, char32_t& c) const {
    const std::size_t size = pending_.size();
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pending_[i]); };
    const unsigned char lead = byte(at);
    c = lead;
    if (lead < 0x80) return 1;
    if (!utf8_) return -1;
    // The second byte's range by the lead (overlong forms, surrogates and
    // code points past U+10FFFF excluded), as Unicode's well-formed table.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;  // a continuation byte or a lead no character has: dropped alone
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= size) return final ? -static_cast<int>(size - at) : 0;
        const unsigned char b = byte(at + k);
        if (b < low || b > high) return -static_cast<int>(k);  // the bad bytes go; b starts afresh
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return static_cast<int>(length);
}

std::size_t InputDecoder::character(std::size_t at, std::vector<DecodedInput>& out, bool final) {
    char32_t c = 0;
    const int used = decodeCharacter(at, final, c);
    if (used == 0) return 0;
    if (used < 0) {
        // Outside UTF-8 only ASCII is taken, and the bell says so; bad UTF-8 is dropped quietly.
        if (!utf8_) Emit(out, TypedKey{}, inPaste_);
        return static_cast<std::size_t>(-used);
    }
    Emit(out, TypedKeyOf(c), inPaste_);
    return static_cast<std::size_t>(used);
}

std::size_t InputDecoder::escape(std::size_t at, std::vector<DecodedInput>& out, bool final) {
    const std::size_t size = pending_.size();
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pending_[i]); };
    if (at + 1 >= size) {
        if (!final) return 0;
        Character(out, kEsc);
        return 1;
    }
    const unsigned char introducer = byte(at + 1);
    if (introducer == '[' || introducer == 'O') {
        if (at + 2 >= size) {
            if (!final) return 0;
            // Esc and [ or O typed by hand: Alt with that key.
            const TypedKey k = AltKeyOf(introducer);
            if (k.count > 0) Emit(out, k, false);
            return 2;
        }
        if (introducer == '[' && byte(at + 2) == 'M') {
            // The legacy mouse report: three bytes, each a value plus 32.
            if (at + 5 >= size) return final ? size - at : 0;
            MouseReport(out, byte(at + 3) - 32, byte(at + 4) - 32, byte(at + 5) - 32, false, true);
            return 6;
        }
        if (introducer == '[' && byte(at + 2) == '[') {
            // The Linux console's F1..F5.
            if (at + 3 >= size) return final ? size - at : 0;
            const unsigned char f = byte(at + 3);
            if (f >= 'A' && f <= 'E') FunctionKey(out, f - 'A' + 1, 1);
            return 4;
        }
        // A sequence longer than any key's is dropped as it comes, and the
        // rest of it skipped, so that how the reads split it never matters.
        std::size_t i = at + 2;
        while (i < size && byte(i) >= 0x30 && byte(i) <= 0x3F) {
            if (++i - at > kLongestSequence) {
                skipping_ = true;
                return i - at;
            }
        }
        const std::size_t parametersEnd = i;
        // rxvt ends a modified key's number in $, elsewhere an intermediate byte.
        bool rxvtDollar = i < size && i > at + 2 && byte(i) == '$';
        for (std::size_t k = at + 2; k < parametersEnd && rxvtDollar; ++k)
            rxvtDollar = byte(k) >= '0' && byte(k) <= '9';
        if (!rxvtDollar) {
            while (i < size && byte(i) >= 0x20 && byte(i) <= 0x2F) {
                if (++i - at > kLongestSequence) {
                    skipping_ = true;
                    return i - at;
                }
            }
        }
        if (i >= size) return final ? size - at : 0;
        const unsigned char last = byte(i);
        if (!rxvtDollar && (last < 0x40 || last > 0x7E)) return i - at;  // broken off: dropped up to the byte
        // Intermediates: no key has them.
        if (i > parametersEnd || i - at > kLongestSequence) return i + 1 - at;
        const Parameters p =
            ParseParameters(std::string_view(pending_).substr(at + 2, parametersEnd - (at + 2)));
        if (introducer == 'O') {
            Ss3Key(out, p, static_cast<char>(last));
        } else {
            bool pasteBegins = false;
            CsiKey(out, p, static_cast<char>(last), pasteBegins);
            if (pasteBegins) {
                inPaste_ = true;
                pasted_ = 0;
            }
        }
        return i + 1 - at;
    }
    if (introducer == ']' || introducer == 'P' || introducer == '_' || introducer == '^' || introducer == 'X') {
        // OSC, DCS, APC, PM, SOS: a terminal's string reply (its colours,
        // its name ...), skipped whole however long it is.
        inString_ = true;
        return 2;
    }
    if (introducer == kEscByte) {
        // Alt with a key that sends a sequence (rxvt's Alt and an arrow):
        // one Alt key, which does nothing.
        if (at + 2 < size && byte(at + 2) == kEscByte) return 2;  // Alt and Esc itself
        std::vector<DecodedInput> dropped;
        const std::size_t used = escape(at + 1, dropped, final);
        return used == 0 ? 0 : 1 + used;
    }
    if (introducer < 0x20 || introducer == 0x7F) return 2;  // Alt with Backspace, Enter, Tab, a Ctrl key
    // Esc with a character right behind it is an Alt key.
    char32_t c = 0;
    const int used = decodeCharacter(at + 1, final, c);
    if (used == 0) return 0;
    if (used < 0) {
        Character(out, kEsc);  // a bad byte after Esc: the Esc still counts
        return 1;
    }
    const TypedKey k = AltKeyOf(c);
    if (k.count > 0) Emit(out, k, false);
    return 1 + static_cast<std::size_t>(used);
}

}  // namespace kal::dos
