// Small operations on NUL-terminated byte strings and on form fields, shared
// by the settings reader and writer and the text field editor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/decimal.h"

// ASCII letters only; bytes 0x80 and above stay as they are.
inline unsigned char ascii_upper(unsigned char b) { return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : b; }

// The same length for `count` bytes that need not end in a NUL: how many of
// them come before the first NUL, LF, CR or 0x1A (count when none does).
size_t content_length(const char* bytes, size_t count);
// Length without trailing blanks (only 0x20 counts as a blank).
size_t trimmed_length(const char* text);
// Removes trailing blanks in place; returns the new length.
size_t trim_trailing_spaces(char* text);
// Copies the text's bytes, without its NUL, into the field from its first
// byte on, at most `width` of them; the field's other bytes stay.  A cut that
// would keep only the first byte of a double-byte character leaves a blank
// there instead, and so does every control byte.  Returns the bytes copied.
size_t copy_into_field(char* field, size_t width, const char* text);
// The length of the longest prefix of text[0..length) that ends on a whole
// character (a lead byte and its trail count as one).
size_t whole_character_prefix(const char* text, size_t length);

// A text field's value with its trailing blanks removed, into out (width + 1
// bytes at least); returns its length.
struct Settings;
size_t field_text(const Settings& settings, int item, char* out);
// The number at the start of a text field's value.
long field_number(const Settings& settings, int item);
