// UTF-8, the other side of every conversion: the terminal's and the
// command line's character set.
#pragma once
#include <cstddef>
#include <cstdint>

// Length of the UTF-8 sequence that `lead` starts (2 to 4), 1 for ASCII and 0
// for a byte that cannot start one (a continuation byte, 0xC0, 0xC1, 0xF5 up).
// What arrives a byte at a time (a key) is measured by its lead alone.
int utf8_sequence_length(unsigned char lead);
// The length of the well-formed UTF-8 character at p (no overlong form, no
// surrogate, nothing past U+10FFFF), or 0.  Reads no further than the first
// byte that is not a continuation, so a NUL-terminated text is safe.
size_t utf8_character_length(const unsigned char* p);
// The code point of one complete, well-formed UTF-8 sequence.
uint32_t utf8_code_point(const unsigned char* bytes, size_t count);
// The UTF-8 bytes of a code point (at most U+10FFFF), into out (4 bytes are
// always enough); returns their count.  Inline: it is called for every
// character of a converted text.
inline size_t utf8_encode(uint32_t code_point, unsigned char* out) {
    if (code_point < 0x80) {
        out[0] = static_cast<unsigned char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | code_point >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | code_point >> 12);
        out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | code_point >> 18);
    out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 4;
}
