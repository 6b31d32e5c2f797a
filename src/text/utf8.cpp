/*
 * Measures, validates and decodes UTF-8 sequences. The lead byte gives the expected length, the
 * full check then looks at the bytes after it, and decoding relies on input that is already well
 * formed.
 */
#include "text/utf8.h"

int utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

size_t utf8_character_length(const unsigned char* p) {
    const size_t length = static_cast<size_t>(utf8_sequence_length(p[0]));
    if (length < 2) return length;
    for (size_t i = 1; i < length; i++)
        if ((p[i] & 0xC0) != 0x80) return 0;
    // The second byte alone tells an overlong form, a surrogate (U+D800 to
    // U+DFFF) and what lies past U+10FFFF.
    const unsigned char second = p[1];
    if ((p[0] == 0xE0 && second < 0xA0) || (p[0] == 0xED && second >= 0xA0) || (p[0] == 0xF0 && second < 0x90) ||
        (p[0] == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

uint32_t utf8_code_point(const unsigned char* bytes, size_t count) {
    static const unsigned char kLeadMask[] = {0x7F, 0x7F, 0x1F, 0x0F, 0x07};
    // The count selects how many payload bits the lead byte holds: for E3 81 82 the mask 0x0F
    // leaves 3, and the loop makes 0xC1, then 0x3042.
    uint32_t value = bytes[0] & kLeadMask[count < 5 ? count : 4];
    for (size_t i = 1; i < count; i++) value = (value << 6) | (bytes[i] & 0x3Fu);
    return value;
}
