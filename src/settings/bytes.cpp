#include "settings/bytes.h"

#include "form/form.h"
#include "form/sjis.h"

#include <climits>
#include <cstring>

long read_decimal(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    for (; is_digit(*p); p++) {
        if (value <= (LONG_MAX - 9) / 10) value = value * 10 + (*p - '0');
        else value = LONG_MAX;
    }
    return negative ? -value : value;
}

size_t clean_line(char* line, size_t limit) {
    // LF, CR and 0x1A (the DOS end-of-file byte) end a line's content, and
    // so does its NUL.
    size_t n = std::strcspn(line, "\n\r\x1A");
    if (n > limit) n = limit;
    line[n] = '\0';
    return n;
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
    // Whether the last byte is the first of a double-byte character: the
    // lead bytes found without a branch, 64 at a time, and which of them are
    // trail bytes instead.
    const size_t last = length - 1;
    uint64_t carry = 0;
    for (size_t start = 0; start <= last; start += 64) {
        const size_t n = last - start + 1 < 64 ? last - start + 1 : 64;
        uint64_t leads = 0;
        for (size_t i = 0; i < n; i++)
            leads |= static_cast<uint64_t>(is_lead_byte(static_cast<unsigned char>(text[start + i]))) << i;
        const uint64_t trails = taken_bytes(leads, carry);
        if (start + 64 > last) {
            const size_t at = last - start;
            bool starts_character = ((leads >> at) & 1) && !((trails >> at) & 1);
            return starts_character ? last : length;
        }
    }
    return length;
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
    size_t n = std::strlen(text);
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

size_t field_text(int item, char* out) {
    size_t width = static_cast<size_t>(FormTable[item].width);
    std::memcpy(out, item_field(item), width);
    out[width] = '\0';
    return trim_trailing_spaces(out);
}

long field_number(int item) {
    char text[FIELD_MAX_WIDTH + 1];
    field_text(item, text);
    return read_decimal(text);
}
