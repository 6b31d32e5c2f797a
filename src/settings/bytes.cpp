#include "settings/bytes.h"

#include "items/items.h"
#include "text/sjis.h"

#include <cstring>

namespace {

// LF, CR and 0x1A (the DOS end-of-file byte) end a line's content, and so
// does a NUL.
bool ends_content(unsigned char b) { return b == '\0' || b == '\n' || b == '\r' || b == 0x1A; }

}  // namespace

size_t content_length(const char* bytes, size_t count) {
    size_t i = 0;
    // All four lie at or below 0x1A, where text seldom goes.
    while (i < count) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b <= 0x1A && ends_content(b)) break;
        i++;
    }
    return i;
}

size_t trimmed_length(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') n--;
    return n;
}

size_t trim_trailing_spaces(char* text) {
    size_t n = trimmed_length(text);
    text[n] = '\0';
    return n;
}

size_t whole_character_prefix(const char* text, size_t length) {
    if (length == 0) return 0;
    const size_t last = length - 1;
    if (!is_lead_byte(static_cast<unsigned char>(text[last]))) return length;
    // A run of lead bytes after any other byte alternates: a lead byte, its
    // trail, a lead byte ... so the last byte is the trail of the byte
    // before it when an odd number of lead bytes come right before it.
    size_t leads_before = 0;
    while (leads_before < last && is_lead_byte(static_cast<unsigned char>(text[last - 1 - leads_before])))
        leads_before++;
    return leads_before % 2 == 0 ? last : length;
}

// A control byte (a tab, an escape) from a settings file would act on the
// screen when the field is drawn, and an escape sequence could move the
// cursor, clear the form or even answer as typed keys; in a field it is a
// blank.
void blank_control_bytes(char* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        bytes[i] = is_control_byte(b) ? ' ' : static_cast<char>(b);
    }
}

size_t copy_into_field(char* field, size_t width, const char* text) {
    // Past the width only whether there is more counts.
    size_t n = strnlen(text, width + 1);
    if (n <= width) {
        std::memcpy(field, text, n);
        blank_control_bytes(field, n);
        return n;
    }
    size_t whole = whole_character_prefix(text, width);
    std::memcpy(field, text, whole);
    blank_control_bytes(field, whole);
    if (whole < width) field[whole] = ' ';  // no half character at the cut
    return width;
}

size_t field_text(const Settings& settings, int item, char* out) {
    size_t width = static_cast<size_t>(FormTable[item].width);
    std::memcpy(out, item_field(settings, item), width);
    out[width] = '\0';
    return trim_trailing_spaces(out);
}

long field_number(const Settings& settings, int item) {
    char text[FIELD_MAX_WIDTH + 1];
    field_text(settings, item, text);
    return read_decimal(text);
}
