#include "app/locale_text.h"

#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <cstring>

namespace {

// Copies the bytes as they are, as far as they fit.
bool copy_bytes(const char* in, char* out, size_t capacity) {
    size_t n = std::strlen(in);
    bool fits = n < capacity;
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

namespace {

// Whether all 8 bytes of the word are printable ASCII (0x20 to 0x7E): the
// bulk of a line, copied as it is without a look at each byte.  Each test is
// exact for "any byte", as a borrow starts only at a byte that it finds.
bool printable_ascii_word(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const uint64_t high = word & highs;                           // 0x80 and above
    const uint64_t below_blank = (word - ones * 0x20) & ~word & highs;  // below 0x20
    const uint64_t del = word ^ (ones * 0x7F);                     // 0x7F became 0
    return (high | below_blank | ((del - ones) & ~del & highs)) == 0;
}

}  // namespace

size_t cp932_line_to_locale(const char* in, size_t length, bool shift_jis, char* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* end = p + length;
    char* o = out;
    while (p < end) {
        uint64_t word;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), printable_ascii_word(word))) {
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
            continue;
        }
        const unsigned char byte = *p;
        // No control byte is a trail byte, so a lead byte before one stands
        // alone, as it does before the "?" that takes the control's place.
        if (byte < 0x80 || shift_jis) {
            *o++ = is_control_byte(byte) ? '?' : static_cast<char>(byte);
            p++;
            continue;
        }
        const size_t count = p + 1 < end && is_lead_byte(byte) && is_trail_byte(p[1]) ? 2 : 1;
        const uint32_t code_point = cp932_code_point(p, count);
        if (code_point == CP932_NO_CHARACTER) *o++ = '?';
        else o += utf8_encode(code_point, reinterpret_cast<unsigned char*>(o));
        p += count;
    }
    return static_cast<size_t>(o - out);
}

LocaleTextResult locale_to_cp932(const char* in, char* out, size_t capacity, const char** bad, size_t* bad_length) {
    if (locale_codeset_is_shift_jis()) return copy_bytes(in, out, capacity) ? LOCALE_TEXT_OK : LOCALE_TEXT_TOO_LONG;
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
