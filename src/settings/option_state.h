// The option line's letters as reading them goes: the reader's progress,
// which the settings take at the end, and the page size rule that the
// letter "N" and the form's field both follow.
#pragma once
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

// The option letters' state as no letter has changed it.
extern const OptionState default_option_state;

// Columns and lines of a new file, "CCLL"; true when both are valid.  An
// invalid number changes neither.
bool check_page_size(OptionState& letters, const char* text);
// The same rule, without setting anything.
bool page_size_valid(const char* text);
