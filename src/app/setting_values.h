// One setting read or set by its name (items/setting_names.h), with the rules
// that the form applies when the user edits it, and with the rules of the
// file's readers, so that a value set by name reads back as it was set.
// Values are Shift-JIS (CP932) bytes here; the command line converts them
// from and to the locale's encoding.
#pragma once
#include <cstddef>

#include "items/settings.h"

// Room for the longest value and its NUL: the option line's quoted text.
constexpr size_t SETTING_VALUE_SIZE = QUOTED_TEXT_MAX + 1;

// What kind of value a setting takes.
enum SettingKind {
    SETTING_CHOICE,       // a position among the item's choices, from 0
    SETTING_TEXT,         // a text field
    SETTING_NUMBER,       // a number field, stored right-aligned
    SETTING_QUOTED_TEXT,  // the option line's quoted text, not on the form
};
SettingKind setting_kind(int index);

// The value of setting_names[index] into out (SETTING_VALUE_SIZE bytes): a
// choice's position, a text field's text without its trailing blanks, a
// number field's number without the blanks that align it.
void get_setting_value(const Settings& settings, int index, char* out);

enum SetResult {
    SET_OK = 0,
    SET_NOT_A_CHOICE,          // neither a position nor the text of a choice
    SET_NO_SUCH_POSITION,      // a position past the last choice
    SET_CONTROL_CHARACTER,     // a control byte, which no field holds
    SET_NOT_FOR_FIELD,         // a character that the field does not take
    SET_HALF_CHARACTER,        // a lead byte without its second byte
    SET_TOO_LONG,              // more bytes than the field holds
    SET_CUT_INSIDE_CHARACTER,  // ... and the field's end falls inside a character
    SET_NOT_A_NUMBER,          // a number field given something else
    SET_OUT_OF_RANGE,          // a number the field or the file cannot hold
    SET_PAGE_SIZE_REFUSED,     // columns 10 to 65 and lines 5 to 99 only
    SET_LEADING_BLANK,         // reading the file skips a leading blank
    SET_BLANK,                 // reading the file ends a file name at a blank
    SET_DOUBLE_QUOTE,          // reading the file ends the text at a double quote
    SET_SINGLE_QUOTE,          // a single quote would end the option line's quoted text
    SET_LINE_END,              // a CR, LF or end-of-file byte would end the line
};

// Checks the value (CP932 bytes) as the form and the file's readers would
// and, when it passes, stores it; on any other result nothing changes.  A
// choice takes its position or its text as shown (blanks and the case of
// ASCII letters aside).  Blanks and tabs around a number or a choice are
// ignored; a text keeps them.  For a refused character (SET_CONTROL_CHARACTER,
// SET_NOT_FOR_FIELD, SET_HALF_CHARACTER, SET_LEADING_BLANK ...
// SET_LINE_END), *refused_at is the offset of its first byte in `value`.
SetResult set_setting_value(Settings& settings, int index, const char* value, size_t* refused_at = nullptr);

// For a value taken from another machine's settings that the form refuses
// (letters in the tab positions, a text the form would not let be typed):
// stores it as the file's reader would have stored it, when a settings file
// could have given it to the field: any bytes but control bytes, within the
// field's width.  False, with nothing changed, for a choice or a value that
// no field holds.  The caller then checks that the saved file gives the
// value back (file_gives_back).
bool set_setting_as_read(Settings& settings, int index, const char* value);
// Whether `saved`, the settings read back from the file written of
// `settings`, hold the same value of setting_names[index].
bool file_gives_back(const Settings& settings, const Settings& saved, int index);

// Whether two settings values hold the same value of setting_names[index].
bool same_setting_value(const Settings& a, const Settings& b, int index);
// Gives setting_names[index] the value it has in `defaults` (--reset).
void reset_setting(Settings& settings, int index, const Settings& defaults);

// The index into setting_names of the setting called `name`, ASCII letters
// in any case; -1 for none.
int setting_by_name(const char* name);

// What a text setting may not hold beyond its width and filter, as the
// SET_LEADING_BLANK ... SET_LINE_END results it can give, as a bit set.
unsigned setting_text_rules(int index);
inline unsigned rule_bit(SetResult r) { return 1u << r; }

// The numbers a number setting takes (for the page size, the whole CCLL
// number; its own rule is page_size_valid).
void setting_number_range(int index, long* low, long* high);

// Whether setting_names[index] is a function key's guide text that will not
// be saved, because the key has no command: the file holds a guide only in
// the line of its command.
bool guide_without_command(const Settings& settings, int index);
