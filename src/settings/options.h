// The settings as read from the file, between reading and the form: the
// option switches of the option line, the colours and the print options.
#pragma once
#include <cstddef>
#include <cstdint>

#include "form/form.h"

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
    char quoted_text[65];  // at most 64 bytes and a NUL
};

constexpr int PRINT_OPTION_COUNT = 9;

// The print options of section 3, by index: the item that shows each and the
// values a line of the file may give it.
struct PrintOption {
    ItemName item;
    int16_t lowest, highest;
};
extern const PrintOption print_option_table[PRINT_OPTION_COUNT];

extern OptionState option_state;
// mode * 16 + colour for each screen area
extern uint8_t color_attributes[COLOR_AREA_COUNT];
extern int16_t print_options[PRINT_OPTION_COUNT];

void load_defaults();
// Reads one option line, letter after letter, into option_state.  The
// lines of section 0 act as one long line: the settings file reader hands
// each to it in turn.
void apply_option_line(const char* text);
// Columns and lines of a new file, "CCLL"; true when both are valid.  An
// invalid number changes neither.
bool check_page_size(const char* text);
void state_to_form();
// The option line for the current form, "/" ... "\n", into out (>= 256 bytes);
// returns its length.
int build_option_line(char* out);
