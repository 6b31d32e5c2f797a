// The two character sets the terminal layer stands between: the program's
// Shift-JIS (CP932) bytes and the terminal's UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iconv.h>


// Length of the UTF-8 sequence that `lead` starts (2 to 4), 1 for ASCII and 0
// for a byte that cannot start one (a continuation byte, 0xC0, 0xC1, 0xF5 up).
int utf8_sequence_length(unsigned char lead);
// The code point of one complete, well-formed UTF-8 sequence.
uint32_t utf8_code_point(const unsigned char* bytes, size_t count);

// Converts one character at a time between CP932 and UTF-8.  Both iconv
// descriptors are opened once, before the first key; converting allocates
// nothing.
class Cp932Codec {
public:
    Cp932Codec() = default;
    ~Cp932Codec() { close(); }
    Cp932Codec(const Cp932Codec&) = delete;
    Cp932Codec& operator=(const Cp932Codec&) = delete;

    // False when the C library cannot convert CP932.
    bool open();
    void close();
    bool is_open() const { return to_utf8_ != closed(); }

    // One CP932 character (one byte or a lead and trail byte) to UTF-8, at
    // most 4 bytes into `out`.  Returns the byte count, 0 when CP932 does not
    // define the character.
    size_t to_utf8(const unsigned char* cp932, size_t count, unsigned char* out) const;
    // One UTF-8 character to CP932, at most 2 bytes into `out`.  Returns the
    // byte count, 0 when CP932 lacks the character.
    size_t to_cp932(const unsigned char* utf8, size_t count, unsigned char* out) const;

private:
    // iconv_open's failure value stands for "not open".
    static iconv_t closed() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t to_utf8_ = closed();
    iconv_t to_cp932_ = closed();
};
