/*
 * Turns attributes, numbers and CP932 characters into the bytes a terminal is sent. Attributes
 * become escape sequences, written either whole or as a change from the one in force; characters
 * become UTF-8, or stay Shift-JIS when there is no codec. The two length functions repeat the
 * writers' arithmetic without writing, so an edit to a sequence must be made in both places. The
 * writers add no NUL and check no room: the caller provides the space and goes by the returned
 * count.
 */
#include "console/terminal_output.h"

#include <cstring>

#include "console/escapes.h"
#include "text/cp932.h"
#include "text/utf8.h"
#include "text/sjis.h"

// Both ends of a range are included. Half-width katakana start at U+FF61, just past the range
// ending at 0xFF60, and so count as narrow.
bool is_wide_code_point(uint32_t code_point) {
    struct Range {
        uint32_t first, last;
    };
    // East Asian Wide and Fullwidth blocks that CP932 reaches.  The holes
    // are left out on purpose: U+3099 and U+309A combine (no column of their
    // own), U+303F and U+3248-U+324F are not wide, U+4DC0-U+4DFF are neutral.
    static const Range kWide[] = {
        {0x1100, 0x115F}, {0x2329, 0x232A}, {0x2E80, 0x303E}, {0x3041, 0x3098}, {0x309B, 0x3247},
        {0x3250, 0x4DBF}, {0x4E00, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
        {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6},
    };
    for (const Range& range : kWide)
        if (code_point >= range.first && code_point <= range.last) return true;
    return false;
}

// Zero still takes one digit, and a negative value counts as 0, just as put_decimal writes it.
size_t decimal_digits(int value) {
    size_t count = 1;
    for (unsigned v = value < 0 ? 0u : static_cast<unsigned>(value); v >= 10; v /= 10) count++;
    return count;
}

size_t put_decimal(char* out, int value) {
    size_t count = decimal_digits(value);
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    // Digits come out lowest first, so they are filled in from the right: 80 puts '0' in out[1],
    // then '8' in out[0].
    for (size_t i = count; i > 0; i--, v /= 10) out[i - 1] = static_cast<char>('0' + v % 10);
    return count;
}

// The longest result, with all three flags and colours, is 16 bytes.
size_t put_attribute(char* out, uint8_t attribute, ColourStyle style) {
    attribute = shown_attribute(attribute, style);
    // Starts from 0 so that nothing of the attribute before survives.
    std::memcpy(out, "\x1B[0", 3);
    size_t n = 3;
    auto add = [&](const char* parameter) {
        out[n++] = ';';
        while (*parameter) out[n++] = *parameter++;
    };
    if (attribute & ATTR_REVERSE) add("7");
    if (attribute & ATTR_BLINK) add("5");
    if (attribute & ATTR_UNDERLINE) add("4");
    if (style == COLOURS_ON_BLACK) {
        const char colour[3] = {'3', static_cast<char>('0' + (attribute & 0x07)), '\0'};
        add(colour);
        // The leading 0 also resets the background to the terminal's own, so black has to be named
        // again each time.
        add("40");
    }
    out[n++] = 'm';
    return n;
}

size_t put_attribute_change(char* out, uint8_t from, uint8_t to, ColourStyle style) {
    from = shown_attribute(from, style);
    to = shown_attribute(to, style);
    if (from == to) return 0;
    // Either switch off what goes, on what comes and change the colour, or
    // start again from 0: whichever is shorter.  Neither leaves the
    // background to the terminal's theme.
    char partial[24] = "\x1B[";
    size_t n = 2;
    auto add = [&](const char* parameter) {
        if (n > 2) partial[n++] = ';';
        while (*parameter) partial[n++] = *parameter++;
    };
    // Going from reverse to blinking in the same colour gives 27;5, which is 7 bytes against 12
    // for the full form with colours.
    uint8_t gone = static_cast<uint8_t>(from & ~to), come = static_cast<uint8_t>(to & ~from);
    if (gone & ATTR_REVERSE) add("27");
    if (gone & ATTR_BLINK) add("25");
    if (gone & ATTR_UNDERLINE) add("24");
    if (come & ATTR_REVERSE) add("7");
    if (come & ATTR_BLINK) add("5");
    if (come & ATTR_UNDERLINE) add("4");
    if ((from & 0x07) != (to & 0x07)) {
        const char colour[3] = {'3', static_cast<char>('0' + (to & 0x07)), '\0'};
        add(colour);
    }
    partial[n++] = 'm';
    // The full form is written to out before the lengths are compared, so out needs room for it
    // even when the shorter change replaces it. On a tie the full form stays.
    size_t full = put_attribute(out, to, style);
    if (n >= full) return full;
    std::memcpy(out, partial, n);
    return n;
}

size_t attribute_length(uint8_t attribute, ColourStyle style) {
    attribute = shown_attribute(attribute, style);
    // ESC [ 0, then ;7 ;5 ;4 and ;3c ;40, then m.
    size_t n = 4;
    if (attribute & ATTR_REVERSE) n += 2;
    if (attribute & ATTR_BLINK) n += 2;
    if (attribute & ATTR_UNDERLINE) n += 2;
    if (style == COLOURS_ON_BLACK) n += 6;
    return n;
}

size_t attribute_change_length(uint8_t from, uint8_t to, ColourStyle style) {
    from = shown_attribute(from, style);
    to = shown_attribute(to, style);
    if (from == to) return 0;
    // As put_attribute_change: ESC [, the parameters joined by ';', m.
    uint8_t gone = static_cast<uint8_t>(from & ~to), come = static_cast<uint8_t>(to & ~from);
    size_t parameters = 0, digits = 0;
    auto add = [&](size_t length) {
        parameters++;
        digits += length;
    };
    if (gone & ATTR_REVERSE) add(2);
    if (gone & ATTR_BLINK) add(2);
    if (gone & ATTR_UNDERLINE) add(2);
    if (come & ATTR_REVERSE) add(1);
    if (come & ATTR_BLINK) add(1);
    if (come & ATTR_UNDERLINE) add(1);
    if ((from & 0x07) != (to & 0x07)) add(2);
    // The 3 is for ESC, [ and m; the test keeps the separator count from wrapping below zero.
    size_t partial = 3 + digits + (parameters > 0 ? parameters - 1 : 0);
    size_t full = attribute_length(to, style);
    return partial >= full ? full : partial;
}

size_t GlyphConverter::single(unsigned char byte, char* out) const {
    if (byte < 0x80) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    if (is_katakana_byte(byte)) {
        if (!codec_) {
            out[0] = static_cast<char>(byte);
            return 1;
        }
        size_t count = codec_->to_utf8(&byte, 1, reinterpret_cast<unsigned char*>(out));
        if (count != 0) return count;
    }
    // A katakana byte the codec cannot convert ends up here too.
    out[0] = '?';  // 0x80, 0xA0, 0xFD-0xFF: no character in CP932
    return 1;
}

// Without pair, trail is ignored.
size_t GlyphConverter::glyph(unsigned char lead, unsigned char trail, bool pair, char* out, bool& uncertain) const {
    uncertain = false;
    if (!pair) return single(lead, out);
    const unsigned char bytes[2] = {lead, trail};
    unsigned char utf8[4];
    size_t length = 0;
    if (is_trail_byte(trail)) {
        if (!codec_) {
            out[0] = static_cast<char>(lead);
            out[1] = static_cast<char>(trail);
            return 2;
        }
        length = codec_->to_utf8(bytes, 2, utf8);
    }
    // Reached for an invalid trail byte as well as for a pair the codec refuses.
    if (length == 0) {  // not a CP932 character: a replacement two columns wide
        out[0] = out[1] = '?';
        return 2;
    }
    // A pair fills two columns of the grid, but a terminal may draw a character outside the wide
    // table in one. Greek alpha, U+03B1, lies below the first range and is reported as uncertain.
    uncertain = !is_wide_code_point(utf8_code_point(utf8, length));
    std::memcpy(out, utf8, length);
    return length;
}
