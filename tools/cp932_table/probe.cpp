/*
 * Asks iconv about one character at a time, going through UTF-8 in both directions. open() has to
 * succeed first; decode and encode then each pass their own descriptor to convert, whose 0 means
 * refusal. The destructor closes whichever descriptors were opened.
 */
#include "cp932_table/probe.h"

#include "text/utf8.h"

namespace {

// iconv_open returns this same value on failure, so it marks a descriptor not yet opened as well
// as one that failed.
iconv_t closed() { return reinterpret_cast<iconv_t>(-1); }

// Converts all of `in` or nothing; the reset afterwards keeps a refused
// character from leaving state behind.
size_t convert(iconv_t cd, const unsigned char* in, size_t count, unsigned char* out, size_t room) {
    char* from = const_cast<char*>(reinterpret_cast<const char*>(in));
    size_t from_left = count;
    char* to = reinterpret_cast<char*>(out);
    size_t to_left = room;
    const size_t result = iconv(cd, &from, &from_left, &to, &to_left);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A positive result, iconv's count of irreversible conversions, still passes.
    if (result == static_cast<size_t>(-1) || from_left != 0) return 0;
    return room - to_left;
}

}  // namespace

Cp932Probe::~Cp932Probe() {
    if (to_utf8_ != closed()) iconv_close(to_utf8_);
    if (to_cp932_ != closed()) iconv_close(to_cp932_);
}

bool Cp932Probe::open() {
    if (to_utf8_ == closed()) to_utf8_ = iconv_open("UTF-8", "CP932");
    if (to_cp932_ == closed()) to_cp932_ = iconv_open("CP932", "UTF-8");
    return to_utf8_ != closed() && to_cp932_ != closed();
}

bool Cp932Probe::decode(const unsigned char* bytes, size_t count, uint32_t* code_point) {
    unsigned char utf8[16] = {};
    // Bytes 82 A0 come back as E3 81 82, so n is 3 and the code point U+3042.
    const size_t n = convert(to_utf8_, bytes, count, utf8, sizeof utf8);
    if (n == 0 || utf8_character_length(utf8) != n) return false;  // nothing, or more than one character
    *code_point = utf8_code_point(utf8, n);
    return true;
}

size_t Cp932Probe::encode(uint32_t code_point, unsigned char* out) {
    unsigned char utf8[4];
    const size_t n = utf8_encode(code_point, utf8);
    unsigned char cp932[8];
    const size_t count = convert(to_cp932_, utf8, n, cp932, sizeof cp932);
    // The caller's out need only hold two bytes, so a longer result is refused before the copy.
    if (count == 0 || count > 2) return 0;
    for (size_t i = 0; i < count; i++) out[i] = cp932[i];
    return count;
}
