// What the C library's "CP932" converter (glibc's gconv module) makes of one
// character, either way.  The generator of src/text/cp932_table.cpp asks it
// about every character; the tests ask it again to compare the table with it.
#pragma once
#include <iconv.h>

#include <cstddef>
#include <cstdint>

class Cp932Probe {
public:
    Cp932Probe() = default;
    ~Cp932Probe();
    Cp932Probe(const Cp932Probe&) = delete;
    Cp932Probe& operator=(const Cp932Probe&) = delete;

    // False when the C library has no CP932 converter.
    bool open();

    // The code point of the CP932 bytes (one byte, or a lead and a trail
    // byte): false unless the converter takes all of them and gives exactly
    // one character.
    bool decode(const unsigned char* bytes, size_t count, uint32_t* code_point);
    // The CP932 bytes of a code point into out (at most 2): their count, 0
    // when the converter refuses it.
    size_t encode(uint32_t code_point, unsigned char* out);

private:
    iconv_t to_utf8_ = reinterpret_cast<iconv_t>(-1);
    iconv_t to_cp932_ = reinterpret_cast<iconv_t>(-1);
};
