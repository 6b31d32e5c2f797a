// The settings as read from the file, with their defaults, until
// state_to_form has copied them into the form.
#include "settings/options.h"

#include "form/form.h"
#include "settings/bytes.h"
#include "settings/option_table.h"

#include <cstdio>
#include <cstring>

OptionState option_state;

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

void load_defaults() { option_state = default_option_state; }

Settings default_settings() {
    Settings s;
    std::memset(&s, 0, sizeof s);
    for (int i = 0; i < FORM_ITEM_COUNT; i++)
        if (char* field = item_field(s, i)) std::memset(field, ' ', FIELD_MAX_WIDTH);
    for (int k = 0; k < COLOR_AREA_COUNT; k++) {
        set_choice(s, color_mode_item(k), default_colors[k] / 16);
        set_choice(s, color_item(k), default_colors[k] % 16);
    }
    for (int i = 0; i < PRINT_OPTION_COUNT; i++) set_print_option(s, i, default_print_options[i]);
    letters_to_settings(default_option_state, s);
    return s;
}

void set_print_option(Settings& settings, int index, int value) {
    ItemName item = print_option_table[index].item;
    if (!is_text_field(item)) return set_choice(settings, item, value);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    copy_into_field(item_field(settings, item), static_cast<size_t>(FormTable[item].width), text);
}

namespace {

// The page size rule: CCLL, 10 to 65 columns of 5 to 99 lines.
bool page_size_fits(long n) {
    return n >= PAGE_SIZE_LOWEST && n <= PAGE_SIZE_HIGHEST && n / 100 <= PAGE_COLUMNS_HIGHEST &&
           n % 100 >= PAGE_LINES_LOWEST;
}

}  // namespace

bool page_size_valid(const char* text) { return page_size_fits(read_decimal(text)); }

bool check_page_size(const char* text) {
    long n = read_decimal(text);
    if (!page_size_fits(n)) return false;
    option_state.new_file_columns = static_cast<int16_t>(n / 100);
    option_state.new_file_lines = static_cast<int16_t>(n % 100);
    return true;
}
