// The option line's letters as reading them goes (OptionState, the reader's
// progress, which the settings take at the end), the print options, the
// defaults and the page size rule.
#pragma once
#include <cstddef>
#include <cstdint>

#include "items/items.h"
#include "items/settings.h"

struct OptionState {
    int16_t display_format_count;
    int16_t key_input_method, follow_level, six_dot_layout, braille_raised;
    int16_t new_file_columns, new_file_lines;
    int16_t cursor_beep_column;
    int16_t speech_device, speech_speed, reading_mode;
    int16_t canon_display, pin_display_control, direct_display, pin_display_model;
    int16_t baud_rate_choice, data_drive, check_u_sound, check_long_vowel;
    int16_t search_dictionary;
    char quoted_text[QUOTED_TEXT_MAX + 1];
    // For each item that a letter switches (FORM_SWITCH): whether the letter
    // came an odd number of times.
    uint8_t switched[FORM_ITEM_COUNT];
};

// The print options of section 3, as the list of items gives them
// (FORM_PRINT_OPTION): by their number in the file, the item that shows
// each, the values a line of the file may give it, its value without one,
// and the line the writer puts in the file for it.
struct PrintOption {
    ItemName item;
    int16_t index, lowest, highest, by_default;
    const char* line;
};
constexpr int PRINT_OPTION_COUNT = 0
#define FORM_ITEM(...)
#define FORM_SETTING(...)
#define FORM_PRINT_OPTION(...) +1
#include "items/form_items.h"
#undef FORM_ITEM
#undef FORM_SETTING
#undef FORM_PRINT_OPTION
    ;
struct PrintOptionTable {
    PrintOption option[PRINT_OPTION_COUNT];
    const PrintOption& operator[](int index) const { return option[index]; }
    const PrintOption* begin() const { return option; }
    const PrintOption* end() const { return option + PRINT_OPTION_COUNT; }
};
extern const PrintOptionTable print_option_table;
// Print option `index` set to `value`: a choice, or a number field's number
// right-aligned as the form shows it.
void set_print_option(Settings& settings, int index, int value);

// The option letters' state as no letter has changed it.
extern const OptionState default_option_state;

// Every setting as it is when the file gives none: blank texts, the built-in
// colours and print options, and what the option letters' defaults show.
Settings default_settings();
// Reads one option line, letter after letter, into the letters' state.  The
// lines of section 0 act as one long line: the settings file reader hands
// each to it in turn, with the same state.
struct ReadListener;
void apply_option_line(OptionState& letters, const char* text, ReadListener* heard = nullptr);
// Columns and lines of a new file, "CCLL"; true when both are valid.  An
// invalid number changes neither.
bool check_page_size(OptionState& letters, const char* text);
// The same rule, without setting anything.
bool page_size_valid(const char* text);
// What the option letters read give the settings: every setting of the
// option line, from the letters' state.
void letters_to_settings(const OptionState& letters, Settings& settings);
// The option line for the settings, "/" ... "\n", into out (>= 256 bytes);
// returns its length.
int build_option_line(const Settings& settings, char* out);
