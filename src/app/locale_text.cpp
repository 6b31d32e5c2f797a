#include "app/locale_text.h"

#include "console/terminal_charset.h"
#include "text/sjis.h"

#include <cstring>

namespace {

// The converter, opened at its first use and kept for the run.
const Cp932Codec* codec() {
    static Cp932Codec c;
    if (!c.is_open()) c.open();
    return &c;
}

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
        size_t count = is_lead_byte(p[0]) && is_trail_byte(p[1]) ? 2 : 1;
        unsigned char utf8[4], back[2];
        size_t n = codec()->to_utf8(p, count, utf8);
        if (n == 0) {
            utf8[0] = '?';
            n = 1;
            exact = false;
        } else if (codec()->to_cp932(utf8, n, back) != count || std::memcmp(back, p, count) != 0) {
            exact = false;
        }
        if (length + n >= capacity) return false;
        std::memcpy(out + length, utf8, n);
        length += n;
        p += count;
    }
    out[length] = '\0';
    return exact;
}

LocaleTextResult locale_to_cp932(const char* in, char* out, size_t capacity, const char** bad, size_t* bad_length) {
    if (locale_codeset_is_shift_jis()) return copy_bytes(in, out, capacity) ? LOCALE_TEXT_OK : LOCALE_TEXT_TOO_LONG;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    size_t length = 0;
    while (*p) {
        size_t count = static_cast<size_t>(utf8_sequence_length(*p));
        for (size_t i = 1; i < count; i++)
            if ((p[i] & 0xC0) != 0x80) count = 0;
        if (count == 0) return LOCALE_TEXT_INVALID;
        unsigned char cp932[2];
        size_t n = codec()->to_cp932(p, count, cp932);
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
