// The one CP932 <-> Unicode codec of the program: the table of
// src/text/cp932_table.cpp, compiled in, so that no conversion needs the C
// library's converter modules.  Pure: nothing to open, nothing kept.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/cp932_table.h"
#include "text/sjis.h"

// The code point of one CP932 character (one byte, or a lead and a trail
// byte), or CP932_NO_CHARACTER when CP932 defines none for these bytes.
// Inline: a damaged file's lines are converted a character at a time.
constexpr uint32_t CP932_NO_CHARACTER = 0xFFFFFFFF;
inline uint32_t cp932_code_point(const unsigned char* bytes, size_t count) {
    uint16_t value = CP932_NONE;
    if (count == 1) value = cp932_single_bytes[bytes[0]];
    else if (count == 2 && is_lead_byte(bytes[0]) && is_trail_byte(bytes[1]))
        value = cp932_pairs[cp932_pair_index(bytes[0], bytes[1])];
    return value == CP932_NONE ? CP932_NO_CHARACTER : value;
}
// Whether the character's code point gives the same CP932 bytes back: not
// so for the second forms of the NEC and IBM rows.  False for no character.
bool cp932_gives_back(const unsigned char* bytes, size_t count);
// The CP932 bytes of a code point, at most 2, into out; their count, or 0
// when CP932 has no character for it.
size_t cp932_bytes(uint32_t code_point, unsigned char* out);

// One character at a time between CP932 and UTF-8.  A codec is handed to
// whoever converts for a UTF-8 terminal or locale; where none is given, the
// bytes are Shift-JIS as they are.
class Cp932Codec {
public:
    // One CP932 character (one byte or a lead and trail byte) to UTF-8, at
    // most 4 bytes into `out`.  Returns the byte count, 0 when CP932 does not
    // define the character.
    size_t to_utf8(const unsigned char* cp932, size_t count, unsigned char* out) const;
    // One UTF-8 character to CP932, at most 2 bytes into `out`.  Returns the
    // byte count, 0 when the bytes are not one well-formed character or CP932
    // lacks it.
    size_t to_cp932(const unsigned char* utf8, size_t count, unsigned char* out) const;
};
