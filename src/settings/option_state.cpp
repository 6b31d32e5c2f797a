// The option letters' state as no letter has changed it, and the page size
// rule.
#include "settings/option_state.h"

#include "text/decimal.h"

const OptionState default_option_state = {
    /*display_format_count*/ 0,
    /*key_input_method*/ 0, /*follow_level*/ 2, /*six_dot_layout*/ 0, /*braille_raised*/ 1,
    /*new_file_columns*/ 32, /*new_file_lines*/ 22, /*cursor_beep_column*/ 0,
    /*speech_device*/ 0, /*speech_speed*/ 2, /*reading_mode*/ 2,
    /*canon_display*/ 0, /*pin_display_control*/ 0, /*direct_display*/ 0, /*pin_display_model*/ 5,
    /*baud_rate_choice*/ 3, /*data_drive*/ -1, /*check_u_sound*/ 0, /*check_long_vowel*/ 0,
    /*search_dictionary*/ 2,
    /*quoted_text*/ "",
    /*switched*/ {},
};

namespace {

// The page size rule: CCLL, 10 to 65 columns of 5 to 99 lines.
bool page_size_fits(long n) {
    return n >= PAGE_SIZE_LOWEST && n <= PAGE_SIZE_HIGHEST && n / 100 <= PAGE_COLUMNS_HIGHEST &&
           n % 100 >= PAGE_LINES_LOWEST;
}

}  // namespace

bool page_size_valid(const char* text) { return page_size_fits(read_decimal(text)); }

bool check_page_size(OptionState& letters, const char* text) {
    long n = read_decimal(text);
    if (!page_size_fits(n)) return false;
    letters.new_file_columns = static_cast<int16_t>(n / 100);
    letters.new_file_lines = static_cast<int16_t>(n % 100);
    return true;
}
