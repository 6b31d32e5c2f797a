// The settings as read from the file, between reading and the form: the
// option switches of the option line, the colours and the print options.
#pragma once
#include <cstddef>
#include <cstdint>

#include "form/form.h"
#include "settings/settings.h"

struct OptionState {
    int16_t display_format_count, dakuten_style, blue_background, line_numbers;
    int16_t screen_text_lines, page_by_data_lines, position_guide, cursor_blink;
    int16_t key_input_method, follow_level, six_dot_layout, braille_raised;
    int16_t one_space_after_period, confirm_file_on_save, make_backup, read_only_mode;
    int16_t page_line_handling, new_file_columns, new_file_lines;
    int16_t guide_beep, click_sound, cursor_beep_column;
    int16_t speech_device, speech_speed, reading_mode, read_position_on_input;
    int16_t read_always, pause_at_space, bell_for_symbols, skip_reading_on_input;
    int16_t canon_display, pin_display_control, direct_display, pin_display_model;
    int16_t baud_rate_choice, timeout, data_drive, check_u_sound, check_long_vowel;
    int16_t grade2_display, manuscript_grid, underline_display, printer_braille_font;
    int16_t profile, search_dictionary;
    char quoted_text[QUOTED_TEXT_MAX + 1];
};

constexpr int PRINT_OPTION_COUNT = 9;

// The print options of section 3, by index: the item that shows each and the
// values a line of the file may give it.
struct PrintOption {
    ItemName item;
    int16_t lowest, highest;
};
extern const PrintOption print_option_table[PRINT_OPTION_COUNT];
// Print option `index` set to `value`: a choice, or a number field's number
// right-aligned as the form shows it.
void set_print_option(Settings& settings, int index, int value);

extern OptionState option_state;

// Every setting as it is when the file gives none: blank texts, the built-in
// colours and print options, and what the option letters' defaults show.
Settings default_settings();
// The option letters' state as no letter has changed it yet.
void load_defaults();
// Reads one option line, letter after letter, into option_state.  The
// lines of section 0 act as one long line: the settings file reader hands
// each to it in turn.
void apply_option_line(const char* text);
// Columns and lines of a new file, "CCLL"; true when both are valid.  An
// invalid number changes neither.
bool check_page_size(const char* text);
// The same rule, without setting anything.
bool page_size_valid(const char* text);
// What the option letters read give the settings: every setting of the
// option line, from the letters' state.
void letters_to_settings(const OptionState& letters, Settings& settings);
void state_to_form(Settings& settings);
// The option line for the settings, "/" ... "\n", into out (>= 256 bytes);
// returns its length.
int build_option_line(const Settings& settings, char* out);
