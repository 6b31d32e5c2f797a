// Every setting of KUMO.DEF as one plain value: what the file gives, what
// the form shows and edits, and what is written back.  Nothing else holds a
// setting; whoever reads, edits or writes one is handed this value.
//
// A choice is its position among the item's choices, from 0.  A text field
// holds its bytes as the form shows them, blank-padded to the field's width
// (the list of items gives the width; the bytes past it stay blank), so that
// a value edited on the form is written exactly as it is shown.
#pragma once
#include <cstddef>
#include <cstdint>

// The widest text field: the file names, the commands, the tab positions.
constexpr int FIELD_MAX_WIDTH = 40;
// The option line's quoted text: at most 64 bytes, then a NUL.
constexpr size_t QUOTED_TEXT_MAX = 64;

// The choices that the option letters' rules name, by position.
enum BrailleFace : int16_t { BRAILLE_RAISED = 0, BRAILLE_SUNKEN = 1 };
// The B.Note models come first, by the digit after "J" (none for the first).
enum PinDisplay : int16_t { PIN_BN_AUTO = 0, PIN_BN_40A, PIN_BN_20A, PIN_BN_46C, PIN_CANON, PIN_NONE };
enum PinDirectDisplay : int16_t { DIRECT_ON = 0, DIRECT_OFF = 1, DIRECT_NOT_CONTROLLED = 2 };
enum DataCheck : int16_t { CHECK_STANDARD = 0, CHECK_U_SOUND = 1, CHECK_LONG_VOWEL = 2 };
// No drive of its own, then the drives A to P.
enum DataDrive : int16_t { DRIVE_NONE = 0, DRIVE_A = 1 };

// The new file's columns and lines, CCLL: 32 columns of 22 lines unless the
// option line says otherwise, 10 to 65 columns of 5 to 99 lines.
constexpr long PAGE_SIZE_DEFAULT = 3222;
constexpr long PAGE_SIZE_LOWEST = 1005, PAGE_SIZE_HIGHEST = 6599;
constexpr long PAGE_COLUMNS_HIGHEST = 65, PAGE_LINES_LOWEST = 5;

struct FieldText {
    char bytes[FIELD_MAX_WIDTH];
};

struct Settings {
    // Input and screen display.
    int16_t key_input_method, follow_level, six_dot_layout, data_format, dakuten_style, braille_face;
    int16_t page_line_handling, line_numbers, manuscript_grid, underline, cursor_blink, grade2_braille;
    int16_t screen_lines, page_break_unit, position_guide, space_after_period, data_check;
    FieldText tab_positions;
    // Files, search dictionary and help; the function keys F4 and F5.
    FieldText new_file_size;
    int16_t data_drive, confirm_on_save, backup, read_only_mode, profile, search_dictionary;
    FieldText user_dictionary, help_file_1, help_file_2, help_file_3;
    FieldText f4_guide, f4_command, f5_guide, f5_command;
    // Printing and the pin display.
    int16_t print_data_kind, ink_format, printer;
    FieldText left_margin;
    int16_t braille_sides, braille_printer_port;
    FieldText copies;
    int16_t form_feed, braille_font;
    FieldText page_lines;
    int16_t pin_display, pin_direct_display, baud_rate, timeout;
    // Speech.
    int16_t speech_device, speech_speed, reading_mode, read_position_on_input, read_always, pause_at_space;
    int16_t symbols_on_input, skip_reading_on_input, guide_beep, click_sound;
    FieldText cursor_beep_column;
    // Display colours: each area's mode and colour.
    int16_t edit_screen_mode, edit_screen_color, page_line_mode, page_line_color;
    int16_t data_guide_mode, data_guide_color, status_line_mode, status_line_color;
    int16_t guide_message_mode, guide_message_color, phrase_recall_mode, phrase_recall_color;
    int16_t function_guide_mode, function_guide_color, line_number_mode, line_number_color;
    int16_t blue_background;
    // The option line's text between single quotes, which no item shows.
    char quoted_text[QUOTED_TEXT_MAX + 1];
};
