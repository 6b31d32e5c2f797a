// Why a value is refused, in words that show what to give instead: for a
// choice every position with its text, for a text the character that is
// refused and why.  The texts come in the locale's encoding from the
// caller; these only arrange them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// "not a choice; the choices are:" (or "no such choice; ...", when a
// position past the last was given) and a line for each choice, with its
// LF: a tab, its position aligned to the widest, two blanks and its text
// without the blanks that pad it on the form.  A choice's text is taken as
// well as its position.
std::string choice_refusal_text(bool position_given, const std::vector<std::string>& choices);

// Why a character of a text is refused.
enum CharacterRefusal {
    REFUSED_CONTROL,         // a control character, which no field holds
    REFUSED_NOT_FOR_FIELD,   // a number field takes digits, blanks and . + - only
    REFUSED_HALF_CHARACTER,  // a lead byte without its second byte
    REFUSED_LEADING_BLANK,   // reading the file drops a leading blank
    REFUSED_BLANK,           // reading the file ends a file name at a blank
    REFUSED_DOUBLE_QUOTE,    // reading the file ends the text at a double quote
    REFUSED_SINGLE_QUOTE,    // it would end the option line's quoted text
    REFUSED_LINE_END,        // a CR, LF or end-of-file byte would end the file's line
    REFUSED_NO_CP932,        // Shift-JIS (CP932) has no such character
    REFUSED_NOT_UTF8,        // bytes that are no UTF-8
};

// "WHAT at character N: WHY", without a line end: WHAT is the character in
// quotes, or a blank, tab, CR, LF, end-of-file byte or other control byte
// named with its code, or for a half character and bytes that are no UTF-8
// their codes in hex, so that nothing unprintable reaches the terminal.
// `character` holds its bytes as given; `position` counts characters from 1.
std::string refused_character_text(std::string_view character, size_t position, CharacterRefusal why);

// Where a refused byte of a CP932 text is, for refused_character_text: the
// character that holds the byte at `offset` (1 or 2 bytes; a lead byte at
// the end alone) and its number, counted from 1.
std::string_view cp932_character_at(std::string_view cp932, size_t offset);
size_t cp932_character_number(std::string_view cp932, size_t offset);
