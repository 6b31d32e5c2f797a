#include "app/locale_text.h"

#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <cstring>
#include <langinfo.h>
#include <strings.h>

namespace {

// The names glibc and other systems give UTF-8 and ASCII, the C and POSIX
// locales' character set.
constexpr const char* USABLE_CODESETS[] = {"UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"};

// Copies the bytes as they are, as far as they fit.
bool copy_bytes(const char* in, char* out, size_t capacity) {
    size_t n = std::strlen(in);
    bool fits = n < capacity;
    // Leaves room for the NUL: with capacity 4, "abcd" becomes "abc" and the result is false.
    // Capacity must be at least 1, since 0 would wrap.
    if (!fits) n = capacity - 1;
    std::memcpy(out, in, n);
    out[n] = '\0';
    return fits;
}

}  // namespace

bool cp932_to_locale(const char* in, char* out, size_t capacity) {
    if (capacity == 0) return false;
    if (locale_codeset_is_shift_jis()) return copy_bytes(in, out, capacity);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    size_t length = 0;
    bool exact = true;
    while (*p) {
        if (*p < 0x80) {  // ASCII is the same in UTF-8
            if (length + 1 >= capacity) return false;
            out[length++] = static_cast<char>(*p++);
            continue;
        }
        // A lead byte that ends the text is tested against the NUL, which is no trail byte, so it
        // counts alone and the loop still meets the NUL.
        size_t count = is_lead_byte(p[0]) && is_trail_byte(p[1]) ? 2 : 1;
        unsigned char utf8[4];
        const uint32_t code_point = cp932_code_point(p, count);
        size_t n = 1;
        if (code_point == CP932_NO_CHARACTER) {
            utf8[0] = '?';
            exact = false;
        } else {
            n = utf8_encode(code_point, utf8);
            exact = exact && cp932_gives_back(p, count);
        }
        if (length + n >= capacity) return false;
        std::memcpy(out + length, utf8, n);
        length += n;
        p += count;
    }
    out[length] = '\0';
    return exact;
}

LineToLocale::LineToLocale(bool shift_jis) {
    for (unsigned b = 0; b < 256; b++) {
        unsigned char byte = static_cast<unsigned char>(b), bytes[4] = {'?'};
        // convert shifts the second byte's entry right by one to line its trail bit up with the
        // first's lead bit. Outside Shift-JIS 0x83 has 3 and 0x41 has 2: 3 & (2 >> 1) is 1, a
        // pair.
        pair_bits_[b] = static_cast<uint8_t>((!shift_jis && is_lead_byte(byte) ? 1 : 0) | (is_trail_byte(byte) ? 2 : 0));
        size_t n = 1;
        if (shift_jis || byte < 0x80) {
            if (!is_control_byte(byte)) bytes[0] = byte;
        } else {
            // A lead byte alone, and 0x80, 0xA0, 0xFD to 0xFF, are no
            // character: "?".
            const uint32_t code_point = cp932_code_point(&byte, 1);
            if (code_point != CP932_NO_CHARACTER) n = utf8_encode(code_point, bytes);
        }
        // 'A' is stored as 0x01000041.
        single_[b] = static_cast<uint32_t>(n) << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0];
    }
}

size_t LineToLocale::convert(const char* in, size_t length, char* out) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* end = p + length;
    char* o = out;
    while (p < end) {
        // No control byte is a trail byte, so a lead byte before one stands
        // alone, as it does before the "?" that takes the control's place.
        if (p + 1 < end && (pair_bits_[p[0]] & pair_bits_[p[1]] >> 1)) {
            const uint16_t code_point = cp932_pairs[cp932_pair_index(p[0], p[1])];
            if (code_point == CP932_NONE) *o++ = '?';
            else o += utf8_encode(code_point, reinterpret_cast<unsigned char*>(o));
            p += 2;
            continue;
        }
        const uint32_t single = single_[*p++];
        const char bytes[3] = {static_cast<char>(single & 0xFF), static_cast<char>(single >> 8 & 0xFF),
                               static_cast<char>(single >> 16 & 0xFF)};
        // Copying a fixed three bytes needs no branch on the count, but can write up to two bytes
        // past the returned length.
        std::memcpy(o, bytes, 3);  // those past the count are written over next
        o += single >> 24;
    }
    return static_cast<size_t>(o - out);
}

LocaleTextResult locale_to_cp932(const char* in, char* out, size_t capacity, const char** bad, size_t* bad_length) {
    return text_to_cp932(locale_codeset_is_shift_jis(), in, out, capacity, bad, bad_length);
}

LocaleTextResult text_to_cp932(bool shift_jis, const char* in, char* out, size_t capacity, const char** bad,
                               size_t* bad_length) {
    if (shift_jis) {
        // Taken as it is, the text would be saved as other characters than
        // the ones typed (辞書 as 霎樊嶌).
        if (utf8_beyond_ascii(in)) return LOCALE_TEXT_UTF8;
        return copy_bytes(in, out, capacity) ? LOCALE_TEXT_OK : LOCALE_TEXT_TOO_LONG;
    }
    const Cp932Codec codec{};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    size_t length = 0;
    while (*p) {
        size_t count = static_cast<size_t>(utf8_sequence_length(*p));
        for (size_t i = 1; i < count; i++)
            if ((p[i] & 0xC0) != 0x80) count = 0;
        if (count == 0) return LOCALE_TEXT_INVALID;
        unsigned char cp932[2];
        size_t n = codec.to_cp932(p, count, cp932);
        if (n == 0) {
            *bad = reinterpret_cast<const char*>(p);
            *bad_length = count;
            return LOCALE_TEXT_NO_CP932;
        }
        if (length + n >= capacity) return LOCALE_TEXT_TOO_LONG;
        std::memcpy(out + length, cp932, n);
        length += n;
        p += count;
    }
    out[length] = '\0';
    return LOCALE_TEXT_OK;
}

namespace {

// The length of a character beyond ASCII at p, before `end`; 0 for none.
using CharacterLength = size_t (*)(const unsigned char* p, const unsigned char* end);

size_t utf8_length_at(const unsigned char* p, const unsigned char* end) {
    // A sequence cut by the end of the text is not valid.
    const size_t length = static_cast<size_t>(utf8_sequence_length(*p));
    return length > 0 && length <= static_cast<size_t>(end - p) && utf8_character_length(p) == length ? length : 0;
}

size_t cp932_length_at(const unsigned char* p, const unsigned char* end) {
    const size_t count = p + 1 < end && is_lead_byte(p[0]) && is_trail_byte(p[1]) ? 2 : 1;
    return cp932_code_point(p, count) == CP932_NO_CHARACTER ? 0 : count;
}

// Whether the text holds a character beyond ASCII, and every one is a
// whole character of the encoding.
bool whole_beyond_ascii(std::string_view text, CharacterLength length_at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    bool beyond = false;
    while (p < end) {
        if (*p < 0x80) {
            p++;
            continue;
        }
        const size_t length = length_at(p, end);
        if (length == 0) return false;
        beyond = true;
        p += length;
    }
    return beyond;
}

}  // namespace

bool utf8_beyond_ascii(std::string_view text) { return whole_beyond_ascii(text, utf8_length_at); }

bool cp932_not_utf8(std::string_view text) {
    return !utf8_beyond_ascii(text) && whole_beyond_ascii(text, cp932_length_at);
}

const char* unusable_locale_codeset() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset_is_shift_jis(codeset)) return nullptr;
    for (const char* usable : USABLE_CODESETS)
        if (strcasecmp(codeset, usable) == 0) return nullptr;
    return codeset;
}
