// Shift-JIS (CP932) byte classes: the one place that says which byte is
// what, for the settings, the console and the editor alike.
#pragma once

// First byte of a double-byte character.
inline bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A valid second byte.
inline bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
// Half-width katakana and punctuation, one column each.
inline bool is_katakana_byte(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }
inline bool is_control_byte(unsigned char b) { return b <= 0x1F || b == 0x7F; }
// A character of one byte and one column: printable ASCII or half-width
// katakana.
inline bool is_single_byte_character(unsigned char b) { return (b >= 0x20 && b <= 0x7E) || is_katakana_byte(b); }

// Whether a character set name (nl_langinfo(CODESET)) is Shift-JIS or one of
// its Windows and IBM variants.
bool codeset_is_shift_jis(const char* codeset);
// Whether the locale now set (after setlocale) has such a character set.
bool locale_codeset_is_shift_jis();
