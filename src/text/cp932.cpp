/*
 * Converts single characters between CP932 and UTF-8, with a Unicode code point as the middle
 * step. Towards UTF-8 the code point is looked up by index; towards CP932 it is found by binary
 * search in a sorted table. A result of 0 means no conversion.
 */
#include "text/cp932.h"

#include "text/utf8.h"

#include <algorithm>

bool cp932_gives_back(const unsigned char* bytes, size_t count) {
    if (count == 1) return (cp932_single_bytes_back[bytes[0] / 8] >> (bytes[0] % 8)) & 1;
    if (count != 2 || !is_lead_byte(bytes[0]) || !is_trail_byte(bytes[1])) return false;
    // Lead 0x82 with trail 0xA0 is row 1, column 95, so index 283: bit 3 of byte 35.
    const size_t i = cp932_pair_index(bytes[0], bytes[1]);
    return (cp932_pairs_back[i / 8] >> (i % 8)) & 1;
}

size_t cp932_bytes(uint32_t code_point, unsigned char* out) {
    // CP932_NO_CHARACTER is caught here too, as it lies above CP932_NONE.
    if (code_point >= CP932_NONE) return 0;
    const Cp932FromUnicode* end = cp932_from_unicode + cp932_from_unicode_count;
    const Cp932FromUnicode* found = std::lower_bound(
        cp932_from_unicode, end, code_point,
        [](const Cp932FromUnicode& entry, uint32_t wanted) { return entry.code_point < wanted; });
    if (found == end || found->code_point != code_point) return 0;
    if (found->cp932 < 0x100) {
        out[0] = static_cast<unsigned char>(found->cp932);
        return 1;
    }
    out[0] = static_cast<unsigned char>(found->cp932 >> 8);
    out[1] = static_cast<unsigned char>(found->cp932 & 0xFF);
    return 2;
}

size_t Cp932Codec::to_utf8(const unsigned char* cp932, size_t count, unsigned char* out) const {
    const uint32_t code_point = cp932_code_point(cp932, count);
    return code_point == CP932_NO_CHARACTER ? 0 : utf8_encode(code_point, out);
}

size_t Cp932Codec::to_cp932(const unsigned char* utf8, size_t count, unsigned char* out) const {
    // The lead byte's length first, so that the check of the others reads
    // no byte past the count.
    if (count == 0 || static_cast<size_t>(utf8_sequence_length(utf8[0])) != count) return 0;
    // A malformed sequence measures 0, which cannot equal the nonzero count.
    if (utf8_character_length(utf8) != count) return 0;
    return cp932_bytes(utf8_code_point(utf8, count), out);
}
