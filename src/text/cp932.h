// The one CP932 <-> Unicode codec of the program: the table of
// src/text/cp932_table.cpp, compiled in, so that no conversion needs the C
// library's converter modules.  Pure: nothing to open, nothing kept.
#pragma once
#include <cstddef>
#include <cstdint>

// The code point of one CP932 character (one byte, or a lead and a trail
// byte), or CP932_NO_CHARACTER when CP932 defines none for these bytes.
constexpr uint32_t CP932_NO_CHARACTER = 0xFFFFFFFF;
uint32_t cp932_code_point(const unsigned char* bytes, size_t count);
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
