/*
 * Sizes and decodes UTF-8 sequences with bit arithmetic, and converts single characters between
 * CP932 and UTF-8 through a pair of iconv descriptors. Until open succeeds, and again after close,
 * both conversions return 0, the same answer as for an undefined character.
 */
#include "console/terminal_charset.h"

#include <cstring>

int utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII; leads above 0xF4 would pass
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

uint32_t utf8_code_point(const unsigned char* bytes, size_t count) {
    // Indexed by sequence length: for E3 81 82, 0xE3 & 0x0F gives 3, and two six-bit shifts make
    // 0x3042.
    static const unsigned char kLeadMask[] = {0x7F, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t value = bytes[0] & kLeadMask[count < 5 ? count : 4];
    for (size_t i = 1; i < count; i++) value = (value << 6) | (bytes[i] & 0x3Fu);
    return value;
}

bool Cp932Codec::open() {
    close();
    to_utf8_ = iconv_open("UTF-8", "CP932");
    to_cp932_ = iconv_open("CP932", "UTF-8");
    if (to_utf8_ != closed() && to_cp932_ != closed()) return true;
    // One descriptor may have opened; releasing it also keeps is_open, which tests only to_utf8_,
    // from reporting a half-open codec.
    close();
    return false;
}

void Cp932Codec::close() {
    if (to_utf8_ != closed()) iconv_close(to_utf8_);
    if (to_cp932_ != closed()) iconv_close(to_cp932_);
    // Makes a repeated close, such as the destructor's, harmless.
    to_utf8_ = closed();
    to_cp932_ = closed();
}

// Converts exactly one character; anything left over or refused counts as
// "no such character".  The reset afterwards keeps a refused character from
// leaving state behind for the next one.
static size_t convert_one(iconv_t cd, const unsigned char* in, size_t count, unsigned char* out, size_t room) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;  // never opened
    char* src = const_cast<char*>(reinterpret_cast<const char*>(in));
    size_t src_left = count;
    char* dst = reinterpret_cast<char*>(out);
    size_t dst_left = room;
    size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (result == static_cast<size_t>(-1) || src_left != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
    return room - dst_left;
}

size_t Cp932Codec::to_utf8(const unsigned char* cp932, size_t count, unsigned char* out) const {
    return convert_one(to_utf8_, cp932, count, out, 4);
}

size_t Cp932Codec::to_cp932(const unsigned char* utf8, size_t count, unsigned char* out) const {
    return convert_one(to_cp932_, utf8, count, out, 2);
}
