// The settings as read from the file, with their defaults, until
// state_to_form has copied them into the form.
#include "settings/options.h"

#include "form/form.h"
#include "settings/bytes.h"
#include "settings/option_table.h"

#include <cstdio>
#include <cstring>

OptionState option_state;
uint8_t color_attributes[COLOR_AREA_COUNT];
int16_t print_options[PRINT_OPTION_COUNT];

const OptionState default_option_state = {
    /*display_format_count*/ 0, /*dakuten_style*/ 0, /*blue_background*/ 1, /*line_numbers*/ 1,
    /*screen_text_lines*/ 22, /*page_by_data_lines*/ 0, /*position_guide*/ 0, /*cursor_blink*/ 1,
    /*key_input_method*/ 0, /*follow_level*/ 2, /*six_dot_layout*/ 0, /*braille_raised*/ 1,
    /*one_space_after_period*/ 0, /*confirm_file_on_save*/ 0, /*make_backup*/ 1, /*read_only_mode*/ 0,
    /*page_line_handling*/ 1, /*new_file_columns*/ 32, /*new_file_lines*/ 22,
    /*guide_beep*/ 0, /*click_sound*/ 0, /*cursor_beep_column*/ 0,
    /*speech_device*/ 0, /*speech_speed*/ 2, /*reading_mode*/ 2, /*read_position_on_input*/ 0,
    /*read_always*/ 0, /*pause_at_space*/ 0, /*bell_for_symbols*/ 1, /*skip_reading_on_input*/ 1,
    /*canon_display*/ 0, /*pin_display_control*/ 0, /*direct_display*/ 0, /*pin_display_model*/ 5,
    /*baud_rate_choice*/ 3, /*timeout*/ 1, /*data_drive*/ -1, /*check_u_sound*/ 0, /*check_long_vowel*/ 0,
    /*grade2_display*/ 0, /*manuscript_grid*/ 2, /*underline_display*/ 0, /*printer_braille_font*/ 1,
    /*profile*/ 0, /*search_dictionary*/ 2,
    /*quoted_text*/ "",
};

const PrintOption print_option_table[PRINT_OPTION_COUNT] = {
    {ITEM_PRINT_DATA_KIND, 0, 2}, {ITEM_INK_FORMAT, 0, 2}, {ITEM_PRINTER, 0, 8},
    {ITEM_LEFT_MARGIN, 0, 99},    {ITEM_BRAILLE_SIDES, 0, 3}, {ITEM_COPIES, 1, 99},
    {ITEM_BRAILLE_PRINTER_PORT, 0, 1}, {ITEM_FORM_FEED, 0, 1}, {ITEM_PAGE_LINES, 1, 99},
};

namespace {

const uint8_t default_colors[COLOR_AREA_COUNT] = {0x02, 0x06, 0x07, 0x16, 0x07, 0x06, 0x16, 0x07};
const int16_t default_print_options[PRINT_OPTION_COUNT] = {0, 1, 0, 10, 0, 1, 0, 0, 66};

}  // namespace

void load_defaults() {
    option_state = default_option_state;
    std::memcpy(color_attributes, default_colors, sizeof color_attributes);
    std::memcpy(print_options, default_print_options, sizeof print_options);
}

bool check_page_size(const char* text) {
    long n = read_decimal(text);
    if (n < 0 || n > 9999) return false;
    long columns = n / 100;
    long lines = n % 100;
    if (columns < 10 || columns > 65 || lines < 5) return false;
    option_state.new_file_columns = static_cast<int16_t>(columns);
    option_state.new_file_lines = static_cast<int16_t>(lines);
    return true;
}
